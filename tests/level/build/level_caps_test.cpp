// A level file may hold only so much: past each cap the level stops with its
// catalogue message before it plays; at every cap at once, with the most
// overlapping shapes piled on one point, the level builds and plays.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "level/build/LevelCaps.h"
#include "level/errors/LevelErrors.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/level/caps_fixture.h"
#include "tests/level/level_harness.h"

namespace glorp::test {
namespace {

using level::kLevelCaps;
using namespace caps;

class LevelCapsTest : public ::testing::Test {
 protected:
  // Writes the text as the community level and opens it.
  void openText(const std::string& xml) {
    const std::string file = "com.glorp.toss.W0L" + std::to_string(LevelHarness::kCommunityId) + ".tmx";
    std::ofstream(h.game.docs.path() / file, std::ios::binary) << xml;
    // The tile set comes from the resource root, as for any community level.
    storeSettings("world_0_" + std::to_string(LevelHarness::kCommunityId) + "_map", platform::Value(file));
    setFlag("currentWorld", platform::Value(0));
    setFlag("currentLevel", platform::Value(LevelHarness::kCommunityId));
    h.open();
  }
  LevelHarness h;
};

constexpr size_t kFixed = kFixedObjects;

TEST_F(LevelCapsTest, PastACapTheLevelStopsWithItsMessage) {
  struct Case {
    const char* what;
    std::string xml;
    std::string type;
    platform::Value a, b;
  };
  const int cols = 100, rows = 31;  // 3100 cells, each a body
  // Below the level's own objects, a static crate over 751 tiles that touch
  // nothing else.
  const int tileRows = kFirstGroundRow + spacedRows(120, 751);
  const std::string overTiles =
      "<object type=\"Block\" x=\"0\" y=\"" + std::to_string(64 * kFirstGroundRow - 20) + "\" width=\"7680\" "
      "height=\"" + std::to_string(64 * (tileRows - kFirstGroundRow) + 20) + "\"><properties><property "
      "name=\"spriteFile\" value=\"crate\"/><property name=\"static\" value=\"\"/></properties></object>";
  // Plain coloured Sprites a screen in size each, and one a hundredth of a screen.
  auto screenSprite = [](size_t) {
    return std::string("<object type=\"Sprite\" x=\"0\" y=\"0\" width=\"960\" height=\"640\"><properties>"
                       "<property name=\"color\" value=\"#7DE3FF\"/></properties></object>");
  };
  const std::string smallSprite =
      "<object type=\"Sprite\" x=\"0\" y=\"0\" width=\"96\" height=\"64\"><properties>"
      "<property name=\"color\" value=\"#3E8E3A\"/></properties></object>";
  const size_t screens = static_cast<size_t>(kLevelCaps.drawnScreens);
  // A text box a screen wide whose preview is a word and whose guide text
  // (4 000 characters, wrapped) is several screens tall.
  std::string guide;
  while (guide.size() < 4000) guide += "keep going ";
  const std::string tallGuide =
      "<object type=\"Text\" x=\"0\" y=\"0\" width=\"960\" height=\"40\"><properties>"
      "<property name=\"previewText\" value=\"Go\"/><property name=\"guideText\" value=\"" + guide +
      "\"/></properties></object>";
  const Case cases[] = {
      {"a text box with a tall guide text over sprites a few screens under the cap",
       levelXml(repeat(screens - 4, screenSprite) + tallGuide), "too_much_drawn_area",
       platform::Value(kLevelCaps.drawnScreens), platform::Value()},
      {"sprites over a hundredth of a screen more than the cap", levelXml(repeat(screens, screenSprite) + smallSprite),
       "too_much_drawn_area", platform::Value(kLevelCaps.drawnScreens), platform::Value()},
      {"1601 objects", levelXml(repeat(kLevelCaps.physicsObjects - kFixed + 1, coin)), "too_many_objects",
       platform::Value(1601), platform::Value(1600)},
      {"an outline of 129 points", levelXml(outline(129)), "too_many_outline_points", platform::Value("640x400"),
       platform::Value(129)},
      {"3100 tile bodies", levelXml("", cols, rows, groundLayer(cols, rows)), "too_many_bodies", platform::Value(3100),
       platform::Value(3000)},
      {"301 moving crates", levelXml(repeat(kLevelCaps.dynamicShapes + 1, block)), "too_many_dynamic_shapes",
       platform::Value(301), platform::Value(300)},
      {"76 moving outlines of four pieces each", levelXml(repeat(76, movingL)), "too_many_dynamic_shapes",
       platform::Value(304), platform::Value(300)},
      {"67 cords", levelXml(cords(67)), "too_many_joints", platform::Value(201), platform::Value(200)},
      {"one crate more on the pile at the caps", levelAtTheCaps(kCapsPiledCrates + 1), "too_many_overlaps",
       platform::Value(10000), platform::Value()},
      {"a crate over 751 tiles", levelXml(overTiles, 120, tileRows, spacedGroundLayer(120, tileRows, kFirstGroundRow, 751)),
       "too_many_overlaps_of_one_shape", platform::Value(751), platform::Value(750)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openText(c.xml);
    h.runMs(1600);
    EXPECT_EQ(h.errorPage(), level::levelErrorMessage(c.type, c.a, c.b));
  }
}

// Sprites covering exactly the screens a level may draw over (a sprite far
// larger than the screen counts one) build and play.
TEST_F(LevelCapsTest, SpritesOverTheMostScreensBuildAndPlay) {
  const std::string huge =
      "<object type=\"Sprite\" x=\"-2000\" y=\"-2000\" width=\"4000\" height=\"4000\"><properties>"
      "<property name=\"color\" value=\"#7DE3FF\"/></properties></object>";
  openText(levelXml(repeat(static_cast<size_t>(kLevelCaps.drawnScreens), [&](size_t) { return huge; })));
  h.runMs(100);
  ASSERT_EQ(h.sceneName(), "level") << h.errorPage();
  EXPECT_DOUBLE_EQ(level::drawnScreens(*h.record()), kLevelCaps.drawnScreens);
}

// Everything at once, at every cap: the Physics layer full, the most joints
// and moving shapes (cords, crates), as many of them piled on one point with
// an outline of the most points as the overlapping pairs allow (one crate
// more on the pile is refused, above), ground tiles making up the rest of the
// bodies. It builds and plays; its slowest frame and peak memory are
// measured by the level-caps benchmark.
TEST_F(LevelCapsTest, ALevelAtTheCapsBuildsAndPlays) {
  openText(levelAtTheCaps());
  h.runMs(100);
  ASSERT_EQ(h.sceneName(), "level") << h.errorPage();
  ASSERT_NE(h.record(), nullptr);
  EXPECT_FALSE(h.record()->errorReported());
  // At the caps, not below them.
  platform::PhysicsWorld& world = h.record()->physics;
  EXPECT_EQ(world.dynamicShapeCount(), kLevelCaps.dynamicShapes);
  EXPECT_EQ(static_cast<size_t>(world.bodyCount()), kLevelCaps.bodies);
  EXPECT_EQ(static_cast<size_t>(world.jointCount()), 3 * kCapsCords);
  h.runMs(2000);
  EXPECT_EQ(h.sceneName(), "level");
}

}  // namespace
}  // namespace glorp::test
