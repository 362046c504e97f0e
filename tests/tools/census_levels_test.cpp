// The census of the built-in levels: every family of the level vocabulary is
// used by some built-in level, unless the vocabulary leaves it unused with a
// reason, and every built-in level has a recorded winning solution.

#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
}  // namespace glorp::census
