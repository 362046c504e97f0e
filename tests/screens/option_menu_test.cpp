// The options screen (its switches, their shared guard, the reset behind its
// confirmation) and the three information pages.

#include <gtest/gtest.h>

#include "app/GameServices.h"
#include "app/Settings.h"
#include "screens/OptionMenuScene.h"
#include "tests/screens/menu_scene_fixture.h"

using glorp::retrieveSettings;
using glorp::storeSettings;
using glorp::screens::OptionMenuScene;
using platform::Value;

namespace {

// Centres of the controls in content coordinates, each written as the left or top edge plus half
// the size. The sound switch, for example, is tapped at (341.5, 306.5).
constexpr platform::Point kSound{270 + 71.5, 235 + 71.5};
constexpr platform::Point kMusic{515 + 71.5, 235 + 71.5};
constexpr platform::Point kReset{150 + 55.5, 414 + 55};
constexpr platform::Point kAbout{325 + 55.5, 414 + 55};
constexpr platform::Point kCredits{500 + 55.5, 414 + 55};
constexpr platform::Point kOtherGames{675 + 55.5, 414 + 55};
constexpr platform::Point kBack{75 + 55.5, 59 + 55.5};
// Yes and No lie almost on top of the other games and credits doors: (747, 466) against (730.5,
// 469) for the first pair. A tap there reaches the confirmation only because the doors are taken
// away while it shows.
constexpr platform::Point kYes{675 + 72, 394 + 72};
constexpr platform::Point kNo{500 + 72, 394 + 72};

// Starts straight at the options screen and checks each switch in three places: the picture shown,
// the screen's own state and the saved setting. Most tests clear the trace after the start, so
// that their counts cover only their own taps.
class Options : public glorp::test::MenuSceneTest {
 protected:
  // The guard also runs when the screen opens, so a tap made right after the start would be
  // ignored. Calling this twice in a test starts a fresh game on the same fixture.
  void startOptions(std::function<void()> before = {}, glorp::test::GameOptions o = {}) {
    startAt("optionmenu", std::move(before), o);
    ASSERT_EQ(g.engine->scenes().currentName(), "optionmenu");
    rt().runFrames(30);  // past the first guard window
  }
  // The cast is unchecked, so the name must belong to a loaded options scene. It is found by name,
  // which still works while a scene change is under way.
  OptionMenuScene& options() { return *static_cast<OptionMenuScene*>(g.engine->scenes().find("optionmenu")); }
  // The picture a switch shows, pressed and not.
  std::pair<std::string, std::string> looks(const char* id) {
    auto* b = static_cast<glorp::ui::Button*>(named(std::string("button:") + id));
    // A missing button or picture gives two empty strings, so the comparison in the test fails
    // with a message instead of using a null pointer.
    if (!b || !b->defaultImg() || !b->overImg()) return {};
    return {b->defaultImg()->path, b->overImg()->path};
  }
  // Both pictures of the switch must be the same, so pressing it does not change its look. The
  // setting is read from the saved box, which means a change that was stored but never saved
  // fails. An id other than "SoundButton" is taken as the music switch.
  void expectSwitch(const char* id, const char* key, bool on) {
    std::string base = std::string(id) == "SoundButton" ? "menus/sound_" : "menus/music_";
    std::string img = base + (on ? "on_btn.png" : "off_btn.png");
    EXPECT_EQ(looks(id), std::make_pair(img, img)) << id;
    EXPECT_EQ(g.services->settings().savedValue(key), Value(on)) << key;
  }
  // Presses now and holds the finger until `at`, so the guard is judged at the moment of release.
  // `at` must be a frame time later than the press, as `release` checks that the clock shows
  // exactly that value.
  void releaseOn(platform::Point p, platform::TimeMs at) {
    press(p.x, p.y);
    release(at);
  }
};

// Counted from the sound change, releases at 300, 400 and 500 ms are ignored and the one at 566 ms
// works. Ignored releases must not start the guard anew: if the one at 500 ms did, the last would
// come only 66 ms into a new window.
TEST_F(Options, TheSwitchesShareOneGuardOf500ms) {
  startOptions();
  // Sound off (silent), then 300 ms later nothing changes.
  g.trace.clear();
  tap(kSound.x, kSound.y);
  platform::TimeMs changed = rt().now();
  expectSwitch("SoundButton", "isSoundOn", false);
  // Switching the sound off is silent, while switching it on plays the tap, as the next test
  // shows.
  EXPECT_EQ(g.count("sound tapsound"), 0);
  EXPECT_EQ(g.count("save"), 1);
  releaseOn(kSound, changed + 300);
  expectSwitch("SoundButton", "isSoundOn", false);
  EXPECT_FALSE(options().soundState());
  // The music switch is blocked by the sound switch's change, up to and
  // including 500 ms after it.
  releaseOn(kMusic, changed + 400);
  releaseOn(kMusic, changed + 500);
  expectSwitch("MusicButton", "isMusicOn", true);
  EXPECT_EQ(g.count("save"), 1);
  // Past the limit it changes: the music stops.
  releaseOn(kMusic, changed + 566);
  expectSwitch("MusicButton", "isMusicOn", false);
  EXPECT_FALSE(g.services->sounds().backgroundMusicFile());
  EXPECT_EQ(g.count("save"), 2);
}

TEST_F(Options, TurningThingsOnPlaysTheTapAndStartsTheTheme) {
  startOptions([] {
    storeSettings("isSoundOn", false);
    storeSettings("isMusicOn", false);
  });
  g.trace.clear();
  tap(kSound.x, kSound.y);
  EXPECT_EQ(g.count("sound tapsound"), 1);
  expectSwitch("SoundButton", "isSoundOn", true);
  // Waits out the guard that the sound switch has just started; without this the music tap would
  // be dropped.
  rt().runFrames(20);
  tap(kMusic.x, kMusic.y);
  expectSwitch("MusicButton", "isMusicOn", true);
  EXPECT_EQ(g.count("sound music_theme"), 0);
  rt().runFrames(4);  // the stream starts 100 ms later
  EXPECT_EQ(g.count("sound music_theme"), 1);
}

// The settings are removed while the screen is open, so the test leaves and comes back to make it
// read them again. A tap on a switch without a setting then counts as turning it on and stores
// `true`.
TEST_F(Options, AbsentSwitchSettingsCountAsOff) {
  startOptions();
  g.trace.clear();
  glorp::removeSettings("isSoundOn");
  glorp::removeSettings("isMusicOn");
  glorp::saveSettings();
  g.engine->scenes().gotoScene("about");
  rt().runFrames(2);
  g.engine->scenes().gotoScene("optionmenu");
  rt().runFrames(30);
  EXPECT_FALSE(options().soundState());
  EXPECT_FALSE(options().musicState());
  EXPECT_EQ(looks("SoundButton").first, "menus/sound_off_btn.png");
  tap(kSound.x, kSound.y);
  expectSwitch("SoundButton", "isSoundOn", true);
}

// Compares the whole saved box with a copy taken beforehand and also counts saves, so even
// rewriting the same values would fail.
TEST_F(Options, ResetThenNoChangesNothing) {
  startOptions([] { storeSettings("world_1_1_score", 900); });
  auto before = g.services->settings().savedItems();
  g.trace.clear();
  tap(kReset.x, kReset.y);
  EXPECT_TRUE(options().confirmationShows());
  EXPECT_EQ(g.count("sound tapsound"), 0);
  // The doors are expected to be gone one frame after the tap, not within it. The same extra frame
  // follows the taps on No and Yes.
  rt().runFrame();
  EXPECT_EQ(named("button:AboutButton"), nullptr);
  EXPECT_EQ(textOf("resetWarning"), "This will erase all data\nexcept anything you've\npurchased.  Are you sure?");
  tap(kNo.x, kNo.y);
  EXPECT_NE(named("button:ResetButton"), nullptr);
  rt().runFrame();
  EXPECT_FALSE(options().confirmationShows());
  EXPECT_EQ(named("resetWarning"), nullptr);
  for (const char* id : {"ResetButton", "AboutButton", "CreditsButton", "OtherGamesButton"})
    EXPECT_NE(named(std::string("button:") + id), nullptr) << id;
  EXPECT_EQ(g.count("sound tapsound"), 0);
  EXPECT_EQ(g.count("save"), 0);
  EXPECT_EQ(g.services->settings().savedItems(), before);
}

// Scores, objectives and achievements go, while inventory, the chosen sprite, the switches and
// `worlds` stay. `worlds` is the delicate one: it shares its first five letters with
// "world_1_1_score", so a prefix without the underscore would erase it too.
TEST_F(Options, ResetThenYesRemovesProgressButKeepsPurchasesAndWorlds) {
  startOptions([] {
    storeSettings("world_1_1_score", 900);
    storeSettings("world_1_1_A_objective", true);
    storeSettings("world_2_3_C_objective", true);
    storeSettings("world_0_17_score", 40);
    storeSettings("achievement_first_toss", true);
    storeSettings("inventory_coin", 5000);
    storeSettings("inventory_magnet", 3);
    storeSettings("inventory_OLLY_PIRATE", true);
    storeSettings("sprite_OLLY", "OLLY_PIRATE");
    storeSettings("worlds", 4);
    storeSettings("isMusicOn", false);
  });
  auto before = g.services->settings().savedItems();
  tap(kReset.x, kReset.y);
  rt().runFrame();
  // Cleared after the reset button's tap, so the single save and the single sound counted below
  // both belong to Yes.
  g.trace.clear();
  tap(kYes.x, kYes.y);
  rt().runFrame();
  auto want = before;
  for (const char* k : {"world_1_1_score", "world_1_1_A_objective", "world_2_3_C_objective", "world_0_17_score",
                        "achievement_first_toss"})
    want.erase(k);
  EXPECT_EQ(g.services->settings().savedItems(), want);
  EXPECT_EQ(g.count("save"), 1);
  EXPECT_EQ(g.count("sound tapsound"), 1);
  EXPECT_FALSE(options().confirmationShows());
  EXPECT_NE(named("button:ResetButton"), nullptr);
  // The switches are as they were.
  EXPECT_TRUE(options().soundState());
  EXPECT_FALSE(options().musicState());
  expectSwitch("MusicButton", "isMusicOn", false);
}

// Back must keep working while the confirmation is up, and it leaves without answering the
// question.
TEST_F(Options, BackWhileTheConfirmationShowsLeavesAndTakesEveryControl) {
  startOptions();
  tap(kReset.x, kReset.y);
  rt().runFrame();
  g.trace.clear();
  tap(kBack.x, kBack.y);
  EXPECT_EQ(g.count("sound tapsound"), 1);
  EXPECT_EQ(lastGoto(), "goto mainmenu none");

  // The exit takes every control, the confirmation's too (seen on a way out
  // that keeps the scene in memory: the main menu removes it altogether).
  startOptions();
  tap(kReset.x, kReset.y);
  rt().runFrame();
  g.engine->scenes().gotoScene("about");
  rt().runFrames(2);
  ASSERT_EQ(g.engine->scenes().currentName(), "about");
  // The options scene is no longer the current one here, so `named` would search the about page.
  // The view is fetched by name instead.
  auto& view = g.engine->scenes().find("optionmenu")->view();
  int controls = 0;
  platform::forEachObject(view, [&](platform::DisplayObject& o) {
    // Removed objects can still turn up in the walk, so they are skipped. The warning is a text
    // without the "button:" prefix and has to be named separately.
    if (!o.isRemoved() && (o.name.rfind("button:", 0) == 0 || o.name == "resetWarning")) ++controls;
  });
  EXPECT_EQ(controls, 0);
}

// Runs three doors at two window widths, six rounds in all, each with a new game. The borders must
// appear in the wide rounds and be absent in the others.
TEST_F(Options, TheDoorsAndThePagesBehindThem) {
  struct Case {
    platform::Point door;
    std::string scene, page, buttonId, event;
  };
  const std::vector<Case> cases = {
      {kAbout, "about", "menus/about_page", "AboutPageButton", "event enter_about"},
      {kCredits, "credit", "menus/credits_page", "CreditsPageButton", "event enter_credit"},
      {kOtherGames, "othergames", "menus/other_games_page", "OtherGamesPageButton", "event enter_othergames"},
  };
  for (bool wide : {false, true}) {
    for (auto& c : cases) {
      SCOPED_TRACE(c.scene + (wide ? " wide" : ""));
      // Cleared before the start and not after it, so the expected list of scene changes begins
      // with the one to the options screen.
      g.trace.clear();
      startOptions({}, {.windowWidth = wide ? 1136 : 960, .windowHeight = 640});
      // The door and the sound switch released in one frame: the door leaves
      // and the switch, after it, is ignored.
      int sound = hold(kSound.x, kSound.y);
      press(c.door.x, c.door.y);
      // Both touches end before the next frame runs, with the door's first. Swapping these two
      // lines would let the switch change before the door has left. The one tap sound counted
      // below is the door's.
      g.engine->touchAtContent(platform::TouchPhase::Ended, held_, c.door.x, c.door.y);
      g.engine->touchAtContent(platform::TouchPhase::Ended, sound, kSound.x, kSound.y);
      rt().runFrame();
      EXPECT_EQ(gotos(), (std::vector<std::string>{"goto optionmenu none", "goto " + c.scene + " none"}));
      EXPECT_TRUE(options().soundState());
      EXPECT_EQ(g.count("sound tapsound"), 1);
      rt().runFrames(2);
      ASSERT_EQ(g.engine->scenes().currentName(), c.scene);
      EXPECT_EQ(g.count(c.event), 1);
      EXPECT_NE(named("button:" + c.buttonId), nullptr);
      EXPECT_TRUE(hasImage(c.page + ".png"));
      EXPECT_EQ(hasImage(c.page + "_left_border.png"), wide);
      EXPECT_EQ(hasImage(c.page + "_right_border.png"), wide);
      g.trace.clear();
      tap(100, 600);  // anywhere on the page, silently back
      EXPECT_EQ(g.count("sound tapsound"), 0);
      EXPECT_EQ(gotos(), (std::vector<std::string>{"goto optionmenu none"}));
      rt().runFrames(2);
      ASSERT_EQ(g.engine->scenes().currentName(), "optionmenu");
      EXPECT_EQ(g.count("event enter_optionmenu"), 1);
      // The page's controls went when it was left.
      EXPECT_EQ(countObjects(g.engine->scenes().find(c.scene)->view()), 1);
    }
  }
}

// The information pages follow the same layout as the title: 720 high, starting 40 above the
// content.
TEST_F(Options, IPadPages) {
  startOptions({}, {.model = "iPad", .windowWidth = 960, .windowHeight = 720});
  EXPECT_TRUE(hasImage("menus/options_page_ipad.png"));
  tap(kAbout.x, kAbout.y);
  rt().runFrames(2);
  EXPECT_TRUE(hasImage("menus/about_page_ipad.png"));
  auto* page = named("button:AboutPageButton");
  ASSERT_NE(page, nullptr);
  EXPECT_DOUBLE_EQ(page->contentBounds().yMin, -40);
  EXPECT_DOUBLE_EQ(page->contentBounds().height(), 720);
}

// The options scene stays in memory while a page is shown, so its view may still hold the old
// picture on return. Counting exactly one live page catches a second one being laid over it.
TEST_F(Options, ComingBackBuildsOnePage) {
  startOptions();
  tap(kAbout.x, kAbout.y);
  rt().runFrames(2);
  tap(480, 320);
  rt().runFrames(2);
  ASSERT_EQ(g.engine->scenes().currentName(), "optionmenu");
  int pages = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (auto& i : images()) pages += i == "menus/options_page.png";
  EXPECT_EQ(pages, 1);
  EXPECT_NE(named("button:SoundButton"), nullptr);
}

}  // namespace
