// The census of the built-in levels: every family of the level vocabulary is
// used by some built-in level, unless the vocabulary leaves it unused with a
// reason, and every built-in level has a recorded winning solution. Also what
// a player must be able to see: the laboratory's poison lasers.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "level/build/LevelVocabulary.h"
#include "platform/system/System.h"
#include "tools/census/Census.h"

namespace glorp::census {
namespace {

struct BuiltInCensus {
  std::vector<LevelCensus> levels;
  std::set<std::string> used;
};

BuiltInCensus builtInCensus() {
  BuiltInCensus c;
  const auto root = platform::System::defaultResourceRoot(nullptr);
  for (const auto& file : builtInLevels(root)) {
    c.levels.push_back(censusOf(file, root));
    for (const auto& f : c.levels.back().families) c.used.insert(f);
  }
  return c;
}

TEST(BuiltInLevelCensus, EveryFamilyIsUsedOrLeftUnusedWithAReason) {
  const BuiltInCensus c = builtInCensus();
  ASSERT_FALSE(c.levels.empty()) << "no built-in level found in the resource root";
  for (const auto& l : c.levels) EXPECT_EQ(l.error, "") << l.name;

  std::set<std::string> leftUnused;
  for (const auto& u : level::familiesLeftUnused()) {
    EXPECT_FALSE(u.reason.empty()) << u.family << " is left unused without a reason";
    leftUnused.insert(std::string(u.family));
    EXPECT_FALSE(c.used.count(std::string(u.family))) << u.family << " is marked unused but a level uses it";
  }
  std::set<std::string> missing;
  for (const auto& e : level::levelVocabulary()) {
    std::string family(e.family);
    if (!c.used.count(family) && !leftUnused.count(family)) missing.insert(family);
  }
  std::string list;
  for (const auto& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "no built-in level uses:" << list;
}

TEST(BuiltInLevelCensus, EveryBuiltInLevelHasAWinningSolution) {
  const auto root = platform::System::defaultResourceRoot(nullptr);
  const auto levels = builtInLevels(root);
  ASSERT_FALSE(levels.empty());
  for (const auto& file : levels) {
    const auto script = std::filesystem::path(GLORP_SOLUTIONS_DIR) / (file.stem().string() + ".script");
    EXPECT_TRUE(std::filesystem::exists(script)) << file.filename() << " has no solution " << script;
  }
}

using Rect = std::array<double, 4>;  // x, y, width, height

// An object's property value as written ("" when it has none).
std::string propertyOf(const pugi::xml_node& object, const char* name) {
  return object.child("properties").find_child_by_attribute("property", "name", name).attribute("value").value();
}

int countOf(const std::map<Rect, int>& rects, const Rect& r) {
  auto it = rects.find(r);
  return it == rects.end() ? 0 : it->second;
}

// A poison area of the laboratory is a laser, and nothing in the level shows
// it but its picture: every one needs the laser picture over exactly its
// rectangle. A laser picture anywhere else would show a danger that is not there.
TEST(BuiltInLevelCensus, EveryLaboratoryPoisonAreaShowsItsLaser) {
  const auto root = platform::System::defaultResourceRoot(nullptr);
  const auto levels = builtInLevels(root);
  ASSERT_FALSE(levels.empty());
  int lasers = 0;
  for (const auto& file : levels) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str())) << file;
    const pugi::xml_node map = doc.child("map");
    const bool laboratory = std::string(map.child("tileset").attribute("source").value()) == "laboratory.tsx";
    std::map<Rect, int> poison, pictures;
    for (const pugi::xml_node group : map.children("objectgroup")) {
      for (const pugi::xml_node o : group.children("object")) {
        const Rect r{o.attribute("x").as_double(), o.attribute("y").as_double(), o.attribute("width").as_double(),
                     o.attribute("height").as_double()};
        const std::string type = o.attribute("type").value();
        if (type == "EndZone" && propertyOf(o, "isPoison") == "true") ++poison[r];
        if (type == "Sprite" && propertyOf(o, "resizeableFile") == "laser") ++pictures[r];
      }
    }
    for (const auto& [r, n] : pictures)
      EXPECT_LE(n, countOf(poison, r)) << file.filename() << ": a laser picture at " << r[0] << "," << r[1]
                                       << " lies on no poison area of its size";
    if (!laboratory) continue;
    for (const auto& [r, n] : poison) {
      EXPECT_EQ(countOf(pictures, r), n) << file.filename() << ": the poison area at " << r[0] << "," << r[1] << " ("
                                         << r[2] << " x " << r[3] << ") has no laser picture over it";
      lasers += n;
    }
  }
  EXPECT_GT(lasers, 0) << "no laboratory level has a laser: the check saw nothing";
}

}  // namespace
}  // namespace glorp::census
