// The creature bios: paging both ways with wrap-around, the back area, the
// quiet top band and sound off.

#include <gtest/gtest.h>

#include "tests/screens/store_fixture.h"

using glorp::screens::BioMenuScene;
using glorp::screens::stepBio;

namespace {

class BioMenu : public glorp::test::MenuScreenTest {
 protected:
  // Joins the paths of all bio pictures, leaving out head, foot and border parts. With one bio on
  // screen this is its path; if an old one stayed beside the new one, the joined string would
  // match no expected value.
  std::string shown() {
    std::string out;
    for (auto& im : images())
      if (im.rfind("menus/bio_", 0) == 0 && im.find("head") == std::string::npos &&
          im.find("foot") == std::string::npos && im.find("border") == std::string::npos)
        out += im;
    return out;
  }
};

TEST(BioStep, WrapsAtBothEnds) {
  struct Case {
    // The bios are numbered from 1 to 20, so a step back from 1 gives 20 and a step on from 20
    // gives 1, never 0 or 21.
    int index, step, want;
  } cases[] = {{1, -1, 20}, {20, 1, 1}, {1, 1, 2}, {20, -1, 19}, {7, -1, 6}};
  for (auto c : cases) EXPECT_EQ(stepBio(c.index, c.step), c.want) << c.index << " " << c.step;
}

TEST_F(BioMenu, PagesBothWaysAndWraps) {
  open("biomenu");
  EXPECT_EQ(g.count("event enter_biomenu"), 1);
  EXPECT_EQ(shown(), "menus/bio_olly.png");
  // The first bio is showing, so a step back wraps to the last one.
  tapAt(200, 400);  // left half
  EXPECT_EQ(shown(), "menus/bio_stench.png");
  tapAt(700, 400);
  EXPECT_EQ(shown(), "menus/bio_olly.png");
  tapAt(700, 400);
  EXPECT_EQ(shown(), "menus/bio_jozet.png");
  // Twenty steps forward are one full round, which ends on the bio it began with.
  for (int i = 0; i < 20; ++i) tapAt(700, 400);
  EXPECT_EQ(shown(), "menus/bio_jozet.png");
  // Three single taps and the twenty of the loop, one sound each.
  EXPECT_EQ(g.count("sound tapsound"), 23);
}

TEST_F(BioMenu, TopBandOutsideTheBackAreaDoesNothingAndBackLeaves) {
  open("biomenu");
  tapAt(700, 400);
  g.trace.clear();
  tapAt(500, 60);
  EXPECT_EQ(shown(), "menus/bio_jozet.png");
  EXPECT_EQ(g.count("sound tapsound"), 0);
  ASSERT_TRUE(tap("BackButton"));
  g.runMs(600);
  EXPECT_EQ(g.engine->scenes().currentName(), "mainmenu");
  // A new visit starts at the first bio.
  g.engine->scenes().gotoScene("biomenu");
  g.runMs(100);
  EXPECT_EQ(shown(), "menus/bio_olly.png");
}

TEST_F(BioMenu, SoundOffIsSilent) {
  open("biomenu", [] { glorp::storeSettings("isSoundOn", false); });
  tapAt(200, 400);
  tapAt(700, 400);
  ASSERT_TRUE(tap("BackButton"));
  // Any trace line that starts with "sound " fails, so this covers every sound and not only the
  // one for taps.
  for (auto& t : g.trace) EXPECT_NE(t.rfind("sound ", 0), 0u) << t;
}

TEST_F(BioMenu, BordersBesideAWideWindowAndIpadPictures) {
  open("biomenu", {}, {.windowWidth = 1136, .windowHeight = 640});
  EXPECT_TRUE(hasImage("menus/bio_left_border.png"));
  EXPECT_TRUE(hasImage("menus/bio_right_border.png"));
  open("biomenu", {}, {.model = "iPad"});
  EXPECT_TRUE(hasImage("menus/bio_head_ipad.png"));
  EXPECT_TRUE(hasImage("menus/bio_foot_ipad.png"));
  EXPECT_FALSE(hasImage("menus/bio_left_border.png"));
}

}  // namespace
