// The settings defaults, the upgrade of an older box and the reset of scores.

#include <gtest/gtest.h>

#include "app/Config.h"
#include "app/Settings.h"
#include "game_fixture.h"

using glorp::test::GameFixture;
using platform::StorageBox;
using platform::Value;

namespace {

// Checks which stored versions lead to an upgrade, what the settings box holds after initialising,
// and what a reset of scores takes away. The helpers build whole boxes, the defaults for a number
// of coins with other items laid over them, and the tests compare the full saved contents, so a
// key left behind fails as surely as a lost one. Where the network matters, its recorded requests
// are checked as well.
StorageBox::Items defaults(int coins) {
  return {{"version", 3},         {"isMusicOn", true},     {"isSoundOn", true},        {"currentWorld", 1},
          {"worlds", 5},          {"inventory_coin", coins}, {"inventory_slice", 5},   {"inventory_magnet", 5},
          {"inventory_bomb", 5},  {"inventory_smash", 5},  {"inventory_redo", 0}};
}

// Items of over win: defaults(0) with a balance of 750 laid over it has the same eleven keys but
// 750 coins. base is a copy, so sets shared by several cases stay unchanged.
StorageBox::Items with(StorageBox::Items base, const StorageBox::Items& over) {
  for (auto& [k, v] : over) base.insert_or_assign(k, v);
  return base;
}

// Only the number 3 counts as current, be it 3 or 3.0. A text, a fraction, a missing value and
// even the higher 4 ask for the upgrade.
TEST(Config, WhenTheUpgradeRuns) {
  const std::vector<std::pair<Value, bool>> cases = {
      {Value(), true}, {Value(2), true},   {Value(3), false}, {Value(3.0), false},
      {Value("3"), true}, {Value(true), true}, {Value(3.5), true}, {Value(4), true},
  };
  for (auto& [stored, upgrade] : cases) EXPECT_EQ(glorp::needsUpgrade(stored), upgrade) << stored.dump();
}

struct UpgradeCase {
  const char* name;
  const char* platform;
  StorageBox::Items stored;
  StorageBox::Items expected;
};

TEST(Config, InitConfigTable) {
  // What an upgrade carries over: open worlds, coins, scores, objectives, achievements and their
  // counts, owned items and chosen sprites.
  const StorageBox::Items progress = {
      {"worlds", 3},
      {"inventory_coin", 750},
      {"world_2_4_score", 12000},
      {"world_2_4_A_objective", true},
      {"world_0_17_score", 300},
      {"achievement_float", true},
      {"achievement_count_cords_over_time", 7},
      {"inventory_OLLY_HAT", true},
      {"sprite_OLLY", "OLLY_HAT"},
  };
  // What an upgrade leaves behind. Keys that have a default go back to it, so isMusicOn is true
  // again and currentWorld is 1; the others vanish.
  const StorageBox::Items dropped = {
      {"isMusicOn", false},
      {"currentWorld", 4},
      {"world_0_17_map", "com.glorp.toss.W0L17.tmx"},
      {"world_0_17_name", "Level"},
      {"world_0_17_hash", "abc"},
      {"count_nagged", 2},
      {"userInfo", Value{{"pid", "p"}, {"ssotoken", "s"}}},
      {"show_debug_text", true},
      {"username", "u"},
      {"password", "p"},
      {"tempStoreID", "t"},
  };
  // Progress is kept only if some version is stored, though it needn't be a number: "two" keeps
  // it, while none at all leaves bare defaults. A kept balance replaces the platform's starting
  // coins and isn't added to them, so Android ends with 750, not 20750.
  const std::vector<UpgradeCase> cases = {
      {"fresh start", "Linux", {}, defaults(0)},
      {"fresh start on Android", "Android", {}, defaults(20000)},
      {"fresh start on Win", "Win", {}, defaults(0)},
      {"fresh start on iPhone OS", "iPhone OS", {}, defaults(0)},
      {"version 2 keeps progress", "Linux", with(with(progress, dropped), {{"version", 2}}), with(defaults(0), progress)},
      {"a kept balance replaces Android's grant", "Android", {{"version", 1}, {"inventory_coin", 750}},
       with(defaults(20000), {{"inventory_coin", 750}})},
      {"a version that is not a number still keeps progress", "Linux", with(progress, {{"version", "two"}}),
       with(defaults(0), progress)},
      {"no version keeps nothing", "Linux", with(progress, dropped), defaults(0)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture g;
    g.start({.platform = c.platform});
    // Cleared after the start, so that the box holds nothing but the case's own items.
    glorp::clearSettings();
    for (auto& [k, v] : c.stored) glorp::storeSettings(k, v);
    // Forgets what was traced during the preparation; the single save counted below is then
    // initConfig's own.
    g.trace.clear();
    glorp::initConfig();
    EXPECT_EQ(g.count("save"), 1);
    EXPECT_EQ(g.services->settings().savedItems(), c.expected);
  }
}

TEST(Config, DefaultNumbersAreWholeNumbers) {
  for (auto& [key, value] : glorp::settingsDefaults("Linux")) {
    // A default written as 5.0 would still be a number but not an integer, and this check would
    // catch it.
    if (value.is_number()) {
      EXPECT_TRUE(value.is_number_integer()) << key;
    }
  }
  EXPECT_EQ(glorp::settingsDefaults("Linux").size(), 11u);
  EXPECT_EQ(glorp::getAppVersion(), 3);
}

// The reset is narrower than an upgrade: level maps and userInfo, which an upgrade drops, stay
// here.
TEST(Config, ResetRemovesScoresStarsAndAchievementsOnly) {
  GameFixture g;
  g.start();
  glorp::initConfig();
  const StorageBox::Items kept = {
      {"worlds", 4}, {"inventory_coin", 900}, {"sprite_TORK", "TORK_CAPE"}, {"inventory_TORK_CAPE", true},
      {"world_0_17_map", "com.glorp.toss.W0L17.tmx"}, {"userInfo", Value{{"pid", "p"}, {"ssotoken", "s"}}},
  };
  const StorageBox::Items removed = {
      {"world_1_1_A_objective", true}, {"world_1_1_B_objective", true}, {"world_1_1_score", 5000},
      {"world_0_17_score", 10},        {"achievement_float", true},     {"achievement_count_cords_over_time", 3},
  };
  for (auto& [k, v] : kept) glorp::storeSettings(k, v);
  for (auto& [k, v] : removed) glorp::storeSettings(k, v);
  glorp::resetScoresAndLevelsCleared();
  EXPECT_EQ(g.services->settings().savedItems(), with(defaults(0), kept));
  g.runMs(100);
  EXPECT_TRUE(g.network->requests().empty());  // not signed in: nothing sent
}

TEST(Config, ResetAlsoResetsTheNetworkWhenSignedIn) {
  GameFixture g;
  g.start({.platform = "iPhone OS"});
  ASSERT_TRUE(g.network->fireSignIn());
  g.runMs(100);
  ASSERT_TRUE(glorp::isLoggedIntoGameCenter());
  // Without this the requests of the sign-in would be counted together with the reset's.
  g.network->clearRequests();
  glorp::resetScoresAndLevelsCleared();
  ASSERT_EQ(g.network->requests().size(), 1u);
  EXPECT_EQ(g.network->requests()[0].name, "resetAchievements");
  // Unlike the reset sent by the sync, this one goes out without a listener.
  EXPECT_FALSE(g.network->requests()[0].hasListener);
}

}  // namespace
