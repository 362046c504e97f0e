// The census on fixture levels: the kinds, creatures and families each one
// uses, the properties the game does not read, and what no level uses.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/System.h"
#include "tools/census/Census.h"

namespace glorp::census {
namespace {

// Runs the census on one fixture level at a time and checks both the structured result and the
// report text built from a list of results. Paths are given relative to the fixtures folder, and
// each level is read together with the default resource root. The first test compares counts and
// family names, the second creature order and unread property names, and the third reports on a
// readable and an unreadable level together.
std::filesystem::path fixture(const std::string& path) { return std::filesystem::path(GLORP_TEST_FIXTURES) / path; }

LevelCensus of(const std::string& path) {
  return censusOf(fixture(path), platform::System::defaultResourceRoot(nullptr));
}

TEST(Census, CountsWhatEachLevelUses) {
  struct Case {
    const char* file;
    std::map<std::string, int> kinds;             // at least these
    std::vector<std::string> uses, doesNotUse;
  } cases[] = {
      {"level/zones.tmx",
       {{"ForceZone", 2}, {"AIZone", 3}, {"EndZone", 1}, {"ButtonZone", 1}, {"Button", 1}},
       {"force zone pushing up", "force zone pushing right", "force zone for one heading sector", "poison",
        "AI up command", "AI walk command", "Button removes tiles", "zone starting switched off"},
       {"force zone pushing down", "force zone pushing left", "AI jump command"}},
      {"level/break_bodies.tmx",
       {{"Block", 6}, {"Orb", 3}, {"PolygonStart", 1}, {"PolygonPoint", 2}},
       {"balloon", "cage", "spawned cake", "explosive", "poppable", "hit points, 25 break points",
        "Button rotates it", "Button explodes it", "polygon", "watched while moving"},
       {"weld", "coins"}},
      {"level/joint_showcase.tmx",
       {{"Weld", 1}, {"Cord", 4}, {"AIRail", 1}},
       {"weld", "cord", "metal cord", "fuse", "cord picture", "AI rail"},
       {"balloon"}},
      {"level/display_showcase.tmx",
       {{"AIObject", 2}, {"Sprite", 4}, {"Text", 2}, {"Coin", 3}},
       {"gobbler", "movable block", "Button shows a sprite", "Button hides a sprite", "shown only while aiming",
        "chocolate cakes", "texts", "colour gradient"},
       {"spear thrower", "pink cakes"}},
      {"census/misspelt.tmx",
       {{"Block", 1}, {"ForceZone", 1}, {"Player", 1}, {"Cake", 1}},
       {"force zone pushing down", "pink cakes", "star scores"},
       {"hit points", "force zone pushing right"}},
  };
  for (const Case& c : cases) {
    LevelCensus census = of(c.file);
    // A fatal check leaves the whole test, so the cases after a level with an error do not run.
    ASSERT_EQ(census.error, "") << c.file;
    // Kinds missing from the case go unchecked, but a listed count is exact: zones.tmx must give 3
    // for "AIZone", neither 2 nor 4.
    for (const auto& [kind, n] : c.kinds) EXPECT_EQ(census.kinds[kind], n) << c.file << ": " << kind;
    for (const auto& f : c.uses) EXPECT_TRUE(census.families.count(f)) << c.file << " uses " << f;
    for (const auto& f : c.doesNotUse) EXPECT_FALSE(census.families.count(f)) << c.file << " does not use " << f;
  }
}

TEST(Census, NamesCreaturesInSlotOrderAndPropertiesTheGameDoesNotRead) {
  LevelCensus two = of("solve/two_cakes.tmx");
  EXPECT_EQ(two.creatures, (std::vector<std::string>{"OLLY", "TORK"}));
  EXPECT_TRUE(two.unknown.empty());

  // A misspelt property is listed as kind, dot, name, and is not taken for the one it resembles:
  // the first test expects this same file to have no "hit points" and a force zone that pushes
  // down, not right.
  LevelCensus misspelt = of("census/misspelt.tmx");
  EXPECT_EQ(misspelt.unknown, (std::set<std::string>{"Block.hitPoint", "ForceZone.forceAngel"}));
  EXPECT_NE(censusText({misspelt}).find("properties the game does not read: Block.hitPoint, ForceZone.forceAngel"),
            std::string::npos);
}

TEST(Census, SaysWhatNoLevelUsesAndWhichFileCannotBeRead) {
  const std::string text = censusText({of("level/joint_showcase.tmx"), of("level/not_xml.tmx")});
  EXPECT_NE(text.find("not_xml.tmx\n  cannot be read"), std::string::npos) << text;
  const size_t unused = text.find("No level uses these object kinds: ");
  ASSERT_NE(unused, std::string::npos) << text;
  // Cuts out the one line that starts at the heading, because "Weld" may well appear elsewhere in
  // the report. Without a closing newline the length is merely too large, and substr stops at the
  // end of the text.
  const std::string kinds = text.substr(unused, text.find('\n', unused) - unused);
  EXPECT_NE(kinds.find("ForceZone"), std::string::npos) << kinds;
  EXPECT_EQ(kinds.find("Weld"), std::string::npos) << kinds;
  EXPECT_NE(text.find("Zones: "), std::string::npos) << text;
}

}  // namespace
}  // namespace glorp::census
