// The level vocabulary: every property name the build reads, on every
// fixture level and every built-in level, is in the table; and a property's
// value picks its family.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "level/build/LevelVocabulary.h"
#include "platform/system/System.h"
#include "tests/level/level_harness.h"
#include "tilemap/PropertyReads.h"

namespace glorp::test {
namespace {

// Listens to property reads while real levels are built and run, so a property newly read by the
// build fails here until the table lists it.
TEST(LevelVocabulary, ListsEveryPropertyNameTheBuildReads) {
  std::map<std::string, std::string> missing;  // name to a level that read it
  std::string current;
  // The watcher captures this test's locals by reference. It sees the value of current at the
  // moment of the read, so each loop sets current before opening its level.
  tilemap::setPropertyReadWatcher([&](std::string_view n) {
    // emplace leaves an existing entry alone, so each name stays paired with the first level that
    // read it, however many follow.
    if (!level::isEditorAttribute(n) && !level::vocabularyKnows(n)) missing.emplace(std::string(n), current);
  });
  int levels = 0;
  for (const char* folder : {"level", "solve"}) {
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(GLORP_TEST_FIXTURES) / folder)) {
      if (e.path().extension() != ".tmx") continue;
      current = e.path().filename().string();
      LevelHarness h;
      h.openFile(e.path());
      // Runs the level briefly after opening it, so that reads made in its first frames are
      // watched as well as those made while it loads.
      h.runMs(100);
      ++levels;
    }
  }
  const auto resources = platform::System::defaultResourceRoot(nullptr);
  for (const auto& e : std::filesystem::directory_iterator(resources / "levelobjects")) {
    const std::string name = e.path().stem().string();
    int world = 0, number = 0;
    // Both numbers must convert for the file to count as a level: "W1L6" gives world 1 and number
    // 6, while a name of another form is skipped.
    if (std::sscanf(name.c_str(), "W%dL%d", &world, &number) != 2) continue;
    current = e.path().filename().string();
    LevelHarness h;
    h.openBuiltIn(world, number);
    h.runMs(100);
    ++levels;
  }
  // Removed before the assertion below, which returns from the test when it fails and would leave
  // the watcher pointing at dead locals.
  tilemap::setPropertyReadWatcher(nullptr);
  // If no level file were found, nothing would be missing and the test would pass without having
  // checked anything.
  ASSERT_GT(levels, 0);
  for (const auto& [name, where] : missing)
    ADD_FAILURE() << "the build reads \"" << name << "\" (first in " << where
                  << "), which the level vocabulary does not list";
}

// The rows cover exact values, number ranges and fallbacks. For example, "180.0" counts as 180,
// and "lots", which is no number, gives plain "hit points" without a score.
TEST(LevelVocabulary, AValuePicksItsFamily) {
  struct Case {
    const char* kind;
    const char* property;
    const char* value;
    const char* family;  // empty: the vocabulary does not know it
  } cases[] = {
      {"ForceZone", "forceAngle", "0", "force zone pushing up"},
      {"ForceZone", "forceAngle", "90", "force zone pushing right"},
      {"ForceZone", "forceAngle", "180.0", "force zone pushing down"},
      {"ForceZone", "forceAngle", "270", "force zone pushing left"},
      {"ForceZone", "forceAngle", "45", "force zone pushing on a slant"},
      {"Block", "density", "-2", "balloon"},
      {"Block", "density", "0.5", "density"},
      {"Orb", "hitPoints", "3", "hit points, 25 break points"},
      {"Orb", "hitPoints", "4", "hit points, 50 break points"},
      {"PolygonStart", "hitPoints", "9", "hit points, 50 break points"},
      {"Block", "hitPoints", "10", "hit points, 100 break points"},
      {"Block", "hitPoints", "lots", "hit points"},
      {"Block", "spriteFile", "cage", "cage"},
      {"Block", "spriteFile", "crate", "body"},
      {"AIObject", "spriteSet", "gobbler", "gobbler"},
      {"AIObject", "spriteSet", "ORANGE_YELLOW_BLOCK", "movable block"},
      {"map", "glorp3", "flip", "creature slots"},
      {"map", "glorpx", "flip", ""},
      {"map", "cakeSprite", "cake_green", "green cakes"},
      {"map", "skyGradientDirection", "right", "sky left to right"},
      {"Sprite", "showWhen", "preview", "shown only while aiming"},
      {"Sprite", "showWhen", "later", "sprite"},
      {"Block", "hitPoint", "3", ""},
      {"Coin", "spriteFile", "x", ""},
  };
  for (const Case& c : cases) {
    auto entries = level::vocabularyFor(c.kind, c.property, c.value);
    // A lookup may answer several entries. Gathering their families in a set lets entries of one
    // family count once, while a second family, or no entry at all, fails the comparison.
    std::set<std::string> families;
    for (const auto* e : entries) families.insert(std::string(e->family));
    if (*c.family) {
      EXPECT_EQ(families, std::set<std::string>{c.family}) << c.kind << "." << c.property << " = " << c.value;
    } else {
      EXPECT_TRUE(families.empty()) << c.kind << "." << c.property << " = " << c.value;
    }
  }
}

}  // namespace
}  // namespace glorp::test
