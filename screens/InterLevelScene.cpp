/*
 * Settles the level to play, shows its loading card and moves on once the previous level is
 * unloaded. Will-enter copies the flags into worldNum_ and levelNum_; the card, the event text and
 * the next scene are then all worked out from those copies. Enter starts waitForUnload, which
 * polls by timer and then schedules the scene change. The increment must come first on will-enter,
 * since everything after it uses the new number.
 */
#include "screens/InterLevelScene.h"

#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/ui/ImageDef.h"
#include "app/ui/MenuPage.h"
#include "platform/engine/Engine.h"

#include <algorithm>

namespace glorp::screens {

namespace {

const platform::Color kWhite{1, 1, 1, 1};
const platform::Color kBlack{0, 0, 0, 1};

// An absent number becomes empty text, so the event name can still be built without a world or
// level.
std::string numberText(const std::optional<double>& n) { return n ? platform::formatNumber(*n) : std::string(); }

std::shared_ptr<platform::TextObject> textBox(const std::string& text, double size, double left, double top,
                                              double width, const platform::Color& color) {
  auto t = platform::TextObject::create(text, "Coaster", size, width);
  t->color = color;
  t->setReferencePoint(platform::RefPoint::TopLeft);
  t->setPosition(left, top);
  return t;
}

}  // namespace

// The box is centred near x 480 whatever its width. A 5-byte name gives w 300, left 180 and width
// 603; from 8 bytes on w stays at 480, giving left 0 and width 963. The count is in bytes, so a
// name with multi-byte characters reaches the limit with fewer letters.
NameBox communityNameBox(size_t nameBytes) {
  double w = std::min(60.0 * static_cast<double>(nameBytes), 480.0);
  return {480 - w, 2 * w + 3};
}

// World 0 is tested first, so a community level numbered 10 or more still opens the level scene.
std::string interLevelNextScene(std::optional<double> world, std::optional<double> level) {
  if ((world && *world == 0) || !level || *level <= 9) return kLevelSceneName;
  if (*level == 10) return kStoryCardSceneName;
  return kWorldMenuSceneName;
}

InterLevelScene::InterLevelScene(platform::Engine& engine, GameServices& services)
    : engine_(engine), services_(services) {}

void InterLevelScene::willEnter() {
  left_ = false;
  clearPage();  // a kept scene still holds its last card
  levelNum_ = platform::asNumber(getFlag("currentLevel"));
  worldNum_ = platform::asNumber(getFlag("currentWorld"));
  // With currentLevel 4 and this flag set, 5 is stored back and shown. The flag is cleared even if
  // there is no level number, so one request advances the level at most once.
  if (platform::truthy(getFlag("incrementLevel"))) {
    if (levelNum_) {
      *levelNum_ += 1;
      setFlag("currentLevel", *levelNum_);
    }
    setFlag("incrementLevel", nullptr);
  }
  const bool music = platform::truthy(retrieveSettings("isMusicOn"));
  logString_ = "enter_interLevel_" + numberText(worldNum_) + ":" + numberText(levelNum_);
  if (worldNum_ && *worldNum_ == 0) {
    if (music) switchMusic("music_theme");
    buildCommunityPage();
  } else if (levelNum_ && *levelNum_ >= 1 && *levelNum_ <= getNumLevels()) {
    if (music && worldNum_) playWorldMusic(static_cast<int>(*worldNum_));
    buildLevelPage();
  } else if (levelNum_ && *levelNum_ > getNumLevels()) {
    if (music) switchMusic("music_theme");
    logString_ = "enter_interLevel_worldmenu";
  }
}

void InterLevelScene::buildCommunityPage() {
  auto page = ui::whitePage(engine_);
  page->name = "page";
  view().insert(page);

  platform::Value stored = retrieveSettings("world_0_" + numberText(levelNum_) + "_name");
  std::string name = stored.is_null() ? std::string() : platform::toDisplayText(stored);
  NameBox box = communityNameBox(name.size());
  auto title = textBox(name, 100, box.left, 0, box.width, kBlack);
  title->align = platform::TextAlign::Center;  // the box is centred on the page; so are its lines
  title->name = "levelName";
  view().insert(title);
  auto loading = textBox("Loading...", 70, 334, 500, 403, kBlack);
  loading->name = "loadingText";
  view().insert(loading);
}

// levelNum_ is dereferenced here, so the caller must have checked that it holds a value.
void InterLevelScene::buildLevelPage() {
  const std::string w = numberText(worldNum_);
  ui::PageLayout layout = ui::pageLayout(engine_, "levelbuttons/W" + w);
  auto page = ui::topLeftImage(layout.image());
  page->name = "page";
  view().insert(page);
  ui::makeBorders(view(), layout);
  auto card = ui::topLeftImage(
      {.file = "levelbuttons/W" + w + "_load.png", .left = 308, .top = 116, .width = 352, .height = 390});
  card->name = "card";
  view().insert(card);
  auto number = textBox(numberText(levelNum_), 100, *levelNum_ == 1 ? 465 : 455, 300, 203, kWhite);
  number->name = "levelNumber";
  view().insert(number);
  auto loading = ui::topLeftImage(
      {.file = "levelbuttons/W" + w + "_loading.png", .left = 413, .top = 555, .width = 170, .height = 50});
  loading->name = "loading";
  view().insert(loading);
}

void InterLevelScene::enter() {
  waitForUnload();
  services_.analytics().logEvent(logString_);
}

// While a level is still loaded this books itself again after kPollMs and returns. If none is
// loaded on enter, the other scenes are removed within that same call.
void InterLevelScene::waitForUnload() {
  if (getLevelLoaded()) {
    engine_.runtime().addTimer(kPollMs, [this] { waitForUnload(); }, 1, owner());
    return;
  }
  // Makes the leaving steps run once per visit; willEnter resets it.
  if (left_) return;
  left_ = true;
  engine_.scenes().removeAll();
  engine_.system().collectGarbage();
  // Worked out now and captured by value, so the delayed change uses the destination settled here.
  std::string next = interLevelNextScene(worldNum_, levelNum_);
  engine_.runtime().addTimer(
      kLeaveDelayMs, [this, next] { engine_.scenes().gotoScene(next, "crossFade"); }, 1, owner());
}

// Works on a copy of the child list, because removeSelf takes children out of the view while the
// loop is running.
void InterLevelScene::clearPage() {
  std::vector<std::shared_ptr<platform::DisplayObject>> children = view().children();
  for (auto& c : children) c->removeSelf();
}

}  // namespace glorp::screens
