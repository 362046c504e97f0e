/*
 * Shows full-page cards that the player taps through, and holds back the scene change until the
 * previous level is gone. willEnter reads the level and world flags and picks either the world's
 * completion card or the first intro page, under one invisible button. enter then polls until the
 * level has been unloaded, clears the other scenes and sets hasLoaded_. onRelease ties the two
 * together: it turns intro pages at once, but leaves the scene only when hasLoaded_ is set, and
 * left_ lets that happen once per visit.
 */
#include "screens/StoryCardScene.h"

#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/ui/ImageDef.h"
#include "app/ui/MenuPage.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"

namespace glorp::screens {

namespace {

// A missing number becomes empty text, so the event name in enter can still be built when a flag
// is not set.
std::string numberText(const std::optional<double>& n) { return n ? platform::formatNumber(*n) : std::string(); }

}  // namespace

StoryCardScene::StoryCardScene(platform::Engine& engine, GameServices& services)
    : engine_(engine), services_(services) {}

void StoryCardScene::willEnter() {
  // A kept scene may still hold the card of its last visit.
  removeCard();
  platform::removeAndReset(cardButton_);

  isMusicOn_ = platform::truthy(retrieveSettings("isMusicOn"));
  levelNum_ = platform::asNumber(getFlag("currentLevel"));
  worldNum_ = platform::asNumber(getFlag("currentWorld"));
  hasLoaded_ = false;
  left_ = false;
  pageNum_ = 1;
  // The level after the last one marks a finished world: with nine levels, that is level 10. If
  // either flag is missing, the intro is shown.
  completion_ = levelNum_ && worldNum_ && *levelNum_ == getNumLevels() + 1;

  ui::PageLayout layout;
  if (completion_) {
    const std::string w = numberText(worldNum_);
    layout = ui::pageLayout(engine_, "levelbuttons/W" + w);
    card_ = view().insert(ui::topLeftImage(layout.image()));
    auto borders = ui::makeBorders(view(), layout);
    if (borders.size() == 2) {
      borderLeft_ = borders[0];
      borderRight_ = borders[1];
    }
    cardIcon_ = view().insert(ui::topLeftImage(
        {.file = "levelbuttons/W" + w + "_beat.png", .left = 214, .top = 143, .width = 532, .height = 411}));
  } else {
    layout = ui::pageLayout(engine_, "levelbuttons/card0_1");
    showIntroPage(1);
  }
  // The voice follows the music setting, not a sound setting, both here and when a page is turned.
  if (isMusicOn_) {
    switchMusic(std::nullopt);
    playVoice(1);
  }

  // A spacer the size of the page takes the taps, so the button can stay in place while the
  // pictures beneath it are exchanged.
  cardButton_ = ui::Button::create(engine_, {
                                                .defaultSrc = "buttons/spacer.png",
                                                .defaultX = layout.width,
                                                .defaultY = layout.height,
                                                .onEvent =
                                                    [this](const ui::ButtonEvent& e) {
                                                      if (e.phase == "release") onRelease();
                                                    },
                                                .x = layout.centreX(),
                                                .y = layout.centreY(),
                                                .id = "CardButton",
                                            });
  view().insert(cardButton_);
}

void StoryCardScene::showIntroPage(int n) {
  removeCard();
  ui::PageLayout layout = ui::pageLayout(engine_, "levelbuttons/card0_" + std::to_string(n));
  // The new page goes under the card button.
  card_ = view().insert(ui::topLeftImage(layout.image()), 0);
  auto borders = ui::makeBorders(view(), layout);
  if (borders.size() == 2) {
    borderLeft_ = borders[0];
    borderRight_ = borders[1];
  }
}

void StoryCardScene::playVoice(int n) {
  const std::string name = "storycard_" + std::to_string(n);
  loadSound(name);
  playSound(getSound(name));
}

void StoryCardScene::enter() {
  waitForUnload();
  services_.analytics().logEvent("enter_storyCard_" + numberText(worldNum_) + ":" + numberText(levelNum_));
}

void StoryCardScene::waitForUnload() {
  // The timer fires once and is set again by each call, so the check repeats every 100 ms until
  // the level is unloaded. The owner ties the timer to this scene.
  if (getLevelLoaded()) {
    engine_.runtime().addTimer(kPollMs, [this] { waitForUnload(); }, 1, owner());
    return;
  }
  // The scenes are removed first and the collection runs one timer step later, so it can reclaim
  // what they held. hasLoaded_ is set last because it permits leaving.
  engine_.scenes().removeAll();
  engine_.runtime().addTimer(
      1,
      [this] {
        engine_.system().collectGarbage();
        hasLoaded_ = true;
      },
      1, owner());
}

void StoryCardScene::onRelease() {
  if (left_) return;
  if (completion_) {
    if (!hasLoaded_) return;
    left_ = true;
    engine_.scenes().gotoScene(kWorldMenuSceneName, "crossFade");
    return;
  }
  // Pages 1 to 3 turn without waiting for the unload. On page 4 a tap falls through to the check
  // below and is ignored until loading is done.
  if (pageNum_ < kIntroPages) {
    ++pageNum_;
    showIntroPage(pageNum_);
    if (isMusicOn_) playVoice(pageNum_);
    return;
  }
  if (!hasLoaded_) return;
  left_ = true;
  engine_.scenes().gotoScene(kInterLevelSceneName, "crossFade");
}

void StoryCardScene::exit() { platform::removeAndReset(cardButton_); }

void StoryCardScene::removeCard() { platform::removeAndReset(card_, cardIcon_, borderLeft_, borderRight_); }

}  // namespace glorp::screens
