// A level file may hold only so much: past each cap the level stops with its
// catalogue message before the world gets the bodies; at the caps, with
// everything piled on one point, the level builds and plays.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "level/build/LevelCaps.h"
#include "level/errors/LevelErrors.h"
#include "tests/level/level_harness.h"

namespace glorp::test {
namespace {

using level::kLevelCaps;

// A playable map of cols x rows 64-px cells: two creatures and a cake, then
// `objects` (piled at 640x400 unless they say otherwise) and `layers`.
std::string levelXml(const std::string& objects, int cols = 30, int rows = 12, const std::string& layers = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.2\" orientation=\"orthogonal\" width=\"" +
         std::to_string(cols) + "\" height=\"" + std::to_string(rows) +
         "\" tilewidth=\"64\" tileheight=\"64\"><properties><property name=\"twoStarScore\" value=\"100\"/>"
         "<property name=\"threeStarScore\" value=\"200\"/><property name=\"glorp1\" value=\"OLLY\"/>"
         "<property name=\"glorp2\" value=\"OLLY\"/><property name=\"cakeSprite\" value=\"cake_pink\"/></properties>"
         "<tileset firstgid=\"1\" source=\"grassy_fields.tsx\"/>" +
         layers +
         "<objectgroup name=\"Physics\"><object name=\"Player1\" type=\"PlayerStart\" x=\"200\" y=\"600\"/>"
         "<object name=\"Player2\" type=\"PlayerStart\" x=\"120\" y=\"600\"/>"
         "<object type=\"Cake\" x=\"800\" y=\"560\"/>" +
         objects + "</objectgroup></map>\n";
}

std::string repeat(size_t n, const std::function<std::string(size_t)>& one) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += one(i);
  return out;
}

std::string coin(size_t) { return "<object type=\"Coin\" x=\"640\" y=\"400\"/>"; }
std::string block(size_t) {
  return "<object type=\"Block\" x=\"600\" y=\"380\" width=\"80\" height=\"40\"><properties>"
         "<property name=\"spriteFile\" value=\"crate\"/></properties></object>";
}
// An outline body of n points around (640, 400).
std::string outline(size_t n) {
  std::string points;
  for (size_t i = 0; i < n; ++i) {
    const double a = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(n);
    points += (i ? " " : "") + std::to_string(40 * std::cos(a)) + "," + std::to_string(40 * std::sin(a));
  }
  return "<object type=\"Body\" x=\"640\" y=\"400\"><properties><property name=\"bodyType\" value=\"static\"/>"
         "</properties><polygon points=\"" + points + "\"/></object>";
}
// n cords, each with its two ends on the same two blocks: three joints a cord.
std::string cords(size_t n) {
  std::string out =
      "<object type=\"Block\" x=\"400\" y=\"100\" width=\"200\" height=\"40\"><properties><property name=\"spriteFile\" "
      "value=\"crate\"/><property name=\"static\" value=\"\"/></properties></object>"
      "<object type=\"Block\" x=\"470\" y=\"300\" width=\"60\" height=\"60\"><properties><property "
      "name=\"spriteFile\" value=\"crate\"/></properties></object>";
  for (size_t i = 0; i < n; ++i) {
    const std::string name = "rope" + std::to_string(i);
    for (const char* y : {"120", "330"})
      out += "<object type=\"Cord\" x=\"500\" y=\"" + std::string(y) +
             "\"><point/><properties><property name=\"cordName\" value=\"" + name + "\"/></properties></object>";
  }
  return out;
}
// A layer of cols x rows cells, every one a tile with a body.
std::string solidLayer(int cols, int rows) {
  std::string csv;
  for (int i = 0; i < cols * rows; ++i) csv += i ? ",1" : "1";
  return "<layer name=\"Ground\" width=\"" + std::to_string(cols) + "\" height=\"" + std::to_string(rows) +
         "\"><data encoding=\"csv\">" + csv + "</data></layer>";
}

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

constexpr size_t kFixed = 3;  // the creatures' starts and the cake

TEST_F(LevelCapsTest, PastACapTheLevelStopsWithItsMessage) {
  struct Case {
    const char* what;
    std::string xml;
    std::string type;
    platform::Value a, b;
  };
  const int cols = 100, rows = 41;  // 4100 cells, each a body
  const Case cases[] = {
      {"one object too many", levelXml(repeat(kLevelCaps.physicsObjects - kFixed + 1, coin)), "too_many_objects",
       platform::Value(401), platform::Value(400)},
      {"an outline of 129 points", levelXml(outline(129)), "too_many_outline_points", platform::Value("640x400"),
       platform::Value(129)},
      {"4100 tile bodies", levelXml("", cols, rows, solidLayer(cols, rows)), "too_many_bodies", platform::Value(4100),
       platform::Value(4000)},
      {"67 cords", levelXml(cords(67)), "too_many_joints", platform::Value(201), platform::Value(200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openText(c.xml);
    h.runMs(1600);
    EXPECT_EQ(h.errorPage(), level::levelErrorMessage(c.type, c.a, c.b));
  }
}

// Everything at once, at every cap: the Physics layer full (coins, blocks and
// an outline of the most points, all on one point), the tile bodies making up
// the rest of the bodies. It builds and plays; its frame time is measured by
// the level-caps benchmark.
TEST_F(LevelCapsTest, ALevelAtTheCapsBuildsAndPlays) {
  const size_t blocks = 100;
  const size_t coins = kLevelCaps.physicsObjects - kFixed - blocks - 1;
  const int cols = 60, rows = 12;  // one row of 60 ground bodies
  std::string objects = repeat(coins, coin) + repeat(blocks, block) + outline(kLevelCaps.outlineVertices);
  std::string ground = "<layer name=\"Ground\" width=\"60\" height=\"12\"><data encoding=\"csv\">";
  for (int i = 0; i < cols * rows; ++i) ground += std::string(i ? "," : "") + (i >= cols * (rows - 1) ? "1" : "0");
  ground += "</data></layer>";
  openText(levelXml(objects, cols, rows, ground));
  h.runMs(100);
  ASSERT_EQ(h.sceneName(), "level") << h.errorPage();
  ASSERT_NE(h.record(), nullptr);
  EXPECT_FALSE(h.record()->errorReported());
  h.runMs(2000);
  EXPECT_EQ(h.sceneName(), "level");
}

}  // namespace
}  // namespace glorp::test
