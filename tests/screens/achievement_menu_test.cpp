// The achievements screen, headless: rows filled from the settings, paging,
// the back button, the game-network button on "iPhone OS", music and the
// page picture per device.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Achievements.h"
#include "app/Settings.h"
#include "platform/engine/Engine.h"
#include "screens/AchievementMenuScene.h"
#include "screens/Screens.h"
#include "tests/app/game_fixture.h"

using glorp::test::GameFixture;
using glorp::test::GameOptions;
using platform::Value;

namespace {

const platform::Color kWhite = platform::Color::rgb255(255, 255, 255);
const platform::Color kGreen = platform::Color::rgb255(61, 117, 53);

// What one row shows.
struct Row {
  std::string name, description;
  bool earned = false;  // star, earned bars and white texts
};

// Every test drives the real screen through touches and reads the result back from the display
// objects, the trace and the network requests. open() must come first: the helpers below look into
// the engine it starts.
class AchievementMenu : public ::testing::Test {
 protected:
  // Starts the game with the settings `before` stores, then opens the screen.
  void open(GameOptions o = {}, std::function<void()> before = {}) {
    o.registerScenes = [](platform::Engine& e, glorp::GameServices& s) { glorp::screens::registerScreens(e, s); };
    g.start(o);
    // Runs after the start and before the screen is entered, because the screen reads the earned
    // achievements on entry.
    if (before) before();
    glorp::saveSettings();
    // Cleared after the save and before the goto, so the counts in the tests start with the entry
    // itself. The check for no saves in the paging test depends on this order.
    g.trace.clear();
    g.engine->scenes().gotoScene("achievementmenu");
    g.runMs(100);
    // A failed ASSERT leaves only this helper; the calling test would still go on.
    ASSERT_EQ(g.engine->scenes().currentName(), "achievementmenu");
  }
  glorp::screens::AchievementMenuScene& screen() {
    // Only for use while the screen is loaded, since the result of the cast is dereferenced
    // directly.
    return *dynamic_cast<glorp::screens::AchievementMenuScene*>(g.engine->scenes().find("achievementmenu"));
  }
  void tap(double x, double y) {
    // Each tap gets a new finger id, so two taps can't be taken for one touch. A frame runs after
    // each phase, so the press is handled before the release arrives.
    ++finger_;
    g.engine->touchAtContent(platform::TouchPhase::Began, finger_, x, y);
    g.engine->runtime().runFrame();
    g.engine->touchAtContent(platform::TouchPhase::Ended, finger_, x, y);
    g.engine->runtime().runFrame();
  }
  // The tap points of both arrows lie outside their pictures, whose corners are at (899, 139) and
  // (899, 569). The areas that take the touch are therefore larger than what is drawn.
  void up() { tap(880, 160); }
  void down() { tap(880, 480); }

  // Lists the live objects below the screen's view, without the view itself. The list is empty
  // when the scene is not loaded, so a search in it then finds nothing instead of failing.
  std::vector<platform::DisplayObject*> objects() {
    std::vector<platform::DisplayObject*> out;
    if (auto* s = g.engine->scenes().find("achievementmenu"))
      platform::forEachObject(s->view(), [&](platform::DisplayObject& o) {
        if (!o.isRemoved() && &o != &s->view()) out.push_back(&o);
      });
    return out;
  }
  // The image with this path whose top-left corner is at (x, y), or null.
  platform::DisplayObject* imageAt(const std::string& path, double x, double y) {
    for (auto* o : objects()) {
      // The kind is tested first because the cast to ImageObject is unchecked.
      if (o->kind() != platform::ObjectKind::Image || static_cast<platform::ImageObject*>(o)->path != path) continue;
      platform::Bounds b = o->contentBounds();
      // Exact comparison is meant: the places are mostly whole content units, and a picture that
      // is off by a fraction counts as missing.
      if (b.xMin == x && b.yMin == y) return o;
    }
    return nullptr;
  }
  // The first live text object with this name, or null. The kind is part of the test, so another
  // object with the same name is passed over.
  platform::TextObject* text(const std::string& name) {
    for (auto* o : objects())
      if (o->name == name && o->kind() == platform::ObjectKind::Text) return static_cast<platform::TextObject*>(o);
    return nullptr;
  }
  double alphaOf(platform::DisplayObject* o) { return o ? o->alpha() : -1; }

  // Row i (1 to 7) as shown; fails the test when its parts disagree.
  Row row(int i) {
    // Rows are 71 apart: row 1 starts at 67 + 71 = 138, row 2 at 209 and row 7 at 564.
    const double top = 67 + 71 * i;
    // Each row holds the star and both versions of its two bars all the time, and only their alpha
    // tells which are seen. So all five must be found here, whether the row is earned or not.
    auto* star = imageAt("menus/achievement_star.png", 25, top);
    auto* nameHave = imageAt("menus/achievement_have_left.png", 85, top);
    auto* nameNot = imageAt("menus/achievement_not_left.png", 85, top);
    auto* descHave = imageAt("menus/achievement_have_right.png", 385, top);
    auto* descNot = imageAt("menus/achievement_not_right.png", 385, top);
    auto* name = text("achievementName" + std::to_string(i));
    auto* description = text("achievementDescription" + std::to_string(i));
    EXPECT_TRUE(star && nameHave && nameNot && descHave && descNot && name && description) << "row " << i;
    // The EXPECT above only records the failure, and an ASSERT can't be used in a function that
    // returns a value. Without this return the lines below would dereference null.
    if (!(star && nameHave && nameNot && descHave && descNot && name && description)) return {};
    // The star decides whether the row counts as earned; the bars and text colours are then
    // checked against it.
    Row r{name->text(), description->text(), star->alpha() == 1};
    const double have = r.earned ? 1 : 0;
    EXPECT_EQ(nameHave->alpha(), have) << "row " << i;
    EXPECT_EQ(descHave->alpha(), have) << "row " << i;
    EXPECT_EQ(nameNot->alpha(), 1 - have) << "row " << i;
    EXPECT_EQ(descNot->alpha(), 1 - have) << "row " << i;
    EXPECT_EQ(name->color, r.earned ? kWhite : kGreen) << "row " << i;
    EXPECT_EQ(description->color, r.earned ? kWhite : kGreen) << "row " << i;
    return r;
  }
  // The catalogue positions (from 1) of the rows shown, and which are earned.
  std::vector<int> positions() {
    std::vector<int> out;
    auto names = glorp::getAchievementNames();
    for (int i = 1; i <= 7; ++i) {
      Row r = row(i);
      auto it = std::find(names.begin(), names.end(), r.name);
      // A name that is not in the catalogue gives 0, which no expected list contains, so a wrong
      // text shows up as a wrong position.
      out.push_back(it == names.end() ? 0 : static_cast<int>(it - names.begin()) + 1);
    }
    return out;
  }
  std::vector<bool> earned() {
    std::vector<bool> out;
    for (int i = 1; i <= 7; ++i) out.push_back(row(i).earned);
    return out;
  }
  // A hidden arrow stays in the view with another alpha, so one that can't be found at all is a
  // failure and not just "not shown".
  bool arrowShown(bool upArrow) {
    auto* a = upArrow ? imageAt("buttons/up_btn.png", 899, 139) : imageAt("buttons/down_btn.png", 899, 569);
    EXPECT_NE(a, nullptr);
    return a && a->alpha() == 1;
  }
  // The names of the requests in the order they were made, since the last clearRequests().
  std::vector<std::string> networkRequests() {
    std::vector<std::string> out;
    for (auto& r : g.network->requests()) out.push_back(r.name);
    return out;
  }

  GameFixture g;
  int finger_ = 0;
};

TEST(AchievementRows, PagingSixRowsHeldWithinTheList) {
  struct Case {
    int from;
    int up, down;
  };
  // A page shows seven rows but moves by six, so one row stays in sight: 1 goes to 7 and 7 to 13.
  // With 22 entries the last page starts at 22 - 7 + 1 = 16, so 13 + 6 = 19 is held to 16.
  // Upwards, 4 - 6 = -2 is held to 1.
  const Case cases[] = {{1, 1, 7}, {7, 1, 13}, {13, 7, 16}, {16, 10, 16}, {10, 4, 16}, {4, 1, 10}, {2, 1, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(glorp::screens::achievementRowUp(c.from), c.up) << c.from;
    EXPECT_EQ(glorp::screens::achievementRowDown(c.from, 22), c.down) << c.from;
  }
  // A list shorter than a page stays on its first row.
  EXPECT_EQ(glorp::screens::achievementRowDown(1, 5), 1);
}

TEST_F(AchievementMenu, NothingEarnedShowsTheFirstSevenNotEarned) {
  open();
  EXPECT_EQ(positions(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(earned(), std::vector<bool>(7, false));
  Row first = row(1);
  EXPECT_EQ(first.name, "Field Ranger");
  EXPECT_EQ(first.description, "Soften the Soft Meadows");
  EXPECT_FALSE(arrowShown(true));
  EXPECT_TRUE(arrowShown(false));
  EXPECT_EQ(g.count("event enter_achievementmenu"), 1);
  auto* back = imageAt("menus/back_btn.png", 38, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->effectiveAlpha(), 1);
  // Off "iPhone OS" there is no game-network button.
  EXPECT_EQ(imageAt("menus/gamecenter_btn.png", 170, 0), nullptr);
  // Texts: the name font and the description font, in their boxes.
  auto* name = text("achievementName1");
  auto* description = text("achievementDescription1");
  ASSERT_TRUE(name && description);
  EXPECT_EQ(name->font, "Coaster");
  EXPECT_EQ(description->font, "Distro");
  EXPECT_EQ(name->size, 32);
  EXPECT_EQ(name->wrapWidth, 292);
  EXPECT_EQ(description->wrapWidth, 512);
  // The text sits inside its bar: 103 is 18 right of the name bar's 85, and 151 is 13 below row
  // 1's top at 138. The description starts 10 right of its bar at 385.
  EXPECT_EQ(name->contentBounds().xMin, 103);
  EXPECT_EQ(name->contentBounds().yMin, 151);
  EXPECT_EQ(description->contentBounds().xMin, 395);
  EXPECT_EQ(description->contentBounds().yMin, 151);
}

TEST_F(AchievementMenu, EarnedRowsFollowTheSettings) {
  open({}, [] {
    glorp::storeSettings("achievement_beat_world_2", true);
    glorp::storeSettings("achievement_3_star_15", true);
    glorp::storeSettings("achievement_beat_world_3", false);
    glorp::storeSettings("achievement_float", true);
  });
  // Two of the true keys light rows 2 and 6. The key stored as false leaves its row unearned, just
  // like one never stored.
  EXPECT_EQ(earned(), (std::vector<bool>{false, true, false, false, false, true, false}));
  // Three taps go 1, 7, 13 and then 16, the last page, where the third true key shows as entry 22
  // in row 7.
  for (int i = 0; i < 3; ++i) down();
  EXPECT_EQ(positions(), (std::vector<int>{16, 17, 18, 19, 20, 21, 22}));
  EXPECT_EQ(earned(), (std::vector<bool>{false, false, false, false, false, false, true}));
  EXPECT_EQ(row(7).name, "Weightless");
}

TEST_F(AchievementMenu, AnAwardShowsTheNextTimeTheScreenIsEntered) {
  open();
  EXPECT_FALSE(row(1).earned);
  tap(93, 55);
  g.runMs(200);
  ASSERT_EQ(g.engine->scenes().currentName(), "mainmenu");
  // Stored while another scene is current, so the new state can only come from reading the
  // settings again on the next entry.
  glorp::storeSettings("achievement_beat_world_1", true);
  glorp::saveSettings();
  g.engine->scenes().gotoScene("achievementmenu");
  g.runMs(200);
  EXPECT_TRUE(row(1).earned);
  EXPECT_EQ(screen().rowNum(), 1);
}

TEST_F(AchievementMenu, PagingDownAndUpWithTheirSounds) {
  open();
  std::vector<int> tops;
  for (int i = 0; i < 4; ++i) {
    down();
    tops.push_back(screen().rowNum());
  }
  // The fourth tap finds the list already at 16, so it neither moves nor sounds; that is why three
  // sounds are expected for four taps.
  EXPECT_EQ(tops, (std::vector<int>{7, 13, 16, 16}));
  EXPECT_EQ(g.count("sound tapsound"), 3);  // none at the bottom (the up and down taps share its file)
  EXPECT_FALSE(arrowShown(false));
  EXPECT_TRUE(arrowShown(true));
  EXPECT_EQ(positions().front(), 16);

  tops.clear();
  for (int i = 0; i < 4; ++i) {
    up();
    tops.push_back(screen().rowNum());
  }
  // The way up doesn't pass the same pages as the way down: six is taken from the current row, so
  // 16 gives 10 and 4, then 4 - 6 is held to 1.
  EXPECT_EQ(tops, (std::vector<int>{10, 4, 1, 1}));
  // The trace has not been cleared since the way down, so this is three sounds from each
  // direction.
  EXPECT_EQ(g.count("sound tapsound"), 6);  // none at the top
  EXPECT_FALSE(arrowShown(true));
  EXPECT_TRUE(arrowShown(false));
  EXPECT_EQ(positions(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  // The screen only reads.
  EXPECT_EQ(g.count("save"), 0);
}

TEST_F(AchievementMenu, SoundOffPagesSilently) {
  open({}, [] { glorp::storeSettings("isSoundOn", false); });
  down();
  up();
  tap(93, 55);
  EXPECT_EQ(screen().rowNum(), 1);
  // Checked line by line, so that a failure prints the trace line that broke the rule.
  for (const auto& line : g.trace) EXPECT_EQ(line.find("sound tapsound"), std::string::npos) << line;
}

TEST_F(AchievementMenu, BackGoesToTheMainMenuAndEverythingGoes) {
  open();
  g.trace.clear();
  tap(93, 55);
  EXPECT_EQ(g.count("sound tapsound"), 1);
  EXPECT_EQ(g.count("goto mainmenu none"), 1);
  g.runMs(100);
  EXPECT_EQ(g.engine->scenes().currentName(), "mainmenu");
  // Holds both when the scene is gone and when its view has nothing left in it.
  EXPECT_TRUE(objects().empty());
}

TEST_F(AchievementMenu, MusicFollowsItsSetting) {
  open({}, [] { glorp::storeSettings("isMusicOn", false); });
  g.runMs(300);  // past the music's start delay
  EXPECT_EQ(g.count("sound music_theme"), 0);
  // The second open() starts the game again and clears the trace, so the count below belongs to
  // this run alone.
  open({}, [] { glorp::storeSettings("isMusicOn", true); });
  g.runMs(300);
  EXPECT_EQ(g.count("sound music_theme"), 1);
  // Already playing: going back and forth does not start it again.
  tap(93, 55);
  g.runMs(200);
  g.engine->scenes().gotoScene("achievementmenu");
  g.runMs(200);
  EXPECT_EQ(g.count("sound music_theme"), 1);
}

TEST_F(AchievementMenu, OnIPhoneTheGameNetworkButtonOpensTheViewSignedInOrNot) {
  open({.platform = "iPhone OS", .model = "iPhone"});
  auto* button = imageAt("menus/gamecenter_btn.png", 170, 0);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->effectiveAlpha(), 1);

  // Drops the requests made while starting and opening, leaving just those the tap causes.
  g.network->clearRequests();
  tap(230, 60);
  EXPECT_EQ(networkRequests(), (std::vector<std::string>{"init", "showAchievements"}));
  // The first request is the "init", so it is the one that must name the provider.
  EXPECT_EQ(g.network->requests().front().params.value("provider", ""), "gamecenter");

  // Signed in (the sign-in loads the achievements): the view alone.
  ASSERT_TRUE(g.network->fireSignIn());
  g.engine->runtime().runFrame();
  g.network->clearRequests();
  tap(230, 60);
  // No second "init": after the sign-in the button goes straight to the view.
  EXPECT_EQ(networkRequests(), std::vector<std::string>{"showAchievements"});
}

TEST_F(AchievementMenu, ThePagePictureFollowsTheDevice) {
  // The content is 960 wide, so a 1136 window leaves (1136 - 960) / 2 = 88 on each side. The left
  // border starts at -88 and the right one at 960.
  open({.windowWidth = 1136, .windowHeight = 640});
  EXPECT_NE(imageAt("menus/achievements_page.png", 0, 0), nullptr);
  EXPECT_NE(imageAt("menus/achievements_page_left_border.png", -88, 0), nullptr);
  EXPECT_NE(imageAt("menus/achievements_page_right_border.png", 960, 0), nullptr);

  open({.model = "iPad", .windowWidth = 1024, .windowHeight = 768});
  // The iPad page begins at the top of the screen, not of the content, so its y is asked from the
  // stage.
  const double top = g.engine->stage().screenOriginY();
  EXPECT_NE(imageAt("menus/achievements_page_ipad.png", 0, top), nullptr);
  EXPECT_EQ(imageAt("menus/achievements_page_left_border.png", -88, 0), nullptr);
}

TEST_F(AchievementMenu, AndroidCentresTheTextBoxesNotTheTexts) {
  // The Android places are the centres of 292 x 60 and 512 x 60 boxes: a
  // one-line text starts at its box's top, not half its own height above
  // the place, so it sits as high over its bar as on the other platforms.
  open({.platform = "Android"});
  auto* name = text("achievementName2");
  auto* description = text("achievementDescription2");
  ASSERT_TRUE(name && description);
  EXPECT_EQ(description->font, "DISTROB");
  platform::Bounds n = name->contentBounds(), d = description->contentBounds();
  // 146 and 256 are half the box widths 292 and 512, 30 is half the height 60, and 142 is two row
  // steps of 71. The name's box thus starts at (102, 220) and the description's at (399, 228).
  EXPECT_DOUBLE_EQ(n.xMin, 248 - 146);
  EXPECT_DOUBLE_EQ(n.yMin, 108 + 142 - 30);
  EXPECT_DOUBLE_EQ(d.xMin, 655 - 256);
  EXPECT_DOUBLE_EQ(d.yMin, 116 + 142 - 30);
  // The description's bar of row 2 starts at y 209: the text stays in its upper part.
  EXPECT_LT(d.yMin - 209, 66 - (d.yMax - d.yMin));
}

}  // namespace
