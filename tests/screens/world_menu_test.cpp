// The world map: open and closed worlds, the unlock dialog and its
// purchases, the back button, the world sprites and the leaving mark.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Flags.h"
#include "app/Settings.h"
#include "screens/WorldMenuScene.h"
#include "tests/screens/menu_scene_fixture.h"

using glorp::retrieveSettings;
using glorp::storeSettings;
using glorp::screens::WorldMenuScene;
using platform::Value;

namespace {

// Content coordinates of the tap targets. kOutsideBuy has to miss the buy area yet stay inside the
// dialog's close area, which is 960 by 640.
constexpr platform::Point kBack{55.5, 55};
constexpr platform::Point kBuy{387.5, 550};
constexpr platform::Point kOutsideBuy{800, 600};

// Worlds count from 1 and the layout array from 0. The offset of 96 moves from the button's corner
// to its middle. Passing 0 would wrap to a huge index.
platform::Point worldCentre(int n) {
  auto p = glorp::screens::WorldMapLayout::buttons[static_cast<size_t>(n - 1)];
  return {p.x + 96, p.y + 96};
}

class WorldMenu : public glorp::test::MenuSceneTest {
 protected:
  // Takes Values rather than numbers so that a test can store null or a string as the balance. The
  // assertion sits in a helper, so on failure it returns from here but does not stop the calling
  // test.
  void startMap(Value worlds, Value coins, glorp::test::GameOptions o = {}) {
    startAt(
        "worldmenu",
        [&] {
          storeSettings("worlds", worlds);
          storeSettings("inventory_coin", coins);
        },
        o);
    ASSERT_EQ(g.engine->scenes().currentName(), "worldmenu");
  }
  // Looks the scene up on each call, so a restarted game is not reached through an old pointer. It
  // needs a started map, as the result is dereferenced unchecked.
  WorldMenuScene& map() { return *static_cast<WorldMenuScene*>(g.engine->scenes().find("worldmenu")); }
  void tapWorld(int n) { tap(worldCentre(n).x, worldCentre(n).y); }
  // The view index of the page picture, or -1.
  int pageDepth() {
    // Children are drawn in index order, so a sprite with a lower index than the page is hidden
    // behind it and one with a higher index is visible. The depth checks in these tests rest on
    // that.
    auto& view = scene()->view();
    for (int i = 0; i < view.numChildren(); ++i) {
      auto* o = view.child(i);
      if (o->kind() == platform::ObjectKind::Image &&
          static_cast<platform::ImageObject*>(o)->path.rfind("levelbuttons/worldmap_", 0) == 0)
        return i;
    }
    return -1;
  }
  // Stays an optional, so a key that was not saved differs from one saved as null.
  std::optional<Value> saved(const char* key) { return g.services->settings().savedValue(key); }
};

// Tries each of the five worlds with three, four and five open. The buttons are there whether or
// not their world is open; the tap decides. With three open, worlds 1 to 3 go to the level select
// and worlds 4 and 5 bring up the dialog.
TEST_F(WorldMenu, TheStoredWorldsPickThePageAndWhichWorldsOpen) {
  for (int worlds : {3, 4, 5}) {
    SCOPED_TRACE(worlds);
    for (int n = 1; n <= 5; ++n) {
      SCOPED_TRACE(n);
      g.trace.clear();
      startMap(worlds, 50000);
      EXPECT_TRUE(hasImage("levelbuttons/worldmap_" + std::to_string(worlds) + ".png"));
      EXPECT_EQ(map().worldButtonCount(), 5u);
      // Cleared so that a number found after the tap must come from the tap, and so that a closed
      // world can be shown to leave the flag alone.
      glorp::setFlag("currentWorld", nullptr);
      tapWorld(n);
      EXPECT_EQ(g.count("sound tapsound"), 1);
      if (n <= worlds) {
        EXPECT_EQ(lastGoto(), "goto levelmenu crossFade");
        EXPECT_EQ(glorp::getFlag("currentWorld"), Value(n));
        EXPECT_FALSE(map().dialogShows());
      } else {
        // The last scene change is still the one that opened the map.
        EXPECT_EQ(lastGoto(), "goto worldmenu none");
        EXPECT_EQ(map().dialogWorld(), n);
        EXPECT_TRUE(glorp::getFlag("currentWorld").is_null());
      }
    }
  }
}

// From three worlds, world 5 is offered with world 4 at 12000, and from four alone at 10000. Two
// open worlds get the joint picture and price as well. The balance is shown with separators,
// 1234567 as "1,234,567".
TEST_F(WorldMenu, TheDialogShowsThePictureThePriceAndTheBalance) {
  struct Case {
    int worlds, world;
    Value coins;
    std::string picture, price, balance;
  };
  const std::vector<Case> cases = {
      {3, 4, 1234567, "levelbuttons/world_4_buy.png", "2,000", "1,234,567"},
      {3, 5, 0, "levelbuttons/world_4_5_buy.png", "12,000", "0"},
      {4, 5, nullptr, "levelbuttons/world_5_buy.png", "10,000", "0"},  // no balance stored: 0
      {2, 5, 999, "levelbuttons/world_4_5_buy.png", "12,000", "999"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.picture + " from " + std::to_string(c.worlds));
    startMap(c.worlds, c.coins);
    tapWorld(c.world);
    EXPECT_TRUE(hasImage(c.picture));
    EXPECT_EQ(textOf("price"), c.price);
    EXPECT_EQ(textOf("balance"), c.balance);
    // The map's buttons leave one frame after the dialog opens, so the count is read after that
    // frame.
    rt().runFrame();
    EXPECT_EQ(map().worldButtonCount(), 0u);
    // The sprites went behind the page, which hides them.
    for (const char* s : {"WORLDMENU_W1", "WORLDMENU_W2", "WORLDMENU_W4", "WORLDMENU_W5"})
      EXPECT_LT(depthOf(s), pageDepth()) << s;
  }
}

// Each row opens the dialog, taps buy once and checks both the live and the saved settings. From
// two worlds, 20000 coins less 12000 leave 8000. The string "5000" would cover the price of 2000
// as a number, but it is refused and left as it was.
TEST_F(WorldMenu, BuyingAWorld) {
  struct Case {
    const char* name;
    int worlds, world;
    Value coins;
    bool bought;
    Value coinsAfter;
    int worldsAfter;
    std::string event;
  };
  const std::vector<Case> cases = {
      {"world 4, exactly the price", 3, 4, 2000, true, 0, 4, "event purchase_worldmenu_world_4"},
      {"world 4, one coin short", 3, 4, 1999, false, 1999, 3, ""},
      {"world 5 alone", 4, 5, 10500, true, 500, 5, "event purchase_worldmenu_world_5"},
      {"world 5 alone, short", 4, 5, 9999, false, 9999, 4, ""},
      {"worlds 4 and 5", 3, 5, 12000, true, 0, 5, "event purchase_worldmenu_world_4_5"},
      {"worlds 4 and 5, the single price is not enough", 3, 5, 11999, false, 11999, 3, ""},
      {"world 5 from two open worlds", 2, 5, 20000, true, 8000, 5, "event purchase_worldmenu_world_5"},
      {"no balance stored", 3, 4, nullptr, false, nullptr, 3, ""},
      {"a balance that is no number", 3, 4, "5000", false, "5000", 3, ""},
      {"the unlimited balance pays and stays", 3, 5, -1, true, -1, 5, "event purchase_worldmenu_world_4_5"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    startMap(c.worlds, c.coins);
    tapWorld(c.world);
    ASSERT_TRUE(map().dialogShows());
    // Lets the dialog settle: the map's buttons go in this frame, so the buy tap below meets the
    // dialog alone.
    rt().runFrame();
    EXPECT_EQ(hasImage("menus/infinity.png"), c.coins == Value(-1)) << "the unlimited balance shows as infinity";
    // Drops the sound of the tap that opened the dialog, leaving the purchase alone to be counted.
    g.trace.clear();
    tap(kBuy.x, kBuy.y);
    EXPECT_EQ(g.count("sound purchase"), c.bought ? 1 : 0);
    EXPECT_EQ(g.count("sound fail"), c.bought ? 0 : 1);
    // Coins and worlds go out in a single save. A refusal changes nothing and so saves nothing.
    EXPECT_EQ(g.count("save"), c.bought ? 1 : 0);
    EXPECT_EQ(retrieveSettings("inventory_coin"), c.coinsAfter);
    EXPECT_EQ(retrieveSettings("worlds"), Value(c.worldsAfter));
    if (c.bought) {
      EXPECT_EQ(saved("inventory_coin"), c.coinsAfter);
      EXPECT_EQ(saved("worlds"), Value(c.worldsAfter));
      EXPECT_EQ(g.count(c.event), 1);
      // The map is rebuilt a frame after the purchase; page, buttons and dialog are checked once
      // that has happened.
      rt().runFrame();
      EXPECT_FALSE(map().dialogShows());
      EXPECT_EQ(map().worldButtonCount(), 5u);
      EXPECT_TRUE(hasImage("levelbuttons/worldmap_" + std::to_string(c.worldsAfter) + ".png"));
      // The bought world now opens its level select.
      tapWorld(c.world);
      EXPECT_EQ(lastGoto(), "goto levelmenu crossFade");
      EXPECT_EQ(glorp::getFlag("currentWorld"), Value(c.world));
    } else {
      // A refusal keeps the dialog open. Several frames are run so that a delayed close would be
      // noticed.
      rt().runFrames(3);
      EXPECT_TRUE(map().dialogShows());
      EXPECT_EQ(saved("worlds"), Value(c.worlds));
    }
  }
}

// Closing must undo what opening did: the picture and price go, the five buttons return, and the
// sprites come back in front of the page. They also have to stand above the world buttons, so
// world 5's button is compared as well.
TEST_F(WorldMenu, ATapOutsideTheBuyAreaClosesTheDialog) {
  startMap(3, 100);
  tapWorld(4);
  rt().runFrame();
  g.trace.clear();
  tap(kOutsideBuy.x, kOutsideBuy.y);
  EXPECT_EQ(g.count("sound tapsound"), 1);
  rt().runFrame();
  EXPECT_FALSE(map().dialogShows());
  EXPECT_FALSE(hasImage("levelbuttons/world_4_buy.png"));
  EXPECT_EQ(named("price"), nullptr);
  EXPECT_EQ(map().worldButtonCount(), 5u);
  for (const char* s : {"WORLDMENU_W1", "WORLDMENU_W2", "WORLDMENU_W4", "WORLDMENU_W5"}) {
    EXPECT_GT(depthOf(s), pageDepth()) << s;
    EXPECT_GT(depthOf(s), depthOf("button:World5Button")) << s;
  }
  EXPECT_EQ(g.count("save"), 0);
  // And the map answers again: world 5's dialog.
  tapWorld(5);
  EXPECT_EQ(map().dialogWorld(), 5);
}

// One finger rests on the back button while another opens the dialog. Its release closes the
// dialog and does not leave the map; a second, complete tap then does.
TEST_F(WorldMenu, TheBackButtonClosesADialogFirstThenLeaves) {
  startMap(3, 100);
  int back = hold(kBack.x, kBack.y);  // held from before the dialog opened
  tapWorld(4);
  ASSERT_TRUE(map().dialogShows());
  rt().runFrame();
  g.trace.clear();
  letGo(back, kBack.x, kBack.y);
  EXPECT_EQ(g.count("sound tapsound"), 1);
  EXPECT_FALSE(map().dialogShows());
  EXPECT_EQ(map().worldButtonCount(), 5u);
  rt().runFrames(3);  // no timer left over takes them away
  EXPECT_EQ(map().worldButtonCount(), 5u);
  EXPECT_EQ(g.engine->scenes().currentName(), "worldmenu");
  EXPECT_TRUE(gotos().empty());

  tap(kBack.x, kBack.y);
  EXPECT_EQ(lastGoto(), "goto mainmenu none");
}

// Three fingers are down at once: on open world 2, on the back button and on closed world 4. The
// first to lift decides where the game goes, and the other releases must do nothing: one sound,
// one scene change, no dialog.
TEST_F(WorldMenu, OnceAControlLeavesTheOthersIgnoreTaps) {
  for (bool backFirst : {false, true}) {
    SCOPED_TRACE(backFirst);
    g.trace.clear();
    startMap(3, 100000);
    int world = hold(worldCentre(2).x, worldCentre(2).y);
    int back = hold(kBack.x, kBack.y);
    int closed = hold(worldCentre(4).x, worldCentre(4).y);
    // Released in one frame, before the scene changes.
    if (backFirst) g.engine->touchAtContent(platform::TouchPhase::Ended, back, kBack.x, kBack.y);
    g.engine->touchAtContent(platform::TouchPhase::Ended, world, worldCentre(2).x, worldCentre(2).y);
    g.engine->touchAtContent(platform::TouchPhase::Ended, back, kBack.x, kBack.y);
    g.engine->touchAtContent(platform::TouchPhase::Ended, closed, worldCentre(4).x, worldCentre(4).y);
    rt().runFrame();
    // The trace was cleared before the map opened, so the opening scene change stands first in the
    // list.
    EXPECT_EQ(gotos(), (std::vector<std::string>{"goto worldmenu none",
                                                 backFirst ? "goto mainmenu none" : "goto levelmenu crossFade"}));
    EXPECT_EQ(g.count("sound tapsound"), 1);
    EXPECT_FALSE(map().dialogShows());
  }
}

// Opening the dialog schedules the removal of the map's buttons for the next frame. Here the
// dialog is closed before that frame comes, so the pending removal must not take away the buttons
// of the rebuilt map.
TEST_F(WorldMenu, TheBackButtonCanCloseTheDialogBeforeTheWorldButtonsGo) {
  startMap(3, 100);
  int back = hold(kBack.x, kBack.y);
  press(worldCentre(4).x, worldCentre(4).y);
  // The world's release and the back button's in one frame.
  g.engine->touchAtContent(platform::TouchPhase::Ended, held_, heldAt_.x, heldAt_.y);
  g.engine->touchAtContent(platform::TouchPhase::Ended, back, kBack.x, kBack.y);
  // Runs past the frame in which a leftover removal would strike.
  rt().runFrames(3);
  EXPECT_FALSE(map().dialogShows());
  EXPECT_EQ(map().worldButtonCount(), 5u);
  // The world sprites went behind the page for the dialog; the map made
  // afresh brings them back above it.
  const int page = pageDepth();
  // Without this, a missing page would give -1 and the comparison below would hold for any sprite.
  ASSERT_GE(page, 0);
  int sprites = 0;
  auto& view = scene()->view();
  for (int i = 0; i < view.numChildren(); ++i) {
    if (view.child(i)->kind() != platform::ObjectKind::Sprite) continue;
    ++sprites;
    EXPECT_GT(i, page) << "a world sprite is hidden behind the page";
  }
  // Guards the loop above, which would pass without checking anything if the sprites were missing.
  EXPECT_EQ(sprites, 4);
  tapWorld(1);
  EXPECT_EQ(lastGoto(), "goto levelmenu crossFade");
}

TEST_F(WorldMenu, EveryWorldOpenAtFive) {
  startMap(5, 100000);
  for (int n = 4; n <= 5; ++n) {
    // Called directly, since a tap on an open world goes to the level select and does not reach
    // the dialog.
    map().showWorldDialog(n);  // asked for anyway: nothing is for sale
    EXPECT_FALSE(map().dialogShows());
  }
  tapWorld(5);
  EXPECT_EQ(lastGoto(), "goto levelmenu crossFade");
  EXPECT_FALSE(map().dialogShows());
}

// World 3 is closed here but has no price, so there is nothing to offer. The tap still sounds, and
// the map must not lose its buttons as it does when a dialog opens.
TEST_F(WorldMenu, AClosedWorldBelowFourOpensNoDialogAndTheMapStaysUsable) {
  startMap(1, 100000);
  tapWorld(3);
  EXPECT_EQ(g.count("sound tapsound"), 1);
  rt().runFrames(2);
  EXPECT_FALSE(map().dialogShows());
  EXPECT_EQ(map().worldButtonCount(), 5u);
  tapWorld(1);
  EXPECT_EQ(lastGoto(), "goto levelmenu crossFade");
}

// The delay in milliseconds is the sprite's left plus its top, so the sprites start one after
// another. World 3 has no sprite in the list.
TEST_F(WorldMenu, EachSpriteWaitsOnItsFirstFrameForItsLeftPlusTop) {
  startMap(5, 0);
  platform::TimeMs built = rt().now();  // will-enter ran on the first frame
  struct Case {
    const char* sprite;
    platform::TimeMs delay;
  };
  const Case cases[] = {{"WORLDMENU_W1", 375}, {"WORLDMENU_W2", 305}, {"WORLDMENU_W4", 555}, {"WORLDMENU_W5", 880}};
  auto sprite = [&](const char* n) { return static_cast<platform::SpriteObject*>(named(n)); };
  for (auto& c : cases) {
    ASSERT_NE(sprite(c.sprite), nullptr) << c.sprite;
    // Character 11 of the name is the world's digit, so "WORLDMENU_W4" gives '4' - '1' = 3, the
    // zero-based index of its square.
    EXPECT_DOUBLE_EQ(sprite(c.sprite)->contentBounds().xMin,
                     glorp::screens::WorldMapLayout::spriteSquares[c.sprite[11] - '1']->x);
  }
  // Checks frame by frame past the longest delay, 880, so that a sprite starting early is caught
  // as well as one starting late. The first frame at or after the delay must already play.
  while (rt().now() < built + 1000) {
    rt().runFrame();
    for (auto& c : cases) {
      bool due = rt().now() >= built + c.delay;
      EXPECT_EQ(sprite(c.sprite)->isPlaying(), due) << c.sprite << " at " << rt().now() - built;
      if (!due) {
        // Frame indexes start at 1.
        EXPECT_EQ(sprite(c.sprite)->frameIndex(), 1);
      }
    }
  }
}

// While the fade runs, the new map is already on the stage and can be touched, but it counts as
// exiting until it has entered. The taps made before that must be dropped, not kept for later.
TEST_F(WorldMenu, TapsCountOnlyOnceTheMapHasEntered) {
  startAt("optionmenu");
  g.engine->scenes().gotoScene("worldmenu", "crossFade", 500);
  rt().runFrames(2);
  ASSERT_TRUE(g.engine->scenes().inTransition());
  auto* map = static_cast<WorldMenuScene*>(g.engine->scenes().find("worldmenu"));
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->exiting());
  g.trace.clear();
  // Fingers land on the map's world 1 and back button while the fade runs.
  for (auto p : {worldCentre(1), kBack}) {
    // The same finger number serves both taps, which works because each is lifted before the next
    // lands.
    g.engine->touchAtContent(platform::TouchPhase::Began, 90, p.x, p.y);
    rt().runFrame();
    g.engine->touchAtContent(platform::TouchPhase::Ended, 90, p.x, p.y);
    rt().runFrame();
  }
  EXPECT_TRUE(gotos().empty());
  rt().runFrames(20);
  ASSERT_EQ(g.engine->scenes().currentName(), "worldmenu");
  EXPECT_FALSE(map->exiting());
  EXPECT_EQ(g.count("event enter_worldmenu"), 1);
  // The first tap wins: world 2 is on its way, so world 1 and the back button are ignored and the
  // flag keeps 2.
  tapWorld(2);
  tapWorld(1);
  tap(kBack.x, kBack.y);
  EXPECT_EQ(gotos(), (std::vector<std::string>{"goto levelmenu crossFade"}));
  EXPECT_EQ(glorp::getFlag("currentWorld"), Value(2));
}

// With 10 coins the purchase fails, so one pass meets the music, the tap sound and the fail sound.
// Both settings are switched together.
TEST_F(WorldMenu, SoundsFollowIsSoundOnAndMusicIsMusicOn) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    g.trace.clear();
    startAt("worldmenu", [&] {
      storeSettings("worlds", 3);
      storeSettings("inventory_coin", 10);
      storeSettings("isSoundOn", on);
      storeSettings("isMusicOn", on);
    });
    rt().runFrames(5);
    EXPECT_EQ(g.count("sound music_theme"), on ? 1 : 0);
    tapWorld(4);
    rt().runFrame();
    tap(kBuy.x, kBuy.y);
    EXPECT_EQ(g.count("sound tapsound"), on ? 1 : 0);
    EXPECT_EQ(g.count("sound fail"), on ? 1 : 0);
  }
}

// The store has no world entry on Android, so the map is where worlds are bought there. World 4
// leaves 500 of 2500 coins.
TEST_F(WorldMenu, AndroidSellsWorldsOnTheMapToo) {
  startMap(3, 2500, {.platform = "Android"});
  tapWorld(4);
  auto* price = static_cast<platform::TextObject*>(named("price"));
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->font, "DISTROB");
  rt().runFrame();
  tap(kBuy.x, kBuy.y);
  EXPECT_EQ(saved("worlds"), Value(4));
  EXPECT_EQ(saved("inventory_coin"), Value(500));
}

// The iPad has its own page and no borders; a window of 1136 by 640 keeps the plain page and adds
// a border on each side.
TEST_F(WorldMenu, PagesForTheIPadAndForWideScreens) {
  startMap(4, 0, {.model = "iPad", .windowWidth = 960, .windowHeight = 720});
  EXPECT_TRUE(hasImage("levelbuttons/worldmap_4_ipad.png"));
  EXPECT_FALSE(hasImage("levelbuttons/worldmap_4_left_border.png"));
  startMap(4, 0, {.windowWidth = 1136, .windowHeight = 640});
  EXPECT_TRUE(hasImage("levelbuttons/worldmap_4.png"));
  EXPECT_TRUE(hasImage("levelbuttons/worldmap_4_left_border.png"));
  EXPECT_TRUE(hasImage("levelbuttons/worldmap_4_right_border.png"));
  // The dialog's close area covers the whole visible height.
  tapWorld(5);
  auto* no = named("button:NoButton");
  ASSERT_NE(no, nullptr);
  EXPECT_DOUBLE_EQ(no->contentBounds().height(), 640);
  // The close area keeps the content width of 960 although the window is 1136 wide.
  EXPECT_DOUBLE_EQ(no->contentBounds().width(), 960);
}

// Leaves with the dialog still open, so its objects have to go as well as the map's. The return
// must then start from a plain map, with five buttons and one page, not on top of what was there.
TEST_F(WorldMenu, LeavingTakesTheSpritesButtonsAndSheetsAway) {
  startMap(3, 0);
  tapWorld(4);
  rt().runFrame();
  g.engine->scenes().gotoScene("optionmenu");
  rt().runFrames(2);
  ASSERT_EQ(g.engine->scenes().currentName(), "optionmenu");
  auto& view = g.engine->scenes().find("worldmenu")->view();
  int live = 0;
  platform::forEachObject(view, [&](platform::DisplayObject& o) {
    if (&o != &view && !o.isRemoved()) ++live;
  });
  EXPECT_EQ(live, 1);  // only the page, under the next scene's fade
  // Coming back builds one map again.
  g.engine->scenes().gotoScene("worldmenu");
  rt().runFrames(2);
  EXPECT_EQ(map().worldButtonCount(), 5u);
  int pages = 0;
  // Adds 1 for each match, so a second page left from the first visit would show as 2.
  for (auto& i : images()) pages += i == "levelbuttons/worldmap_3.png";
  EXPECT_EQ(pages, 1);
  EXPECT_NE(named("WORLDMENU_W5"), nullptr);
}

// The world map's frame files are read as every other frame file: numbers
// with a leading zero count, and of two same-named fields the later wins.
TEST_F(WorldMenu, WorldSpritesReadTheirFramesAsEveryFrameFile) {
  // The built resource root, but world 1's frame file is the one below.
  glorp::test::ScratchDir root;
  // The scratch root links to the built assets, except for the sprites directory, which is made
  // for real and filled with links one by one. Were that directory a link itself, writing the
  // test's frame file would land in the built assets.
  const std::filesystem::path built = glorp::test::assetRoot();
  for (auto& e : std::filesystem::directory_iterator(built))
    if (e.path().filename() != "sprites") std::filesystem::create_symlink(e.path(), root.path() / e.path().filename());
  std::filesystem::create_directories(root.path() / "sprites");
  for (auto& e : std::filesystem::directory_iterator(built / "sprites"))
    if (e.path().filename() != "WORLDMENU_W1.xml")
      std::filesystem::create_symlink(e.path(), root.path() / "sprites" / e.path().filename());
  // The unnamed stream closes at the end of the statement, so the file is complete before the map
  // reads it. In the second frame x is given as 1 and then 0192, which must read as 192, and y as
  // 08, which must read as 8: decimal, not octal.
  std::ofstream(root.path() / "sprites" / "WORLDMENU_W1.xml")
      << "<frames><frame><x>0</x><y>0</y><width>192</width><height>192</height></frame>"
         "<frame><x>1</x><x>0192</x><y>08</y><width>192</width><height>192</height></frame></frames>";
  const char* before = std::getenv("GLORP_ASSETS");
  // Copied before setenv, which may invalidate the pointer from getenv. After that the pointer
  // serves only to tell whether the variable was set.
  std::string kept = before ? before : "";
  setenv("GLORP_ASSETS", root.path().c_str(), 1);
  startMap(5, 0);
  // Put back before the assertions below, which could end the test early and leave the variable
  // pointing at the scratch root for later tests.
  if (before) {
    setenv("GLORP_ASSETS", kept.c_str(), 1);
  } else {
    unsetenv("GLORP_ASSETS");
  }

  auto* sprite = static_cast<platform::SpriteObject*>(named("WORLDMENU_W1"));
  ASSERT_NE(sprite, nullptr);
  ASSERT_EQ(sprite->sheet()->frameCount(), 2);
  // Frames count from 1, so this is the second and last one.
  EXPECT_EQ(sprite->sheet()->frame(2)->source.xMin, 192);
  EXPECT_EQ(sprite->sheet()->frame(2)->source.yMin, 8);
  // The scratch root is local to this test and would be destroyed before the fixture's game, which
  // still uses it.
  g.stop();  // before the scratch root goes
}

}  // namespace
