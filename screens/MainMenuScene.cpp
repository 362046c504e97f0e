/*
 * Shows the hub menu and turns a tap on a touch area into a scene change. willEnter refreshes the
 * settings copies and builds the page, enter lays the touch areas over it, and exit takes the
 * areas away but leaves the page for the next willEnter. A release reaches onRelease with the
 * area's id, which goes straight to a named scene or through continuePlaying or chooseLevel. Those
 * two pick the destination from stored progress and pass the chosen world on through flags.
 */
#include "screens/MainMenuScene.h"

#include "app/Config.h"
#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/ui/MenuPage.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <limits>

namespace glorp::screens {

namespace {

// World 1, level 2 gives "world_1_2_A_objective", the same form as the keys in the store
// catalogue's listedWhen.
std::string objectiveKey(double world, double level) {
  return "world_" + platform::formatNumber(world) + "_" + platform::formatNumber(level) + "_A_objective";
}

bool levelCleared(double world, double level) { return platform::truthy(retrieveSettings(objectiveKey(world, level))); }

}  // namespace

std::optional<LevelChoice> firstUnclearedLevel(double worlds, int levelsPerWorld,
                                               const std::function<bool(int, int)>& cleared) {
  // The cap of one below the largest int lets the last ++w end the loop without overflowing. A
  // count of 2.5 walks worlds 1 and 2; zero, a negative count or NaN walks none and gives nothing.
  double last = std::min(worlds, static_cast<double>(std::numeric_limits<int>::max() - 1));
  for (int w = 1; w <= last; ++w)
    for (int l = 1; l <= levelsPerWorld; ++l)
      if (!cleared(w, l)) return LevelChoice{w, l};
  return std::nullopt;
}

std::vector<TouchArea> mainMenuAreas(double visibleTop) {
  // The visible top is counted twice, for the bands above and below: a top of -40 gives 640 + 80 =
  // 720. Only the two tall areas stretch this way; the left column keeps fixed boxes.
  double visibleHeight = 640 - 2 * visibleTop;
  return {
      {"MainButton", 200, visibleTop, 550, visibleHeight},
      {"LevelButton", 750, visibleTop, 210, visibleHeight},
      {"StoreButton", 0, 0, 200, 190},
      {"OptionsButton", 0, 190, 200, 150},
      {"AchievementsButton", 0, 340, 200, 150},
      {"BioButton", 0, 490, 200, 140},
  };
}

MainMenuScene::MainMenuScene(platform::Engine& engine, GameServices& services)
    : engine_(engine), services_(services) {}

void MainMenuScene::willEnter() {
  // Comes before the reads below, so the copies hold what initConfig leaves behind.
  if (needsUpgrade(retrieveSettings("version"))) initConfig();
  isMusicOn_ = platform::truthy(retrieveSettings("isMusicOn"));
  isSoundOn_ = platform::truthy(retrieveSettings("isSoundOn"));
  for (const char* flag : {"communityMenuTab", "needToRate", "skipModal", "skipPan"}) setFlag(flag, nullptr);
  if (isMusicOn_) switchMusic("music_theme");

  // The page of an earlier visit is still here when this scene was kept.
  removePage();
  ui::PageLayout layout = ui::pageLayout(engine_, "menus/main_page");
  auto page = platform::ImageObject::create(layout.file, layout.width, layout.height);
  page->setPosition(layout.centreX(), layout.centreY());
  page_.push_back(view().insert(page));
  for (auto& b : ui::makeBorders(view(), layout)) page_.push_back(b);
}

void MainMenuScene::enter() {
  // Every other scene goes at the start of the next frame: the scene that
  // led here still runs its did-exit after this handler returns.
  engine_.runtime().post([&scenes = engine_.scenes(), name = sceneName()] {
    // By the next frame another scene may have become current, and then nothing is removed. The
    // name is copied and this is not captured, so the callback does not depend on the scene
    // object.
    if (scenes.currentName() == name) scenes.removeAll();
  });
  for (const TouchArea& a : mainMenuAreas(engine_.stage().screenOriginY())) {
    auto area = ui::Button::create(
        engine_, ui::boxButtonDef("buttons/spacer.png", a.left, a.top, a.width, a.height, a.id,
                                  ui::onReleaseWithId([this](const std::string& which) { onRelease(which); })));
    view().insert(area);
    areas_.push_back(area);
  }
  // The way into the community browser, drawn in the page's art under Play:
  // above the areas, so its box takes the taps there.
  const TouchArea& c = kCommunityArea;
  // The box spans 330 to 630 across and 470 to 546 down, inside the main area's 200 to 750, so it
  // has to be inserted after that area.
  auto community = ui::Button::create(
      engine_, ui::boxButtonDef("buttons/spacer.png", c.left, c.top, c.width, c.height, c.id,
                                ui::onReleaseWithId([this](const std::string& which) { onRelease(which); })));
  view().insert(community);
  areas_.push_back(community);
  engine_.runtime().addTimer(1, [this] { engine_.system().collectGarbage(); }, 1, owner());
  services_.analytics().logEvent("enter_mainmenu");
}

// The page picture stays in the view; removePage takes it out on the next entry.
void MainMenuScene::exit() { platform::removeAndClear(areas_); }

void MainMenuScene::removePage() { platform::removeAndClear(page_); }

void MainMenuScene::onRelease(const std::string& id) {
  if (isSoundOn_) playSound(getSound("tapsound"));
  auto& scenes = engine_.scenes();
  if (id == "MainButton") {
    continuePlaying();
  } else if (id == "LevelButton") {
    chooseLevel();
  } else if (id == "StoreButton") {
    scenes.gotoScene(kStoreMenuSceneName);
  } else if (id == "OptionsButton") {
    scenes.gotoScene(kOptionMenuSceneName);
  } else if (id == "AchievementsButton") {
    scenes.gotoScene(kAchievementMenuSceneName);
  } else if (id == "BioButton") {
    scenes.gotoScene(kBioMenuSceneName);
  } else if (id == kCommunityArea.id) {
    // Entered from the main menu, the browser opens on "featured".
    setFlag("communityMenuTab", "featured");
    scenes.gotoScene(kCommunityMenuSceneName);
  }
}

void MainMenuScene::continuePlaying() {
  // A missing or non-numeric count becomes 0, which yields no choice and so leads to the world
  // menu.
  double worlds = platform::asNumber(retrieveSettings("worlds")).value_or(0);
  auto choice = firstUnclearedLevel(worlds, getNumLevels(), [](int w, int l) { return levelCleared(w, l); });
  if (!choice) {
    engine_.scenes().gotoScene(kWorldMenuSceneName);
    return;
  }
  // The flags are set before the scene change so that the next scene can read them.
  setFlag("currentWorld", choice->world);
  setFlag("currentLevel", choice->level);
  setFlag("incrementLevel", nullptr);
  // Only world 1, level 1 opens with the story card; once it is cleared, a choice such as world 1,
  // level 2 goes to the inter-level scene.
  bool firstLevel = choice->world == 1 && choice->level == 1;
  engine_.scenes().gotoScene(firstLevel ? kStoryCardSceneName : kInterLevelSceneName, "crossFade");
}

void MainMenuScene::chooseLevel() {
  // The last level of world 1 alone decides: until it is cleared, the level menu opens directly on
  // world 1 and the world menu is passed over.
  if (!levelCleared(1, getNumLevels())) {
    setFlag("currentWorld", 1);
    engine_.scenes().gotoScene(kLevelMenuSceneName);
  } else {
    engine_.scenes().gotoScene(kWorldMenuSceneName);
  }
}

}  // namespace glorp::screens
