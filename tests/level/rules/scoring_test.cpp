/*
 * Checks the score and result rules, from the end of a toss to the exit from the end screen. The
 * rules take plain numbers and flags and return a decision, so the tests carry the state
 * themselves: the counted score, the banner's x and the button's alpha go back into the next step
 * until they settle. Many tables include the exact limit, because ties decide stars, records and
 * wins.
 */
#include "level/rules/Scoring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glorp::level::rules;

namespace {

TEST(Scoring, StarsForScore) {
  struct Case {
    const char* name;
    double score, two, three;
    int stars;
  };
  // The three-star limit takes precedence: with limits of 5000 and 3000, a score of 4000 misses
  // the two-star one and still earns three. Equal limits give three for the same reason.
  const Case cases[] = {
      {"below two", 4999, 5000, 8000, 1},
      {"exactly two", 5000, 5000, 8000, 2},
      {"between", 7999, 5000, 8000, 2},
      {"exactly three", 8000, 5000, 8000, 3},
      {"three below two: between the two earns all three", 4000, 5000, 3000, 3},
      {"three below two: below both", 2999, 5000, 3000, 1},
      {"equal thresholds", 5000, 5000, 5000, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(starsForScore(c.score, c.two, c.three), c.stars);
  }
}

TEST(Scoring, RecordRule) {
  EXPECT_TRUE(isNewRecord(std::nullopt, 0));
  EXPECT_TRUE(isNewRecord(1000, 1001));
  EXPECT_FALSE(isNewRecord(1000, 1000));  // equal is no record
  EXPECT_FALSE(isNewRecord(1000, 999));
}

TEST(Scoring, CountUpSteps) {
  struct Case {
    double final;
    std::vector<double> shown;
  };
  // A step adds the largest of 1234, 123 and 12 that does not pass the final value, and lands on
  // that value when even 12 would. Towards 1500 this gives 1233, 1356, 1479, 1491, and then 1500
  // instead of 1503.
  const Case cases[] = {
      {2500, {1233, 2467, 2479, 2491, 2500}},
      {100, {11, 23, 35, 47, 59, 71, 83, 95, 100}},
      {0, {0}},
      {1235, {1233, 1235}},
      {1500, {1233, 1356, 1479, 1491, 1500}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.final);
    std::vector<double> shown;
    // Starting at -1 makes a final score of 0 show one value too. The cap of 100 ends the loop if
    // the final value is never hit exactly.
    for (double v = -1; v != c.final && shown.size() < 100;) shown.push_back(v = countUpStep(v, c.final));
    EXPECT_EQ(shown, c.shown);
  }
  EXPECT_EQ(countUpStep(300, 300), 300);  // complete stays complete
}

TEST(Scoring, EndOfTossAndLevelResults) {
  struct Case {
    const char* name;
    int creaturesLeft, cakes, required;
    bool nextToss, won;
  };
  // Another toss needs both a creature left and cakes missing. Winning depends on the cakes alone,
  // so enough cakes end the level with creatures still unused.
  const Case cases[] = {
      {"creatures left, cakes missing", 2, 0, 1, true, false},
      {"last creature, cakes missing: lost", 0, 0, 1, false, false},
      {"cakes complete with two creatures left: won", 2, 3, 3, false, true},
      {"more cakes than needed", 0, 4, 3, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nextTossFollows(c.creaturesLeft, c.cakes, c.required), c.nextToss);
    EXPECT_EQ(isLevelWon(c.cakes, c.required), c.won);
  }
  EXPECT_EQ(creatureBonus(2), 2000);
  EXPECT_EQ(pointsLineFinal(175, 3, 2), 175 + 300 + 400);
}

TEST(Scoring, SettlingWait) {
  struct Case {
    const char* name;
    bool gone;
    int frames;
    bool heldByBreak, spark, moving;
    SettleAction action;
    int framesAfter;
  };
  // A vanished creature ends the wait at once, even with 20 frames left and all holds set.
  // Otherwise the count falls first, and the step that takes it from 1 to 0 already checks the
  // break, the fuse and the neighbours.
  const Case cases[] = {
      {"creature gone", true, 20, true, true, true, SettleAction::ShowEndScreen, 0},
      {"end sprite still plays", false, 5, false, false, false, SettleAction::CountDown, 4},
      {"still", false, 1, false, false, false, SettleAction::ShowEndScreen, 0},
      {"a fuse burns", false, 1, false, true, false, SettleAction::Wait, 0},
      {"a recent break", false, 0, true, false, false, SettleAction::Wait, 0},
      {"a neighbour moves", false, 0, false, false, true, SettleAction::Wait, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettleStep s = settleStep(c.gone, c.frames, c.heldByBreak, c.spark, c.moving);
    EXPECT_EQ(s.action, c.action);
    EXPECT_EQ(s.framesRemaining, c.framesAfter);
  }
  // A break holds the end screen back for 2000 ms, limit included; without a break there is
  // nothing to wait for.
  EXPECT_TRUE(settleHeldByBreak(1000, 3000));
  EXPECT_FALSE(settleHeldByBreak(1000, 3001));
  EXPECT_FALSE(settleHeldByBreak(std::nullopt, 0));
}

TEST(Scoring, EndScreenAnimationSteps) {
  // The banner covers 1000 px in 20 frames. The loop stops when bannerStep returns its input, so
  // the resting position must map to itself.
  double x = 1030;
  int frames = 0;
  while (bannerStep(x) != x) x = bannerStep(x), ++frames;
  EXPECT_EQ(x, 30);
  EXPECT_EQ(frames, 20);

  double alpha = 0;
  int fadeFrames = 0;
  for (bool done = false; !done; ++fadeFrames) {
    ButtonFade f = buttonFadeStep(alpha);
    alpha = f.alpha;
    done = f.complete;
  }
  EXPECT_EQ(fadeFrames, 10);
  // Ten additions of 0.1 in doubles end just below 1, so the completing step has to deliver
  // exactly 1.
  EXPECT_EQ(alpha, 1);
}

TEST(Scoring, ThreeStarAwards) {
  struct Case {
    int levels;
    bool have15, have35, have45;
    const char* award;  // nullptr: none
  };
  // One call gives at most one award, so 45 levels with nothing held yield just the highest.
  // Holding the 35 award lets the 15 follow, but holding the 45 gives nothing more, even with the
  // lower two missing.
  const Case cases[] = {
      {14, false, false, false, nullptr},
      {15, false, false, false, "3_star_15"},
      {15, true, false, false, nullptr},
      {35, false, false, false, "3_star_35"},
      {35, false, true, false, "3_star_15"},  // the 15 comes at a later level end
      {40, true, true, false, nullptr},
      {45, false, false, false, "3_star_45"},  // only the highest
      {50, false, false, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    auto a = threeStarAward(c.levels, c.have15, c.have35, c.have45);
    if (c.award) {
      ASSERT_TRUE(a);
      EXPECT_EQ(*a, c.award);
    } else {
      EXPECT_FALSE(a);
    }
  }
}

TEST(Scoring, EndScreenExits) {
  EXPECT_EQ(levelMenuExit(0, true), Exit::CommunityMenu);
  EXPECT_EQ(levelMenuExit(2, false), Exit::LevelMenu);
  EXPECT_EQ(levelMenuExit(2, true), Exit::WorldMenu);
  struct Case {
    const char* name;
    int world, level;
    bool won, needToRate;
    Exit exit;
    bool increment;
    std::optional<int> currentLevel;
  };
  // World 0 is the community case: the rating menu needs both a win and a rating still wanted. In
  // world 3, level 9 leads to the story card and sets the current level to 10 directly, while
  // level 4 sets the increment flag and leaves the current level unset.
  const Case cases[] = {
      {"community, won, rating asked", 0, 1234, true, true, Exit::RateMenu, false, std::nullopt},
      {"community, lost", 0, 1234, false, true, Exit::CommunityMenu, false, std::nullopt},
      {"community, no rating asked", 0, 1234, true, false, Exit::CommunityMenu, false, std::nullopt},
      {"a world's last level", 3, 9, true, false, Exit::StoryCard, false, 10},
      {"any other level", 3, 4, true, false, Exit::InterLevel, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContinueExit e = endContinueExit(c.world, c.level, c.won, c.needToRate);
    EXPECT_EQ(e.exit, c.exit);
    EXPECT_EQ(e.setIncrementLevel, c.increment);
    EXPECT_EQ(e.setCurrentLevel, c.currentLevel);
  }
  // A missing count is treated as 0, so the first replay gives 1.
  EXPECT_EQ(replayCountAfterReplay(std::nullopt), 1);
  EXPECT_EQ(replayCountAfterReplay(2), 3);
}

}  // namespace
