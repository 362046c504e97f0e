// The title and the main menu, played headless from a fresh start.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/Config.h"
#include "app/Flags.h"
#include "app/Settings.h"
#include "platform/engine/Engine.h"
#include "screens/MainMenuScene.h"
#include "screens/Screens.h"
#include "tests/app/game_fixture.h"

using glorp::test::GameFixture;
using glorp::test::GameOptions;
using platform::StorageBox;
using platform::Value;

namespace {

// An empty scene for names passed to `boot` as `stubs`, so a test can leave the main menu for a
// destination with no pictures or controls of its own.
class StubScene final : public platform::Scene {};

// Each test boots a game on the fixture `g`, moves time on with `runMs`, taps in content
// coordinates, and then reads the outcome from the trace, the saved settings, the flags or the
// objects of a scene. A test may boot several times on the same fixture. The trace is not cleared
// by `boot`, so tests that count or compare entries over several boots clear it themselves.
class Menus : public ::testing::Test {
 protected:
  // Starts the game; settings stored by `before` are in place before the
  // first scene, as a player's box from an earlier run would be.
  void boot(GameOptions o = {}, std::function<void()> before = {}, std::vector<std::string> stubs = {}) {
    // `stubs` is captured by copy, so the callback owns its names and does not depend on the
    // lifetime of the parameter.
    o.registerScenes = [stubs](platform::Engine& e, glorp::GameServices& s) {
      glorp::screens::registerScreens(e, s);
      for (auto& name : stubs) e.scenes().registerScene(name, [] { return std::make_unique<StubScene>(); });
    };
    g.start(o);
    // `before` has to run between `start` and `beginGame`: the settings functions it calls work on
    // the game just started, and the first scene must already find their values.
    if (before) before();
    glorp::beginGame(*g.engine);
    g.engine->runtime().runFrame();
  }
  // The title is still up 2400 ms after a start and gone 3200 ms after it, so this wait covers its
  // timer and the cross fade. The ASSERT only returns from this helper. A calling test carries on
  // after a failure.
  void toMainMenu() {
    g.runMs(3200);
    ASSERT_EQ(g.engine->scenes().currentName(), "mainmenu");
  }
  // Press and release are given separate frames, so the button handles the start of the touch
  // before its end. Each tap takes a new finger id, so it is not mistaken for an earlier touch.
  void tap(double x, double y) {
    ++finger_;
    g.engine->touchAtContent(platform::TouchPhase::Began, finger_, x, y);
    g.engine->runtime().runFrame();
    g.engine->touchAtContent(platform::TouchPhase::Ended, finger_, x, y);
    g.engine->runtime().runFrame();
  }
  // Picks the scene changes out of the trace, oldest first. `rfind` with position 0 can only match
  // at the start, which makes it a prefix test. An entry reads like "goto mainmenu crossFade": the
  // scene, then the effect.
  std::vector<std::string> gotos() const {
    std::vector<std::string> out;
    for (auto& t : g.trace)
      if (t.rfind("goto ", 0) == 0) out.push_back(t);
    return out;
  }
  // Looks the scene up by name and not as the current one, so a scene that was left but is still
  // in memory can be inspected. A scene that is not loaded gives an empty list. The paths come in
  // the order the objects are visited, and some tests rely on the page being at index 0.
  std::vector<std::string> imagesOf(const std::string& scene) {
    std::vector<std::string> out;
    auto* s = g.engine->scenes().find(scene);
    if (!s) return out;
    platform::forEachObject(s->view(), [&](platform::DisplayObject& o) {
      if (o.kind() == platform::ObjectKind::Image && !o.isRemoved())
        out.push_back(static_cast<platform::ImageObject&>(o).path);
    });
    return out;
  }
  // The scene must be in memory, as its view is used without a check. If several objects share the
  // name, the last one visited is returned.
  const platform::DisplayObject* named(const std::string& scene, const std::string& name) {
    const platform::DisplayObject* found = nullptr;
    platform::forEachObject(g.engine->scenes().find(scene)->view(), [&](platform::DisplayObject& o) {
      if (o.name == name) found = &o;
    });
    return found;
  }

  GameFixture g;
  int finger_ = 0;
};

// Builds the box expected after a start on Linux: the platform's defaults, with the coin count
// replaced by `coins`. Tests then change single keys and compare whole boxes, so a key too many
// fails as surely as a missing one.
StorageBox::Items elevenDefaults(int coins) {
  StorageBox::Items out;
  for (auto& [k, v] : glorp::settingsDefaults("Linux")) out[k] = v;
  out["inventory_coin"] = coins;
  return out;
}

TEST_F(Menus, AFreshStartShowsTheTitleThenTheMainMenuWithTheDefaultsSaved) {
  boot();
  EXPECT_EQ(g.engine->scenes().currentName(), "title");
  g.runMs(2400);
  EXPECT_EQ(g.engine->scenes().currentName(), "title");
  toMainMenu();
  EXPECT_EQ(g.services->settings().savedItems(), elevenDefaults(0));
  EXPECT_EQ(gotos(), (std::vector<std::string>{"goto title none", "goto mainmenu crossFade"}));
  EXPECT_EQ(g.count("event enter_title"), 1);
  EXPECT_EQ(g.count("event enter_mainmenu"), 1);
  EXPECT_EQ(g.count("sound music_theme"), 1);
  EXPECT_EQ(g.count("save"), 2);  // start-up's sound keys, then the defaults
  // The main menu removed every other scene once it was shown.
  g.runMs(100);
  EXPECT_EQ(g.engine->scenes().loadedScenes(), (std::vector<std::string>{"mainmenu"}));
}

// Compares only the coins, because `elevenDefaults` is built from the Linux defaults.
TEST_F(Menus, AndroidStartsWith20000Coins) {
  boot({.platform = "Android"});
  toMainMenu();
  EXPECT_EQ(g.services->settings().savedValue("inventory_coin"), Value(20000));
}

// The tap comes at about 1000 ms, well before the title would leave by itself. The further 3000 ms
// carry the clock past that moment, so a timer still running would add a second "goto mainmenu" to
// the trace.
TEST_F(Menus, ATapOnTheTitleLeavesOnceAndTheTimerDoesNothingLater) {
  boot();
  g.runMs(1000);
  tap(480, 320);
  g.runMs(600);
  EXPECT_EQ(g.engine->scenes().currentName(), "mainmenu");
  g.runMs(3000);
  EXPECT_EQ(g.count("goto mainmenu crossFade"), 1);
  tap(480, 320);  // now on the main menu: its continue area
  EXPECT_EQ(g.count("goto mainmenu crossFade"), 1);
}

TEST_F(Menus, TheTitleFadesIn) {
  boot();
  auto* page = named("title", "button:TitleButton");
  ASSERT_NE(page, nullptr);
  EXPECT_LT(page->alpha(), 0.2);
  g.runMs(600);
  EXPECT_DOUBLE_EQ(page->alpha(), 1);
}

// `want` starts from the defaults, so only the coins, `worlds` and the two scores are expected to
// survive. The stored `version`, `isMusicOn`, map name and `userInfo` are not copied into it,
// which means the upgrade must reset or drop them.
TEST_F(Menus, AnOlderBoxIsUpgradedKeepingProgress) {
  boot({}, [] {
    glorp::storeSettings("version", 2);
    glorp::storeSettings("isMusicOn", false);
    glorp::storeSettings("worlds", 3);
    glorp::storeSettings("inventory_coin", 750);
    glorp::storeSettings("world_2_4_score", 12000);
    glorp::storeSettings("world_0_17_score", 400);
    glorp::storeSettings("world_0_17_map", "com.glorp.toss.W0L17.tmx");
    glorp::storeSettings("userInfo", Value{{"pid", "p"}, {"ssotoken", "s"}});
    glorp::saveSettings();
  });
  toMainMenu();
  StorageBox::Items want = elevenDefaults(750);
  want["worlds"] = 3;
  want["world_2_4_score"] = 12000;
  want["world_0_17_score"] = 400;
  EXPECT_EQ(g.services->settings().savedItems(), want);
  // Read after the upgrade: music is on again.
  EXPECT_EQ(g.count("sound music_theme"), 1);
}

TEST_F(Menus, ABoxAtVersion3IsLeftAlone) {
  boot({}, [] {
    for (auto& [k, v] : glorp::settingsDefaults("Linux")) glorp::storeSettings(k, v);
    glorp::storeSettings("username", "ann");
    glorp::saveSettings();
  });
  // Start-up writes to the box too, as does `before`. Clearing here leaves only saves made on the
  // way from the title to the main menu.
  g.trace.clear();
  toMainMenu();
  EXPECT_EQ(g.count("save"), 0);
  EXPECT_EQ(glorp::retrieveSettings("username"), Value("ann"));
}

// `currentWorld` is the counterexample: it must outlive the four flags, which shows that entering
// the menu does not wipe all flags.
TEST_F(Menus, EnteringClearsTheLevelRoadsFlags) {
  boot({}, [] {
    for (const char* f : {"communityMenuTab", "needToRate", "skipModal", "skipPan"}) glorp::setFlag(f, true);
    glorp::setFlag("currentWorld", 3);
  });
  toMainMenu();
  for (const char* f : {"communityMenuTab", "needToRate", "skipModal", "skipPan"})
    EXPECT_TRUE(glorp::getFlag(f).is_null()) << f;
  EXPECT_EQ(glorp::getFlag("currentWorld"), Value(3));
}

// One row of the continue table. `Value` lets the last two fields hold either a chosen number or
// the string "kept", which marks a flag that must not have been touched.
struct ContinueCase {
  const char* name;
  int worlds;
  std::vector<std::pair<int, int>> cleared;  // (world, level) with their A objective
  std::string expectedGoto;
  Value world, level;  // flags afterwards
};

// Lists nine levels for each world from 1 up, so `allLevels(3)` gives 27 pairs, (1, 1) to (3, 9).
std::vector<std::pair<int, int>> allLevels(int worlds) {
  std::vector<std::pair<int, int>> out;
  for (int w = 1; w <= worlds; ++w)
    for (int l = 1; l <= 9; ++l) out.emplace_back(w, l);
  return out;
}

// Continue goes to the first level whose A objective is missing. With 1 to 4 and 6 of world 1
// cleared it picks 1-5, although 1-6 is done. With `worlds` at 3 and those 27 levels cleared,
// worlds 4 and 5 are not offered and the world menu opens instead.
TEST_F(Menus, ContinueTable) {
  const std::vector<ContinueCase> cases = {
      {"nothing cleared: the story cards", 5, {}, "goto storyCard crossFade", 1, 1},
      {"the first gap", 5, {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 6}}, "goto interLevel crossFade", 1, 5},
      {"into the next world", 5, allLevels(1), "goto interLevel crossFade", 2, 1},
      {"open worlds all cleared", 3, allLevels(3), "goto worldmenu none", "kept", "kept"},
      {"everything cleared", 5, allLevels(5), "goto worldmenu none", "kept", "kept"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    g.trace.clear();
    boot({}, [&] {
      // Each row starts again from the defaults, so objectives stored for an earlier row cannot
      // count as cleared in this one.
      glorp::clearSettings();
      glorp::initConfig();
      glorp::storeSettings("worlds", c.worlds);
      for (auto [w, l] : c.cleared)
        glorp::storeSettings("world_" + std::to_string(w) + "_" + std::to_string(l) + "_A_objective", true);
      glorp::saveSettings();
      glorp::setFlag("currentWorld", "kept");
      glorp::setFlag("currentLevel", "kept");
      glorp::setFlag("incrementLevel", true);
    });
    toMainMenu();
    tap(480, 320);
    ASSERT_FALSE(gotos().empty());
    EXPECT_EQ(gotos().back(), c.expectedGoto);
    EXPECT_EQ(glorp::getFlag("currentWorld"), c.world);
    EXPECT_EQ(glorp::getFlag("currentLevel"), c.level);
    // `incrementLevel` is dropped only when a level was chosen. On the way to the world menu it
    // stays set, like the two "kept" flags.
    bool chose = c.expectedGoto != "goto worldmenu none";
    EXPECT_EQ(glorp::getFlag("incrementLevel").is_null(), chose);
  }
}

// Level 9 of world 1 alone decides where this area leads. The second case clears only that level
// and still gets the world menu, with eight earlier levels open. Its `nullptr` stands for a
// `currentWorld` flag that is not set.
TEST_F(Menus, LevelButton) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> cleared;
    std::string expectedGoto;
    Value world;
  };
  const std::vector<Case> cases = {
      {"world 1 level 9 not cleared", {{1, 1}, {1, 2}}, "goto levelmenu none", 1},
      {"world 1 level 9 cleared, an earlier one not", {{1, 9}}, "goto worldmenu none", nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    g.trace.clear();
    boot({}, [&] {
      glorp::clearSettings();
      glorp::initConfig();
      for (auto [w, l] : c.cleared)
        glorp::storeSettings("world_" + std::to_string(w) + "_" + std::to_string(l) + "_A_objective", true);
      glorp::saveSettings();
    });
    toMainMenu();
    tap(850, 320);
    EXPECT_EQ(gotos().back(), c.expectedGoto);
    EXPECT_EQ(glorp::getFlag("currentWorld"), c.world);
  }
}

// Several points lie close to an edge, such as (199, 189) for the store and (960, 635) for the
// levels, so a shifted or shrunken area shows up here. (300, 600) belongs to continue, which opens
// the story cards because nothing is cleared.
TEST_F(Menus, TheSixAreasCoverThePage) {
  const std::vector<std::pair<platform::Point, std::string>> cases = {
      {{100, 10}, "goto storemenu none"},        {{199, 189}, "goto storemenu none"},
      {{100, 250}, "goto optionmenu none"},      {{100, 400}, "goto achievementmenu none"},
      {{100, 630}, "goto biomenu none"},         {{850, 5}, "goto levelmenu none"},
      {{960, 635}, "goto levelmenu none"},       {{300, 600}, "goto storyCard crossFade"},
  };
  for (auto& [p, want] : cases) {
    // A fresh menu for each area: the scene it asks for may exist and take over.
    boot();
    toMainMenu();
    tap(p.x, p.y);
    EXPECT_EQ(gotos().back(), want) << p.x << "," << p.y;
  }
}

TEST_F(Menus, TapSoundFollowsTheScreensCopyOfIsSoundOn) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    g.trace.clear();
    boot({}, [&] {
      glorp::clearSettings();
      glorp::initConfig();
      glorp::storeSettings("isSoundOn", on);
      glorp::saveSettings();
    });
    toMainMenu();
    tap(100, 100);
    EXPECT_EQ(g.count("sound tapsound"), on ? 1 : 0);
  }
}

TEST_F(Menus, MusicOffLeavesTheMenuSilent) {
  boot({}, [] {
    glorp::initConfig();
    glorp::storeSettings("isMusicOn", false);
    glorp::saveSettings();
  });
  toMainMenu();
  EXPECT_EQ(g.count("sound music_theme"), 0);
  EXPECT_FALSE(g.services->sounds().backgroundMusicFile());
}

// The window is 80 units taller than the 640 of the content, half above and half below, so a page
// fills -40 to 680. The tap areas keep their content coordinates: the store's still begins at 0.
TEST_F(Menus, IPadPagesSitAtTheVisibleTop) {
  boot({.model = "iPad", .windowWidth = 960, .windowHeight = 720});
  EXPECT_EQ(imagesOf("title"), (std::vector<std::string>{"menus/title_ipad.png", "menus/title_ipad.png"}));
  auto* page = named("title", "button:TitleButton");
  EXPECT_DOUBLE_EQ(page->contentBounds().yMin, -40);
  EXPECT_DOUBLE_EQ(page->contentBounds().yMax, 680);
  toMainMenu();
  auto* main = named("mainmenu", "button:MainButton");
  ASSERT_NE(main, nullptr);
  EXPECT_DOUBLE_EQ(main->contentBounds().yMin, -40);
  EXPECT_DOUBLE_EQ(main->contentBounds().height(), 720);
  auto* store = named("mainmenu", "button:StoreButton");
  EXPECT_DOUBLE_EQ(store->contentBounds().yMin, 0);
  EXPECT_EQ(imagesOf("mainmenu")[0], "menus/main_page_ipad.png");
}

// A width of 1136 leaves (1136 - 960) / 2 = 88 units on each side of the page for the borders. The
// title's pictures may come in any order, but the main menu's are checked by index: page, left,
// right.
TEST_F(Menus, WideScreensGetBorders) {
  boot({.windowWidth = 1136, .windowHeight = 640});
  auto title = imagesOf("title");
  EXPECT_NE(std::find(title.begin(), title.end(), "menus/title_left_border.png"), title.end());
  EXPECT_NE(std::find(title.begin(), title.end(), "menus/title_right_border.png"), title.end());
  toMainMenu();
  auto menu = imagesOf("mainmenu");
  EXPECT_EQ(menu[0], "menus/main_page.png");
  EXPECT_EQ(menu[1], "menus/main_page_left_border.png");
  EXPECT_EQ(menu[2], "menus/main_page_right_border.png");
}

// Leaving for the options keeps the main menu in memory, so its view is used again on the return.
// The areas must therefore go on exit and be built once on entry. Seven controls with two pictures
// each make 14 spacers; leftovers from the first visit would raise that number.
TEST_F(Menus, ComingBackBuildsOnePageAndSixAreasAgain) {
  boot({}, {}, {"optionmenu"});
  toMainMenu();
  tap(100, 250);
  g.runMs(100);
  ASSERT_EQ(g.engine->scenes().currentName(), "optionmenu");
  EXPECT_TRUE(imagesOf("mainmenu").size() == 1u);  // the areas went on exit
  g.engine->scenes().gotoScene("mainmenu");
  g.runMs(100);
  ASSERT_EQ(g.engine->scenes().currentName(), "mainmenu");
  auto images = imagesOf("mainmenu");
  EXPECT_EQ(std::count(images.begin(), images.end(), "menus/main_page.png"), 1);
  // Default and over of the six areas and the community control.
  EXPECT_EQ(std::count(images.begin(), images.end(), "buttons/spacer.png"), 14);
  EXPECT_EQ(g.count("event enter_mainmenu"), 2);
}

// Needs no game: the function takes the number of worlds, the levels in each and a test for
// cleared ones. With 1-1 and 2-1 cleared the answer is 1-2, since a world is finished before the
// next is looked at. No worlds gives no choice, and 1.5 worlds counts as one.
TEST(FirstUnclearedLevel, WalksWorldsThenLevels) {
  auto cleared = [](std::set<std::pair<int, int>> s) {
    // The returned test holds its own copy of the set, because the parameter is gone by the time
    // it is called.
    return [s](int w, int l) { return s.count({w, l}) > 0; };
  };
  using glorp::screens::LevelChoice;
  EXPECT_EQ(glorp::screens::firstUnclearedLevel(5, 9, cleared({})), (LevelChoice{1, 1}));
  EXPECT_EQ(glorp::screens::firstUnclearedLevel(5, 9, cleared({{1, 1}, {2, 1}})), (LevelChoice{1, 2}));
  EXPECT_EQ(glorp::screens::firstUnclearedLevel(0, 9, cleared({})), std::nullopt);
  EXPECT_EQ(glorp::screens::firstUnclearedLevel(1.5, 9, cleared({{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}})),
            std::nullopt);
}

}  // namespace
