// The end screen on a hand-made level record: the results it stores when
// built (coins, best score, objectives) and its animation to the rest phase.

#include "app/Settings.h"
#include "level/play/EndScreen.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "tests/app/game_fixture.h"
#include "tests/level/record_fixture.h"
#include "tilemap/Map.h"

#include <gtest/gtest.h>

namespace glorp::level {
namespace {

// Fills in the level record by hand, so showEndScreenPanel and the animation run without a level
// being loaded or played.
class EndScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    level.owner = game.engine->runtime().newOwner();
    auto group = platform::Group::create();
    game.engine->stage().root().insert(group);
    level.gameGroup = group;
    level.worldNum = 1;
    level.levelNum = 1;
    // With one cake required, cakeCount alone decides the outcome in these tests: 1 is a win and 0
    // a loss.
    level.numCakesRequired = 1;
    level.twoStarScore = 1000;
    level.threeStarScore = 5000;
  }

  // Runs the animation a frame at a time until it rests (or gives up).
  std::vector<double> animate() {
    // Lists each phase once as it is entered, then the one it stopped in. The limit of 600 frames
    // turns an animation that never rests into a failed comparison instead of an endless loop.
    std::vector<double> phases;
    for (int i = 0; i < 600 && level.gamePhase != rules::phase::endComplete; ++i) {
      if (phases.empty() || phases.back() != level.gamePhase) phases.push_back(level.gamePhase);
      doEndScreenAnimationFrame(level);
      game.engine->runtime().runFrame();
    }
    phases.push_back(level.gamePhase);
    return phases;
  }

  // Empty when nothing is saved under the key, which lets a test tell "not stored" from a stored 0
  // or false.
  std::optional<platform::Value> saved(const std::string& key) { return game.services->settings().savedValue(key); }

  test::GameFixture game;
  // The record is made on the started game.
  bool started = (game.start(), true);
  // Members are built in the order they are declared, so the line above starts the game before
  // parts and level take its engine and services. Keep them in this order.
  test::RecordParts parts{*game.engine, *game.services};
  LevelScene level{*game.engine, *game.services, parts.zarn};
};

// The stored values follow from the setup: 10 + 3 = 13 coins, and 550 + 1000 for the unused
// creature = 1550 points. The 50 in breakScore is not added on top of score.
TEST_F(EndScreenTest, WonLevelStoresCoinsScoreAndObjectivesThenCountsUp) {
  storeSettings("inventory_coin", 10);
  saveSettings();
  level.cakeCount = 1;
  level.coinCount = 3;
  level.breakScore = 50;
  level.score = 550;
  level.glorpList = {"OLLY"};  // one creature not tossed: a bonus of 1000
  level.gamePhase = rules::phase::endSlideIn;
  showEndScreenPanel(level);

  ASSERT_TRUE(saved("inventory_coin"));
  EXPECT_EQ(*saved("inventory_coin"), 13);
  ASSERT_TRUE(saved("world_1_1_score"));
  EXPECT_EQ(*saved("world_1_1_score"), 1550);
  EXPECT_EQ(saved("world_1_1_A_objective").value_or(false), true);
  EXPECT_EQ(saved("world_1_1_B_objective").value_or(false), true);
  EXPECT_FALSE(saved("world_1_1_C_objective"));
  // The buttons start hidden, with the fade value set.
  EXPECT_EQ(level.endScreenButtons.count("continue_button"), 1u);
  EXPECT_EQ(level.endScreenButtons["continue_button"]->alpha(), 0);

  std::vector<double> phases = animate();
  EXPECT_EQ(phases.back(), rules::phase::endComplete);
  auto* total = static_cast<platform::TextObject*>(level.endScreenArt["text_total"].get());
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->text(), "1,550");
  EXPECT_EQ(level.endScreenButtons["continue_button"]->alpha(), 1);
}

// 550 + 1000 equals the stored 1550. Only a higher score counts as a record, so the best score
// appears as text without the record art.
TEST_F(EndScreenTest, EqualBestIsNoRecordAndStoredBestStays) {
  storeSettings("world_1_1_score", 1550);
  saveSettings();
  level.cakeCount = 1;
  level.score = 550;
  level.glorpList = {"OLLY"};
  showEndScreenPanel(level);
  EXPECT_EQ(level.endScreenArt.count("best_score"), 0u);
  EXPECT_EQ(level.endScreenArt.count("text_best_score"), 1u);
  EXPECT_EQ(*saved("world_1_1_score"), 1550);
}

// Coins are kept whatever the outcome, here 4 on top of no saved balance, while the score and the
// objectives need a win.
TEST_F(EndScreenTest, LostLevelStillAddsCoinsAndStoresNoScore) {
  level.worldNum = 2;
  level.cakeCount = 0;
  level.coinCount = 4;
  level.gamePhase = rules::phase::endSlideIn;
  showEndScreenPanel(level);
  EXPECT_EQ(*saved("inventory_coin"), 4);
  EXPECT_FALSE(saved("world_2_1_score"));
  EXPECT_FALSE(saved("world_2_1_A_objective"));
  // Never won before: no continue button.
  EXPECT_EQ(level.endScreenButtons.count("continue_button"), 0u);
  std::vector<double> phases = animate();
  using namespace rules::phase;
  // The whole path is compared, so a lost level that went on to a second or third star would fail
  // here.
  EXPECT_EQ(phases, (std::vector<double>{endSlideIn, endCountLines, endFirstStar, endAfterFirstStar, endComplete}));
}

// World 0 marks a community level. Its 5 coins are neither added to the balance nor shown, but its
// score is still stored under its own key.
TEST_F(EndScreenTest, CommunityLevelKeepsTheCoinBalance) {
  storeSettings("inventory_coin", 7);
  saveSettings();
  level.worldNum = 0;
  level.levelNum = 42;
  level.cakeCount = 1;
  level.coinCount = 5;
  showEndScreenPanel(level);
  EXPECT_EQ(*saved("inventory_coin"), 7);
  EXPECT_EQ(level.endScreenArt.count("coin"), 0u);
  EXPECT_TRUE(saved("world_0_42_score"));
}

// 999 and 1000 lie on either side of the first comma; the last value needs two.
TEST(CommaFormat, GroupsThousands) {
  EXPECT_EQ(commaFormat(0), "0");
  EXPECT_EQ(commaFormat(999), "999");
  EXPECT_EQ(commaFormat(1000), "1,000");
  EXPECT_EQ(commaFormat(1234567), "1,234,567");
}

}  // namespace
}  // namespace glorp::level
