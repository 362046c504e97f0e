/*
 * Builds a page of level buttons for the current world and turns a tap into the flags and scene
 * change that start a level. Saved objectives decide which buttons are open and which stars are
 * gold. buttons_ is filled in level order, locked levels included, so level n sits at index n - 1.
 * exiting_ blocks taps from will-enter until enter, and again once a tap has been accepted.
 * Buttons go on exit and the page on did-exit, so the picture outlasts its controls.
 */
#include "screens/LevelMenuScene.h"

#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/ui/ImageDef.h"
#include "app/ui/MenuPage.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"

#include <array>

namespace glorp::screens {

namespace {

constexpr int kLevels = 9;
// Five places in the upper row and four in the lower, in level order. The values are top-left
// corners; makeLevelButton adds half the button size to get the centre that a button wants.
constexpr std::array<LevelButtonPlace, kLevels> kPlaces{{
    {35, 200}, {214, 200}, {410, 200}, {607, 200}, {786, 200},
    {124, 404}, {312, 404}, {508, 404}, {696, 404},
}};
constexpr double kBackSize = 111, kBackHeight = 110;
const platform::Color kWhite{1, 1, 1, 1};

std::string worldText(double world) { return platform::formatNumber(world); }

// Reads one saved objective as a truth value. World 2, level 3 and 'A' give the key
// "world_2_3_A_objective", so the key format must match whatever stores the result.
bool objective(double world, double level, char which) {
  std::string key = "world_" + platform::formatNumber(world) + "_" + platform::formatNumber(level) + "_" + which +
                    "_objective";
  return platform::truthy(retrieveSettings(key));
}

}  // namespace

// Level 6 gives {124, 404}. A number outside 1 to 9 gives {0, 0} instead of reading past the
// table.
LevelButtonPlace levelButtonPlace(int levelNum) {
  if (levelNum < 1 || levelNum > kLevels) return {};
  return kPlaces[static_cast<size_t>(levelNum - 1)];
}

std::string levelMenuBackImage(double world) {
  if (world == 2) return "menus/back_btn_purple.png";
  if (world == 3) return "menus/back_btn_sky.png";
  if (world == 4) return "menus/back_btn_peach.png";
  return "menus/back_btn.png";
}

// Level 4 is open if level 3 of the same world has its A objective; B and C do not count here.
// Level 1 is answered without reading a setting, so no key for level 0 is looked up.
bool levelIsOpen(double world, int levelNum) { return levelNum == 1 || objective(world, levelNum - 1, 'A'); }

LevelMenuScene::LevelMenuScene(platform::Engine& engine, GameServices& services)
    : engine_(engine), services_(services) {}

void LevelMenuScene::willEnter() {
  exiting_ = true;
  // A kept scene may still hold the page of its last visit.
  removeButtons();
  removePage();
  isSoundOn_ = platform::truthy(retrieveSettings("isSoundOn"));
  isMusicOn_ = platform::truthy(retrieveSettings("isMusicOn"));
  // An absent flag is treated as world 0 for the page picture, the level keys and the event name.
  worldNum_ = platform::asNumber(getFlag("currentWorld")).value_or(0);
  if (isMusicOn_) switchMusic("music_theme");

  ui::PageLayout layout = ui::pageLayout(engine_, "levelbuttons/W" + worldText(worldNum_));
  backgroundImage_ = view().insert(ui::topLeftImage(layout.image()));
  auto borders = ui::makeBorders(view(), layout);
  // The border references are kept just when a pair was made; otherwise both stay empty from the
  // removePage call above.
  if (borders.size() == 2) {
    borderLeft_ = borders[0];
    borderRight_ = borders[1];
  }

  backButton_ = ui::Button::create(engine_, {
                                                .defaultSrc = levelMenuBackImage(worldNum_),
                                                .defaultX = kBackSize,
                                                .defaultY = kBackHeight,
                                                .onEvent =
                                                    [this](const ui::ButtonEvent& e) {
                                                      if (e.phase == "release") onBackRelease();
                                                    },
                                                .x = kBackSize / 2,
                                                .y = kBackHeight / 2,
                                                .id = "BackButton",
                                            });
  view().insert(backButton_);
  // Stops at the smaller of the game's level count and the nine places in the table.
  for (int n = 1; n <= getNumLevels() && n <= kLevels; ++n) makeLevelButton(n);
}

void LevelMenuScene::makeLevelButton(int n) {
  const bool open = levelIsOpen(worldNum_, n);
  const std::string w = worldText(worldNum_);
  const LevelButtonPlace at = levelButtonPlace(n);
  const std::string picture = "levelbuttons/W" + w + (open ? "_open.png" : "_locked.png");
  // The id carries the level number and onLevelRelease matches on it, so ids must differ between
  // buttons. Level 3 sits at left 410, top 200, which puts its centre at 482, 283.
  auto button = ui::Button::create(engine_, {
                                                .defaultSrc = picture,
                                                .defaultX = kLevelButtonWidth,
                                                .defaultY = kLevelButtonHeight,
                                                .onEvent =
                                                    [this](const ui::ButtonEvent& e) {
                                                      if (e.phase == "release" && e.id) onLevelRelease(*e.id);
                                                    },
                                                .x = at.left + kLevelButtonWidth / 2,
                                                .y = at.top + kLevelButtonHeight / 2,
                                                .id = "LevelButton" + std::to_string(n),
                                            });
  if (open) {
    // Stars and number sit inside the button, placed from its centre.
    const double starX[] = {-36, -12, 12};
    const char which[] = {'A', 'B', 'C'};
    for (int i = 0; i < 3; ++i) {
      bool earned = objective(worldNum_, n, which[i]);
      auto star =
          earned
              ? ui::topLeftImage(
                    {.file = "buttons/star_gold_small.png", .left = starX[i], .top = 12, .width = 24, .height = 24})
              : ui::topLeftImage(
                    {.file = "buttons/star_shadow_small.png", .left = starX[i], .top = 12, .width = 19, .height = 18});
      star->name = std::string("star") + which[i];
      button->insert(star);
    }
    auto number = platform::TextObject::create(std::to_string(n), "Coaster", 32, 87);
    number->color = kWhite;
    number->setReferencePoint(platform::RefPoint::TopLeft);
    number->setPosition(n == 1 ? -10 : -12, -30);
    number->name = "levelNumber";
    button->insert(number);
  }
  view().insert(button);
  // A locked level is stored with number 0. It keeps its slot, so later levels stay at their
  // index, and onLevelRelease can tell that it must not start.
  buttons_.push_back({button, open ? n : 0});
}

void LevelMenuScene::enter() {
  // The other scenes go at the start of the next frame: the scene that led
  // here still runs its did-exit after this handler returns.
  engine_.runtime().post([&scenes = engine_.scenes(), name = sceneName()] {
    if (scenes.currentName() == name) scenes.removeAll();
  });
  engine_.runtime().addTimer(1, [this] { engine_.system().collectGarbage(); }, 1, owner());
  services_.analytics().logEvent("enter_levelmenu_" + worldText(worldNum_));
  exiting_ = false;
}

void LevelMenuScene::exit() { removeButtons(); }

void LevelMenuScene::didExit() { removePage(); }

void LevelMenuScene::destroy() {
  removeButtons();
  removePage();
}

// Null for a number out of range, and for every number once removeButtons has emptied the list.
// The pointer is borrowed and the scene keeps ownership, so it should not be held past exit.
ui::Button* LevelMenuScene::levelButton(int levelNum) const {
  if (levelNum < 1 || static_cast<size_t>(levelNum) > buttons_.size()) return nullptr;
  return buttons_[static_cast<size_t>(levelNum - 1)].button.get();
}

int LevelMenuScene::levelNumOf(int levelNum) const {
  if (levelNum < 1 || static_cast<size_t>(levelNum) > buttons_.size()) return 0;
  return buttons_[static_cast<size_t>(levelNum - 1)].levelNum;
}

void LevelMenuScene::playTap() const {
  if (isSoundOn_) playSound(getSound("tapsound"));
}

void LevelMenuScene::onLevelRelease(const std::string& id) {
  if (exiting_) return;
  // Claimed before the search so that a second release is turned away; the end of the function
  // gives it back if no open level matches.
  exiting_ = true;
  for (const LevelButton& b : buttons_) {
    if (b.levelNum <= 0 || !b.button || b.button->id() != id) continue;
    playTap();
    // Set before the scene change, because the inter-level screen reads currentLevel on its
    // will-enter.
    setFlag("currentLevel", b.levelNum);
    auto world = platform::asNumber(getFlag("currentWorld"));
    // The world is read from the flag again here, not from worldNum_, so an absent flag cannot
    // count as world 1.
    bool intro = world && *world == 1 && b.levelNum == 1;
    engine_.scenes().gotoScene(intro ? kStoryCardSceneName : kInterLevelSceneName, "crossFade");
    return;
  }
  exiting_ = false;  // a locked level: the screen goes on
}

void LevelMenuScene::onBackRelease() {
  if (exiting_) return;
  exiting_ = true;
  playTap();
  // World 1's last level decides, whatever world is shown.
  if (!objective(1, getNumLevels(), 'A'))
    engine_.scenes().gotoScene(kMainMenuSceneName);
  else
    engine_.scenes().gotoScene(kWorldMenuSceneName, "crossFade");
}

// The list is emptied along with the view, so levelButton and levelNumOf answer null and 0 until
// the next will-enter. Called from willEnter, exit and destroy, so it must also work when the
// buttons are already gone.
void LevelMenuScene::removeButtons() {
  platform::removeAndClear(buttons_, &LevelButton::button);
  platform::removeAndReset(backButton_);
}

void LevelMenuScene::removePage() { platform::removeAndReset(backgroundImage_, borderLeft_, borderRight_); }

}  // namespace glorp::screens
