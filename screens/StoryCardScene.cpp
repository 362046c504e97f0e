#include "screens/StoryCardScene.h"

#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "platform/engine/Engine.h"
#include "screens/MenuPage.h"

namespace glorp::screens {

namespace {

std::string numberText(const std::optional<double>& n) { return n ? platform::formatNumber(*n) : std::string(); }

std::shared_ptr<platform::ImageObject> topLeftImage(const std::string& file, double w, double h, double x, double y) {
  auto img = platform::ImageObject::create(file, w, h);
  img->setReferencePoint(platform::RefPoint::TopLeft);
  img->setPosition(x, y);
  return img;
}

}  // namespace

StoryCardScene::StoryCardScene(platform::Engine& engine, GameServices& services)
    : engine_(engine), services_(services) {}

void StoryCardScene::willEnter() {
  // A kept scene may still hold the card of its last visit.
  removeCard();
  if (cardButton_) cardButton_->removeSelf();
  cardButton_.reset();

  isMusicOn_ = platform::truthy(retrieveSettings("isMusicOn"));
  levelNum_ = platform::asNumber(getFlag("currentLevel"));
  worldNum_ = platform::asNumber(getFlag("currentWorld"));
  hasLoaded_ = false;
  left_ = false;
  pageNum_ = 1;
  completion_ = levelNum_ && worldNum_ && *levelNum_ == getNumLevels() + 1;

  PageLayout layout;
  if (completion_) {
    const std::string w = numberText(worldNum_);
    layout = pageLayout(engine_, "levelbuttons/W" + w);
    card_ = view().insert(topLeftImage(layout.file, layout.width, layout.height, layout.left, layout.top));
    auto borders = makeBorders(view(), layout);
    if (borders.size() == 2) {
      borderLeft_ = borders[0];
      borderRight_ = borders[1];
    }
    cardIcon_ = view().insert(topLeftImage("levelbuttons/W" + w + "_beat.png", 532, 411, 214, 143));
  } else {
    layout = pageLayout(engine_, "levelbuttons/card0_1");
    showIntroPage(1);
  }
  if (isMusicOn_) {
    switchMusic(std::nullopt);
    playVoice(1);
  }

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
  PageLayout layout = pageLayout(engine_, "levelbuttons/card0_" + std::to_string(n));
  // The new page goes under the card button.
  card_ = view().insert(topLeftImage(layout.file, layout.width, layout.height, layout.left, layout.top), 0);
  auto borders = makeBorders(view(), layout);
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
  if (getLevelLoaded()) {
    engine_.runtime().addTimer(kPollMs, [this] { waitForUnload(); }, 1, owner());
    return;
  }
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
    engine_.scenes().gotoScene("worldmenu", "crossFade");
    return;
  }
  if (pageNum_ < kIntroPages) {
    ++pageNum_;
    showIntroPage(pageNum_);
    if (isMusicOn_) playVoice(pageNum_);
    return;
  }
  if (!hasLoaded_) return;
  left_ = true;
  engine_.scenes().gotoScene("interLevel", "crossFade");
}

void StoryCardScene::exit() {
  if (cardButton_) cardButton_->removeSelf();
  cardButton_.reset();
}

void StoryCardScene::removeCard() {
  for (auto* ref : {&card_, &cardIcon_, &borderLeft_, &borderRight_}) {
    if (auto* o = ref->get()) o->removeSelf();
    ref->reset();
  }
}

}  // namespace glorp::screens
