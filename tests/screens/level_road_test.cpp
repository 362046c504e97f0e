// The level road, played headless with the real level scene: the level
// select, the inter-level screen and the story cards.

#include "app/Flags.h"
#include "app/Settings.h"
#include "level/errors/LevelErrorScene.h"
#include "level/play/LevelSceneHost.h"
#include "level/rules/Phases.h"
#include "platform/engine/Engine.h"
#include "screens/InterLevelScene.h"
#include "screens/LevelMenuScene.h"
#include "screens/Screens.h"
#include "screens/StoryCardScene.h"
#include "tests/app/game_fixture.h"
#include "tools/script_player/LevelProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using glorp::getFlag;
using glorp::setFlag;
using glorp::storeSettings;
using glorp::test::GameFixture;
using glorp::test::GameOptions;
using platform::Value;

namespace {

// Stands in for the scenes these tests only ask for.
class StubScene final : public platform::Scene {};

// Plays the game through touches and checks the scenes it passes, using the trace for events,
// sounds and scene changes. boot() must come first, and a test may call it again to start over
// with other flags and settings.
class LevelRoad : public ::testing::Test {
 protected:
  // Starts the game at scene; `before` runs once the services exist.
  void boot(const std::string& scene, std::function<void()> before = {}, GameOptions o = {}) {
    // Registers the real screens and level scenes, so a tap can lead all the way into a playable
    // level; stubs cover the three menus that are only asked for as targets.
    o.registerScenes = [](platform::Engine& e, glorp::GameServices& s) {
      glorp::screens::registerScreens(e, s);
      glorp::level::registerLevelScene(e, s);
      glorp::level::registerLevelErrorScene(e, s);
      for (const char* name : {"worldmenu", "storemenu", "communitymenu"})
        e.scenes().registerScene(name, [] { return std::make_unique<StubScene>(); });
    };
    g.start(o);
    // Must run before beginGame, because the first scene already reads these flags and settings
    // when it is created or entered.
    if (before) before();
    // This goto is traced too, so gotos() begins with "goto <scene> none". The trace is not
    // cleared here; tests that boot in a loop clear it themselves.
    glorp::beginGame(*g.engine, scene);
    g.engine->runtime().runFrame();
  }
  platform::SceneManager& scenes() { return g.engine->scenes(); }
  std::string current() { return scenes().currentName(); }

  void tap(double x, double y) {
    // A new finger id per tap and a frame after each phase, so press and release are handled one
    // after the other.
    ++finger_;
    g.engine->touchAtContent(platform::TouchPhase::Began, finger_, x, y);
    g.engine->runtime().runFrame();
    g.engine->touchAtContent(platform::TouchPhase::Ended, finger_, x, y);
    g.engine->runtime().runFrame();
  }
  void tapLevel(int n) {
    auto at = glorp::screens::levelButtonPlace(n);
    // The place is the button's top-left corner; the offset moves the touch into the button.
    tap(at.left + 72, at.top + 83);
  }
  // The trace lines that start with prefix, in the order they were written. A match further inside
  // a line doesn't count.
  std::vector<std::string> lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& t : g.trace)
      if (t.rfind(prefix, 0) == 0) out.push_back(t);
    return out;
  }
  std::vector<std::string> gotos() const { return lines("goto "); }

  // Every live object of a scene's view (or of one object) that pred keeps.
  std::vector<platform::DisplayObject*> objects(platform::DisplayObject& root,
                                                const std::function<bool(platform::DisplayObject&)>& pred) {
    std::vector<platform::DisplayObject*> out;
    platform::forEachObject(root, [&](platform::DisplayObject& o) {
      if (!o.isRemoved() && pred(o)) out.push_back(&o);
    });
    return out;
  }
  // Paths come in the order the view is walked, with repeats kept, so a test can also see that a
  // picture is there twice.
  std::vector<std::string> images(platform::DisplayObject& root) {
    std::vector<std::string> out;
    for (auto* o : objects(root, [](auto& o) { return o.kind() == platform::ObjectKind::Image; }))
      out.push_back(static_cast<platform::ImageObject*>(o)->path);
    return out;
  }
  bool hasImage(const std::string& scene, const std::string& path) {
    auto* s = scenes().find(scene);
    // A scene that is not loaded has no images, so a check that a picture is absent also passes
    // when the whole scene is missing.
    if (!s) return false;
    auto all = images(s->view());
    return std::find(all.begin(), all.end(), path) != all.end();
  }
  // The first live object with this name, or null when there is none or the scene is not loaded.
  platform::DisplayObject* named(const std::string& scene, const std::string& name) {
    auto* s = scenes().find(scene);
    if (!s) return nullptr;
    auto found = objects(s->view(), [&](auto& o) { return o.name == name; });
    return found.empty() ? nullptr : found.front();
  }
  template <class T>
  T* sceneAs(const std::string& name) {
    // Null both when the scene is not loaded and when it is of another type.
    return dynamic_cast<T*>(scenes().find(name));
  }

  GameFixture g;
  int finger_ = 0;
};

// ---- Level select

TEST_F(LevelRoad, FromTheMainMenuToAPlayableLevelThroughTheLevelSelect) {
  boot("mainmenu", [] {
    storeSettings("version", 3);  // an up-to-date box keeps its progress
    storeSettings("world_1_1_A_objective", true);
    // Level 2's A objective is what opens level 3, the one tapped below.
    storeSettings("world_1_2_A_objective", true);
    glorp::saveSettings();
  });
  g.runMs(200);
  tap(850, 320);  // the main menu's level area
  g.runMs(100);
  ASSERT_EQ(current(), "levelmenu");
  EXPECT_EQ(g.count("event enter_levelmenu_1"), 1);
  tapLevel(3);
  EXPECT_EQ(getFlag("currentLevel"), Value(3));
  // Long enough for the cross fade to end; the inter-level screen asks for the level only later.
  g.runMs(600);
  ASSERT_EQ(current(), "interLevel");
  EXPECT_TRUE(hasImage("interLevel", "levelbuttons/W1_load.png"));
  g.runMs(7000);  // W1L3's camera tour, then the pan to the start
  ASSERT_EQ(current(), "level");
  EXPECT_EQ(glorp::script::levelPhase(*g.engine), glorp::level::rules::phase::aiming);
  // The full list of scene changes, so a detour or a repeated goto would fail as well as a missing
  // one.
  EXPECT_EQ(gotos(), (std::vector<std::string>{"goto mainmenu none", "goto levelmenu none",
                                                "goto interLevel crossFade", "goto level crossFade"}));
  EXPECT_EQ(g.count("event enter_interLevel_1:3"), 1);
  // One for the main menu's level area and one for the level button.
  EXPECT_EQ(g.count("sound tapsound"), 2);
  // The level removed every scene before it.
  EXPECT_EQ(scenes().loadedScenes(), (std::vector<std::string>{"level"}));
}

TEST_F(LevelRoad, ContinueOnAFreshStartShowsTheFourStoryCardsThenWorld1Level1) {
  boot("mainmenu");
  g.runMs(200);
  tap(480, 320);  // continue
  g.runMs(600);
  ASSERT_EQ(current(), "storyCard");
  auto* card = sceneAs<glorp::screens::StoryCardScene>("storyCard");
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->isCompletionCard());
  // The page is checked before each tap: the first three taps turn to pages 2, 3 and 4, and the
  // fourth leaves the cards.
  for (int page = 1; page <= 4; ++page) {
    EXPECT_EQ(card->pageNum(), page);
    EXPECT_TRUE(hasImage("storyCard", "levelbuttons/card0_" + std::to_string(page) + ".png")) << page;
    EXPECT_EQ(g.count("sound storycard_" + std::to_string(page)), 1) << page;
    tap(480, 320);
  }
  g.runMs(600);
  ASSERT_EQ(current(), "interLevel");
  g.runMs(2000);
  ASSERT_EQ(current(), "level");
  EXPECT_EQ(glorp::script::levelPhase(*g.engine), glorp::level::rules::phase::aiming);
  EXPECT_EQ(g.count("event enter_storyCard_1:1"), 1);
  EXPECT_EQ(g.count("event enter_interLevel_1:1"), 1);
}

// Which of a level's three objectives, A, B and C, are stored as reached.
struct StarCase {
  int level;
  bool a, b, c;
};

TEST_F(LevelRoad, OpenLevelsShowTheirStarsAndNumberLockedOnesNothing) {
  // Level 2 has every star, 3 only its first, 4 nothing: 5 stays locked, and
  // 6, locked though it has stars, opens 7.
  const std::vector<StarCase> stored = {{1, true, false, true}, {2, true, true, true}, {3, true, false, false},
                                        {4, false, false, false}, {6, true, true, true}};
  boot("levelmenu", [&] {
    setFlag("currentWorld", 2);
    for (auto& s : stored) {
      std::string k = "world_2_" + std::to_string(s.level) + "_";
      storeSettings(k + "A_objective", s.a);
      storeSettings(k + "B_objective", s.b);
      storeSettings(k + "C_objective", s.c);
    }
    glorp::saveSettings();
  });
  auto* menu = sceneAs<glorp::screens::LevelMenuScene>("levelmenu");
  ASSERT_NE(menu, nullptr);
  // Level 1 is open without any progress, and each further one needs the A objective of the level
  // before it. B and C don't matter: level 1 lacks B and still opens 2, and level 3 has only A and
  // opens 4.
  const std::vector<int> openLevels = {1, 2, 3, 4, 7};
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    bool open = std::find(openLevels.begin(), openLevels.end(), n) != openLevels.end();
    auto* button = menu->levelButton(n);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->id(), "LevelButton" + std::to_string(n));
    // A locked button reports level 0 instead of its own number.
    EXPECT_EQ(menu->levelNumOf(n), open ? n : 0);
    EXPECT_EQ(button->defaultImg()->path, open ? "levelbuttons/W2_open.png" : "levelbuttons/W2_locked.png");
    // Looks for the star by name inside this one button; null means the button has no such star.
    auto starsOf = [&](const char* which) -> platform::ImageObject* {
      auto found = objects(*button, [&](auto& o) { return o.name == std::string("star") + which; });
      return found.empty() ? nullptr : static_cast<platform::ImageObject*>(found.front());
    };
    auto texts = objects(*button, [](auto& o) { return o.kind() == platform::ObjectKind::Text; });
    if (!open) {
      EXPECT_EQ(starsOf("A"), nullptr);
      EXPECT_TRUE(texts.empty());
      // A locked button has neither stars nor a number, so the checks below don't apply to it.
      continue;
    }
    // Level 7 is open but has nothing stored, so it keeps these values and must show three shadow
    // stars.
    StarCase want{n, false, false, false};
    for (auto& s : stored)
      if (s.level == n) want = s;
    const std::pair<const char*, bool> stars[] = {{"A", want.a}, {"B", want.b}, {"C", want.c}};
    // The stars are 24 apart. Their places don't change with the picture, although a gold star is
    // 24 x 24 and a shadow star 19 x 18.
    const double xs[] = {-36, -12, 12};
    for (int i = 0; i < 3; ++i) {
      auto* star = starsOf(stars[i].first);
      ASSERT_NE(star, nullptr);
      EXPECT_EQ(star->path, stars[i].second ? "buttons/star_gold_small.png" : "buttons/star_shadow_small.png");
      EXPECT_EQ(star->width, stars[i].second ? 24 : 19);
      EXPECT_EQ(star->height, stars[i].second ? 24 : 18);
      EXPECT_EQ(star->x(), xs[i]);
      EXPECT_EQ(star->y(), 12);
    }
    ASSERT_EQ(texts.size(), 1u);
    auto* number = static_cast<platform::TextObject*>(texts.front());
    EXPECT_EQ(number->text(), std::to_string(n));
    // The number 1 is set two units further right than the others.
    EXPECT_EQ(number->x(), n == 1 ? -10 : -12);
    EXPECT_EQ(number->y(), -30);
    EXPECT_EQ(number->font, "Coaster");
    EXPECT_EQ(number->size, 32);
  }
  // Placed by their top-left corners.
  auto box = menu->levelButton(7)->defaultImg()->contentBounds();
  EXPECT_DOUBLE_EQ(box.xMin, 312);
  EXPECT_DOUBLE_EQ(box.yMin, 404);
}

TEST_F(LevelRoad, ALockedLevelIgnoresItsTapSilentlyAndTheScreenGoesOn) {
  // World 3 has no progress stored, so only its level 1 is open.
  boot("levelmenu", [] { setFlag("currentWorld", 3); });
  g.runMs(100);
  tapLevel(2);
  auto* menu = sceneAs<glorp::screens::LevelMenuScene>("levelmenu");
  EXPECT_FALSE(menu->exiting());
  EXPECT_EQ(g.count("sound tapsound"), 0);
  // An empty Value means the flag was never set: the locked button must not choose a level even
  // though it does nothing else.
  EXPECT_EQ(getFlag("currentLevel"), Value());
  tapLevel(1);
  EXPECT_EQ(g.count("sound tapsound"), 1);
  EXPECT_EQ(getFlag("currentLevel"), Value(1));
  EXPECT_EQ(gotos().back(), "goto interLevel crossFade");  // world 3 level 1: no story
}

TEST_F(LevelRoad, Level1OfWorld1LeadsToTheStoryAndOnlyTheFirstTapCounts) {
  boot("levelmenu", [] {
    setFlag("currentWorld", 1);
    // This opens level 2, so the second tap below hits an open level. That it does nothing is then
    // due to the screen leaving, not to a lock.
    storeSettings("world_1_1_A_objective", true);
  });
  g.runMs(100);
  tapLevel(1);
  tapLevel(2);  // while leaving: nothing
  tap(55, 55);  // the back button: nothing
  g.runMs(1000);
  EXPECT_EQ(current(), "storyCard");
  EXPECT_EQ(getFlag("currentLevel"), Value(1));
  EXPECT_EQ(g.count("sound tapsound"), 1);
  // Just the start and one change: neither the second level nor the back button added a goto of
  // its own.
  EXPECT_EQ(gotos(), (std::vector<std::string>{"goto levelmenu none", "goto storyCard crossFade"}));
}

TEST_F(LevelRoad, TapsWhileTheLevelSelectFadesInAreIgnored) {
  boot("mainmenu", [] { glorp::saveSettings(); });
  g.runMs(100);
  setFlag("currentWorld", 1);
  // Entered with a fade on purpose; boot() enters its scene with "none", which would leave no time
  // to tap during it.
  scenes().gotoScene("levelmenu", "crossFade");
  g.runMs(100);  // mid-fade: exiting is still set
  tapLevel(1);
  g.runMs(1000);
  EXPECT_EQ(current(), "levelmenu");
  EXPECT_EQ(g.count("goto storyCard crossFade"), 0);
  // The same tap works once the fade is over, which shows that the place was right and only the
  // moment was wrong.
  tapLevel(1);
  EXPECT_EQ(g.count("goto storyCard crossFade"), 1);
}

// One visit to the level select: the world shown, whether world 1's level 9 is done, and the
// button picture and scene change expected from them.
struct BackCase {
  int world;
  bool world1Done;
  const char* image;
  const char* go;
};

TEST_F(LevelRoad, TheBackButtonByWorldAndByWorld1sLastLevel) {
  // The picture follows the world shown, the target follows world 1 alone. World 5 appears twice
  // to show this: the same picture leads to the main menu or to the world map.
  const BackCase cases[] = {
      {1, false, "menus/back_btn.png", "goto mainmenu none"},
      {2, false, "menus/back_btn_purple.png", "goto mainmenu none"},
      {3, true, "menus/back_btn_sky.png", "goto worldmenu crossFade"},
      {4, true, "menus/back_btn_peach.png", "goto worldmenu crossFade"},
      {5, false, "menus/back_btn.png", "goto mainmenu none"},
      {5, true, "menus/back_btn.png", "goto worldmenu crossFade"},
  };
  for (const BackCase& c : cases) {
    SCOPED_TRACE("world " + std::to_string(c.world) + (c.world1Done ? " done" : ""));
    // Cleared before the boot and not after it, because the list checked below includes the boot's
    // own goto.
    g.trace.clear();
    boot("levelmenu", [&] {
      setFlag("currentWorld", c.world);
      // Only world 1's level 9 counts, not the world shown.
      storeSettings("world_" + std::to_string(c.world) + "_9_A_objective", true);
      // For world 1 both calls write the same key, so this one has to come second: it turns the
      // true just stored back into false.
      storeSettings("world_1_9_A_objective", c.world1Done);
    });
    g.runMs(100);
    auto* back = named("levelmenu", "button:BackButton");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(images(*back).front(), c.image);
    tap(55, 55);
    EXPECT_EQ(gotos(), (std::vector<std::string>{"goto levelmenu none", c.go}));
    EXPECT_EQ(g.count("sound tapsound"), 1);
  }
}

TEST_F(LevelRoad, LeavingALevelForTheLevelSelectTearsTheLevelDownBeforeItIsRemoved) {
  boot("interLevel", [] {
    setFlag("currentWorld", 1);
    setFlag("currentLevel", 1);
  });
  g.runMs(2500);
  ASSERT_EQ(glorp::script::levelPhase(*g.engine), glorp::level::rules::phase::aiming);
  tap(55, 56);    // pause
  tap(555, 420);  // the pause menu's level button
  g.runMs(1000);
  ASSERT_EQ(current(), "levelmenu");
  // Three signs that the teardown is complete: the loaded flag is off, the probe finds no level,
  // and the level scene is no longer among the loaded ones.
  EXPECT_FALSE(glorp::getLevelLoaded());
  EXPECT_EQ(glorp::script::loadedLevel(*g.engine), nullptr);
  EXPECT_EQ(scenes().loadedScenes(), (std::vector<std::string>{"levelmenu"}));
  // The level select is entered once, although its fade and the level's teardown overlap with it.
  EXPECT_EQ(g.count("event enter_levelmenu_1"), 1);
  // And the road goes on from here.
  tapLevel(1);
  EXPECT_EQ(gotos().back(), "goto storyCard crossFade");
}

TEST_F(LevelRoad, TheLevelSelectShowsItsWorldsPageWithBordersOnAWideScreen) {
  // The window is wider than the 960 x 640 content by 88 on each side, which is where the borders
  // are seen.
  boot("levelmenu", [] { setFlag("currentWorld", 4); }, {.windowWidth = 1136, .windowHeight = 640});
  EXPECT_TRUE(hasImage("levelmenu", "levelbuttons/W4.png"));
  EXPECT_TRUE(hasImage("levelmenu", "levelbuttons/W4_left_border.png"));
  EXPECT_TRUE(hasImage("levelmenu", "levelbuttons/W4_right_border.png"));
  g.runMs(100);
  EXPECT_EQ(g.count("event enter_levelmenu_4"), 1);
}

// ---- Inter-level screen

TEST_F(LevelRoad, IncrementLevelAddsOneAndIsClearedAReplayShowsTheSameLevel) {
  for (bool increment : {true, false}) {
    SCOPED_TRACE(increment ? "next level" : "replay");
    g.trace.clear();
    boot("interLevel", [&] {
      setFlag("currentWorld", 1);
      setFlag("currentLevel", 3);
      // Set in the first pass only, so level 3 becomes 4 there and stays 3 in the replay pass.
      if (increment) setFlag("incrementLevel", true);
    });
    const int want = increment ? 4 : 3;
    EXPECT_EQ(getFlag("currentLevel"), Value(want));
    // The flag must be used up by this visit; if it stayed set, the next one would move on by
    // another level.
    EXPECT_EQ(getFlag("incrementLevel"), Value());
    auto* number = static_cast<platform::TextObject*>(named("interLevel", "levelNumber"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text(), std::to_string(want));
    // Other levels sit at 455; level 1's narrower number is placed at 465, as the next test
    // checks.
    EXPECT_EQ(number->x(), 455);
    EXPECT_EQ(number->y(), 300);
    EXPECT_EQ(number->size, 100);
    EXPECT_EQ(g.count("event enter_interLevel_1:" + std::to_string(want)), 1);
    g.runMs(100);
    EXPECT_EQ(g.count("sound ambience_grassy_fields"), 1);
  }
}

TEST_F(LevelRoad, FromAMenuTheLevelOpens100MsLater) {
  boot("interLevel", [] {
    setFlag("currentWorld", 1);
    setFlag("currentLevel", 1);
  });
  // The wait ended at once: the others are gone already.
  EXPECT_EQ(scenes().loadedScenes(), (std::vector<std::string>{"interLevel"}));
  auto* number = named("interLevel", "levelNumber");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->x(), 465);  // level 1
  // The two runs stand on either side of the 100 ms wait: after 67 ms the level must not be asked
  // for, after 134 ms it must.
  g.runMs(67);
  EXPECT_EQ(g.count("goto level crossFade"), 0);
  g.runMs(67);
  EXPECT_EQ(g.count("goto level crossFade"), 1);
}

TEST_F(LevelRoad, ALoadedLevelSceneHoldsTheInterLevelScreen) {
  boot("mainmenu", [] {
    setFlag("currentWorld", 1);
    setFlag("currentLevel", 2);
  });
  g.runMs(200);
  // Only the flag is set and no level scene exists, so the test decides exactly when the waiting
  // ends.
  glorp::setLevelLoaded(true);  // as a level scene still being torn down
  scenes().gotoScene("interLevel");
  g.runMs(3000);
  EXPECT_EQ(current(), "interLevel");
  EXPECT_EQ(g.count("goto level crossFade"), 0);
  EXPECT_EQ(g.count("event enter_interLevel_1:2"), 1);  // logged at once
  auto loaded = scenes().loadedScenes();
  // The other scenes are removed only once the level is unloaded, so the main menu must still be
  // there.
  EXPECT_NE(std::find(loaded.begin(), loaded.end(), "mainmenu"), loaded.end());
  glorp::setLevelLoaded(false);
  g.runMs(100);  // the next check
  EXPECT_EQ(scenes().loadedScenes(), (std::vector<std::string>{"interLevel"}));
  // The 100 ms before the level opens count from the check that found the level unloaded, not from
  // entering the screen, so the goto is still to come.
  EXPECT_EQ(g.count("goto level crossFade"), 0);
  g.runMs(134);
  EXPECT_EQ(g.count("goto level crossFade"), 1);
}

TEST_F(LevelRoad, TheHudReplayComesBackThroughTheInterLevelScreenToAFreshLevel) {
  boot("interLevel", [] {
    setFlag("currentWorld", 1);
    setFlag("currentLevel", 1);
  });
  g.runMs(2500);
  ASSERT_EQ(current(), "level");
  ASSERT_EQ(glorp::script::levelPhase(*g.engine), glorp::level::rules::phase::aiming);
  tap(180, 56);  // the HUD's replay button (acts on press)
  g.runMs(700);
  ASSERT_EQ(current(), "interLevel");
  g.runMs(2500);
  ASSERT_EQ(current(), "level");
  EXPECT_EQ(glorp::script::levelPhase(*g.engine), glorp::level::rules::phase::aiming);
  // One from the first start and one from the replay. The entry event is logged twice for the same
  // reason, with the same level number both times.
  EXPECT_EQ(g.count("goto level crossFade"), 2);
  EXPECT_EQ(g.count("event enter_interLevel_1:1"), 2);
  EXPECT_EQ(scenes().loadedScenes(), (std::vector<std::string>{"level"}));
}

TEST_F(LevelRoad, Level10GoesToTheStoryCardsAndAboveThatToTheWorldMap) {
  struct Case {
    int level;
    const char* next;
  };
  // Levels 1 to 9 are played. 10 stands for a finished world and leads to its story card, and 11
  // goes on to the world map.
  for (const Case c : {Case{10, "goto storyCard crossFade"}, Case{11, "goto worldmenu crossFade"}}) {
    SCOPED_TRACE(c.level);
    g.trace.clear();
    boot("interLevel", [&] {
      setFlag("currentWorld", 2);
      setFlag("currentLevel", c.level);
    });
    // Theme music and an empty page.
    EXPECT_TRUE(images(scenes().find("interLevel")->view()).empty());
    g.runMs(100);
    EXPECT_EQ(g.count("sound music_theme"), 1);
    // Both cases log this name instead of a world and level number.
    EXPECT_EQ(g.count("event enter_interLevel_worldmenu"), 1);
    g.runMs(100);
    EXPECT_EQ(gotos().back(), c.next);
  }
  // World 0 holds the community levels, whose numbers may pass 10, so 57 still leads to the level.
  EXPECT_EQ(glorp::screens::interLevelNextScene(0, 57), "level");
  EXPECT_EQ(glorp::screens::interLevelNextScene(3, 9), "level");
}

TEST_F(LevelRoad, ACommunityLevelShowsItsNameInABoxThatWidensWithIt) {
  struct Case {
    std::optional<std::string> name;
    double left, width;
  };
  // The width is 120 for each letter plus 3, and the box stays centred on 480. Four letters give 4
  // * 120 + 3 = 483 and start at 480 - 240 = 240. From eight letters on it is held at 963 and
  // starts at 0. Without a name there are no letters, which leaves a width of 3 at 480.
  const Case cases[] = {{"Abcd", 240, 483}, {"Abcdefgh", 0, 963}, {"A much longer name", 0, 963}, {{}, 480, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.value_or("(absent)"));
    g.trace.clear();
    boot("interLevel", [&] {
      setFlag("currentWorld", 0);
      setFlag("currentLevel", 57);
      // The absent case removes the key, so it tests a name that was never stored and not an empty
      // one.
      if (c.name)
        storeSettings("world_0_57_name", *c.name);
      else
        glorp::removeSettings("world_0_57_name");
    });
    auto* name = static_cast<platform::TextObject*>(named("interLevel", "levelName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), c.name.value_or(""));
    EXPECT_EQ(name->x(), c.left);
    EXPECT_EQ(name->wrapWidth, c.width);
    EXPECT_EQ(name->size, 100);
    EXPECT_EQ(name->align, platform::TextAlign::Center);
    auto* page = named("interLevel", "page");
    ASSERT_NE(page, nullptr);
    auto box = page->contentBounds();
    EXPECT_EQ(box.width(), 960);
    EXPECT_EQ(box.height(), 640);
    EXPECT_EQ(g.count("event enter_interLevel_0:57"), 1);
    g.runMs(200);
    EXPECT_EQ(gotos().back(), "goto level crossFade");
  }
}

// ---- Story cards

TEST_F(LevelRoad, IntroPagesTurnBeforeTheLevelIsUnloadedButTheLastOnlyLeavesAfter) {
  boot("mainmenu", [] {
    setFlag("currentWorld", 1);
    setFlag("currentLevel", 1);
  });
  g.runMs(200);
  // Makes the story card wait as if a level were still being torn down, until the flag is cleared
  // below.
  glorp::setLevelLoaded(true);
  scenes().gotoScene("storyCard");
  g.runMs(100);
  auto* card = sceneAs<glorp::screens::StoryCardScene>("storyCard");
  ASSERT_NE(card, nullptr);
  // Three taps turn page 1 into page 4 while the level still counts as loaded.
  for (int i = 0; i < 3; ++i) tap(480, 320);
  EXPECT_EQ(card->pageNum(), 4);
  EXPECT_TRUE(hasImage("storyCard", "levelbuttons/card0_4.png"));
  // A page turn must take the old picture away, not just put the new one over it.
  EXPECT_FALSE(hasImage("storyCard", "levelbuttons/card0_3.png"));
  tap(480, 320);  // not loaded: nothing
  g.runMs(500);
  EXPECT_EQ(current(), "storyCard");
  EXPECT_EQ(card->pageNum(), 4);
  EXPECT_FALSE(card->hasLoaded());
  glorp::setLevelLoaded(false);
  // Gives the card time for its next check of the flag; only then does it remove the other scenes
  // and report itself loaded.
  g.runMs(150);
  EXPECT_TRUE(card->hasLoaded());
  EXPECT_EQ(scenes().loadedScenes(), (std::vector<std::string>{"storyCard"}));
  tap(480, 320);
  EXPECT_EQ(gotos().back(), "goto interLevel crossFade");
  // The story passes world and level on unchanged, because the inter-level screen picks the level
  // to open from them.
  EXPECT_EQ(getFlag("currentWorld"), Value(1));
  EXPECT_EQ(getFlag("currentLevel"), Value(1));
}

TEST_F(LevelRoad, TheCompletionCardLeavesForTheWorldMapOnceLoaded) {
  boot("mainmenu", [] {
    setFlag("currentWorld", 3);
    // Level 10 is what turns the story card into the completion card of the world, a single page
    // instead of four.
    setFlag("currentLevel", 10);
  });
  g.runMs(200);
  glorp::setLevelLoaded(true);
  scenes().gotoScene("storyCard");
  g.runMs(100);
  auto* card = sceneAs<glorp::screens::StoryCardScene>("storyCard");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isCompletionCard());
  EXPECT_TRUE(hasImage("storyCard", "levelbuttons/W3.png"));
  EXPECT_TRUE(hasImage("storyCard", "levelbuttons/W3_beat.png"));
  EXPECT_EQ(g.count("sound storycard_1"), 1);
  EXPECT_EQ(g.count("event enter_storyCard_3:10"), 1);
  // This tap comes while the level still counts as loaded, so it must not leave the card.
  tap(480, 320);
  g.runMs(300);
  EXPECT_EQ(g.count("goto worldmenu crossFade"), 0);
  glorp::setLevelLoaded(false);
  g.runMs(150);
  tap(480, 320);
  EXPECT_EQ(gotos().back(), "goto worldmenu crossFade");
  // Leaving by the completion card doesn't reset the level flag.
  EXPECT_EQ(getFlag("currentLevel"), Value(10));
}

TEST_F(LevelRoad, StoryVoicesFollowTheMusicSettingNotTheSoundSetting) {
  struct Case {
    bool music, sound;
    int voices;
  };
  // Each case turns on just one of the two settings, so the result shows which one the voices
  // obey.
  for (const Case c : {Case{false, true, 0}, Case{true, false, 4}}) {
    SCOPED_TRACE(c.music ? "music on, sound off" : "music off, sound on");
    g.trace.clear();
    boot("mainmenu", [&] {
      storeSettings("version", 3);
      storeSettings("isMusicOn", c.music);
      storeSettings("isSoundOn", c.sound);
      setFlag("currentWorld", 1);
      setFlag("currentLevel", 1);
    });
    g.runMs(200);
    // Drops what the main menu played, such as its music, so only the story card's sounds are
    // counted.
    g.trace.clear();
    scenes().gotoScene("storyCard");
    g.runMs(100);
    // Three taps show all four pages, so four voices are expected with music on. With only sound
    // on the count is 0, so turning a page makes no tap sound either.
    for (int i = 0; i < 3; ++i) tap(480, 320);
    g.runMs(300);
    auto sounds = lines("sound ");
    EXPECT_EQ(static_cast<int>(sounds.size()), c.voices) << ::testing::PrintToString(sounds);
    // The count alone could hide another sound in place of a voice, so each line is checked too.
    for (auto& s : sounds) EXPECT_EQ(s.rfind("sound storycard_", 0), 0u) << s;
  }
}

TEST_F(LevelRoad, OnAWideScreenEachPageTurnReplacesTheBorders) {
  boot("storyCard", [] {
    setFlag("currentWorld", 1);
    setFlag("currentLevel", 1);
  }, {.windowWidth = 1136, .windowHeight = 640});
  EXPECT_TRUE(hasImage("storyCard", "levelbuttons/card0_1_left_border.png"));
  EXPECT_TRUE(hasImage("storyCard", "levelbuttons/card0_1_right_border.png"));
  tap(480, 320);
  auto all = images(scenes().find("storyCard")->view());
  // Sorted because the order of the objects is not what is tested. Comparing the whole list also
  // catches pictures of page 1 that were left behind.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::string>{"buttons/spacer.png", "buttons/spacer.png", "levelbuttons/card0_2.png",
                                           "levelbuttons/card0_2_left_border.png",
                                           "levelbuttons/card0_2_right_border.png"}));
}

TEST_F(LevelRoad, OnTheIpadCardsAreTallAndTheButtonCoversThem) {
  boot("storyCard", [] {
    setFlag("currentWorld", 1);
    setFlag("currentLevel", 1);
  }, {.model = "iPad", .windowWidth = 960, .windowHeight = 720});
  EXPECT_TRUE(hasImage("storyCard", "levelbuttons/card0_1_ipad.png"));
  EXPECT_FALSE(hasImage("storyCard", "levelbuttons/card0_1_left_border.png"));
  auto* button = named("storyCard", "button:CardButton");
  ASSERT_NE(button, nullptr);
  auto box = button->contentBounds();
  // The button starts at -40 and is 720 high, so a tap above or below the content area still turns
  // the card.
  EXPECT_DOUBLE_EQ(box.yMin, -40);
  EXPECT_DOUBLE_EQ(box.height(), 720);
}

}  // namespace
