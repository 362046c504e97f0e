/*
 * Checks how a toss is judged to be at rest, along with the smaller flight rules used beside that.
 * Positions are held newest first in two parallel vectors of at most 30 entries. measureFlightMove
 * takes the largest shift from them, and countsAsAtRest weighs it with sparks and moving
 * neighbours. A flight frame measures before it records, and the frame counts below depend on that
 * order.
 */
#include "level/rules/RestTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace glorp::level::rules;

namespace {

// A full history (30 entries) at (100, 100), with one entry changed.
struct History {
  // An index stands for the same frame in x and y, so the two vectors must keep equal lengths.
  std::vector<double> x = std::vector<double>(30, 100);
  std::vector<double> y = std::vector<double>(30, 100);
};

TEST(RestTest, MoveOverTheHistory) {
  struct Case {
    const char* name;
    std::size_t size;
    int changedIndex;  // -1: none
    Vec2 changedTo;
    FlightMove expected;
  };
  // A history short of 30 reports a move of 20, the first value countsAsAtRest refuses, so a new
  // toss cannot rest yet. With 30 entries, m is the larger of the two axes: 10 sideways and 15
  // vertically give 15.
  const Case cases[] = {
      {"still, full history", 30, -1, {}, {0, 0, 0}},
      {"29 entries count as moving", 29, -1, {}, {20, 0, 0}},
      {"newest entry is not compared", 30, 0, {500, 500}, {0, 0, 0}},
      {"30 frames back, sideways", 30, 29, {125, 100}, {25, 25, 0}},
      {"2 frames back, up", 30, 1, {100, 70}, {30, 0, 30}},
      {"both axes", 30, 10, {90, 115}, {15, 10, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    History h;
    h.x.resize(c.size);
    h.y.resize(c.size);
    if (c.changedIndex >= 0) {
      h.x[static_cast<std::size_t>(c.changedIndex)] = c.changedTo.x;
      h.y[static_cast<std::size_t>(c.changedIndex)] = c.changedTo.y;
    }
    FlightMove m = measureFlightMove(h.x, h.y, {100, 100});
    EXPECT_EQ(m.m, c.expected.m);
    EXPECT_EQ(m.mx, c.expected.mx);
    EXPECT_EQ(m.my, c.expected.my);
  }
}

TEST(RestTest, NoTossRestsInItsFirst29FlightFrames) {
  // A launch stores the launch position as the only entry; each flight frame
  // measures, then records.
  std::vector<double> px{200}, py{300};
  int firstRestFrame = 0;
  // Frame n measures n entries, because the launch supplied the first, so frame 30 is the first
  // with a full history. The bound of 40 ends the loop if rest never comes.
  for (int frame = 1; frame <= 40 && firstRestFrame == 0; ++frame) {
    FlightMove m = measureFlightMove(px, py, {200, 300});
    if (countsAsAtRest(m.m, false, false)) firstRestFrame = frame;
    recordFlightPosition(px, py, {200, 300});
  }
  EXPECT_EQ(firstRestFrame, 30);
  // Frame 30 still records after measuring, so the oldest entry has to drop out to keep the size
  // at 30.
  EXPECT_EQ(px.size(), 30u);
}

TEST(RestTest, RecordKeepsNewestFirstAndAtMost30) {
  std::vector<double> px, py;
  for (int i = 1; i <= 35; ++i) recordFlightPosition(px, py, {double(i), double(-i)});
  ASSERT_EQ(px.size(), 30u);
  ASSERT_EQ(py.size(), 30u);
  EXPECT_EQ(px.front(), 35);
  // Of 35 recorded positions, 1 to 5 have dropped off the back.
  EXPECT_EQ(px.back(), 6);
  EXPECT_EQ(py.front(), -35);
}

TEST(RestTest, NoPanIfMovingObjectsHoldTheTossOpen) {
  struct Case {
    const char* name;
    Vec2 object, velocity;
    bool holds;
  };
  const Vec2 creature{1000, 1000};
  // Velocity is signed: more than 0.5 to the right or downward holds the toss open, while -50 does
  // not. The reach is a box around the creature, 480 px across and 320 px up or down, with its
  // edges included.
  const Case cases[] = {
      {"near, moving right", {1100, 1000}, {0.6, 0}, true},
      {"near, falling", {1000, 1100}, {0, 0.6}, true},
      {"exactly 0.5 is still", {1000, 1000}, {0.5, 0.5}, false},
      {"moving left or up does not count", {1000, 1000}, {-50, -50}, false},
      {"480 px away counts", {1480, 1000}, {5, 0}, true},
      {"481 px away does not", {1481, 1000}, {5, 0}, false},
      {"320 px above counts", {1000, 680}, {5, 0}, true},
      {"321 px below does not", {1000, 1321}, {5, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(holdsTossOpen(c.object, c.velocity, creature), c.holds);
  }
}

TEST(RestTest, RestNeedsStillnessNoSparkAndNoMovingNeighbour) {
  EXPECT_TRUE(countsAsAtRest(19.9, false, false));
  EXPECT_FALSE(countsAsAtRest(20, false, false));
  EXPECT_FALSE(countsAsAtRest(0, true, false));
  EXPECT_FALSE(countsAsAtRest(0, false, true));
}

TEST(RestTest, LeavingTheMap) {
  struct Case {
    Vec2 at;
    bool left;
  };
  // A position exactly on an edge is still inside. The top has no limit, as a creature far above
  // the map can fall back into it.
  const Case cases[] = {
      {{-0.1, 500}, true},  {{0, 500}, false},   {{2000, 500}, false}, {{2000.1, 500}, true},
      {{500, 1000.1}, true}, {{500, 1000}, false}, {{500, -5000}, false},  // above the top: still flying
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    EXPECT_EQ(hasLeftMap(c.at, 2000, 1000), c.left);
  }
}

TEST(RestTest, RotationIsBroughtIntoAHalfTurnEachWay) {
  struct Case {
    double in, out;
  };
  // Both 180 and -180 stay as they are. Larger angles lose whole turns: 900 - 720 = 180.
  const Case cases[] = {{0, 0}, {180, 180}, {-180, -180}, {190, -170}, {-190, 170}, {725, 5}, {-725, -5}, {900, 180}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_DOUBLE_EQ(normalizeRotation(c.in), c.out);
  }
  // At this size, subtracting 360 leaves a double unchanged, so a loop of such steps would never
  // end.
  double wild = normalizeRotation(1e300);
  EXPECT_TRUE(wild >= -180 && wild <= 180);
}

TEST(RestTest, RollSpritesSwitchOnceEachWay) {
  struct Case {
    double angularVelocity;
    const char* current;
    const char* next;  // nullptr: no switch
  };
  // A spin of exactly 180 either way does not switch. No result means that the current sprite
  // stays, which is how a roll sprite survives a spin of 0.
  const Case cases[] = {
      {-181, "player_fly", "player_roll_back"}, {-181, "player_roll_back", nullptr},
      {-181, "player_roll", "player_roll_back"}, {181, "player_fly", "player_roll"},
      {181, "player_roll", nullptr},             {180, "player_fly", nullptr},
      {-180, "player_fly", nullptr},             {0, "player_roll", nullptr},  // never back to fly
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.angularVelocity) + " " + c.current);
    auto next = rollSpriteFor(c.angularVelocity, c.current);
    if (c.next) {
      // ASSERT_TRUE leaves the test when there is no value, so the next line never reads an empty
      // optional.
      ASSERT_TRUE(next);
      EXPECT_EQ(*next, c.next);
    } else {
      EXPECT_FALSE(next);
    }
  }
}

TEST(RestTest, TrailSamplesEveryHundredMs) {
  // Exactly 100 ms is not enough; the sample is due after that.
  EXPECT_FALSE(trailSampleDue(1000, 1100));
  EXPECT_TRUE(trailSampleDue(1000, 1101));
}

}  // namespace
