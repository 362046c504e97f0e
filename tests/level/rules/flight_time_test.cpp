/*
 * Checks the flight timing rules on fixed millisecond values, without a running level. A
 * FlightSpan pairs a start time with the pause total at that moment, and flightSpanMs turns it
 * into unpaused time. The start button, float and no-touch rules are then tried just below and at
 * their limits, with pauses that push those limits back.
 */
#include "level/rules/FlightTime.h"

#include <gtest/gtest.h>

using namespace glorp::level::rules;

namespace {

// The time is now minus start minus the pause total gained since the span began: 10000 - 3000 -
// (2600 - 2000) = 6400. In the last case the stored total (5000) exceeds the current one (200), so
// the total has restarted and the whole 200 comes off: 3000 - 200 = 2800.
TEST(FlightTime, SpansLeaveOutOnlyThePausesInsideThem) {
  struct Case {
    const char* name;
    FlightSpan span;
    double now;
    double pauseTimeThisFlight;
    double expected;
  };
  const Case cases[] = {
      {"no pause", {1000, 0}, 4000, 0, 3000},
      {"pause inside", {1000, 0}, 4000, 500, 2500},
      {"pause before the span's start", {3000, 2000}, 10000, 2000, 7000},
      {"pauses before and inside", {3000, 2000}, 10000, 2600, 6400},
      {"span begun before the launch reset", {1000, 5000}, 4000, 200, 2800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(flightSpanMs(c.span, c.now, c.pauseTimeThisFlight), c.expected);
  }
}

TEST(FlightTime, StartButtonNeedsAThousandMsOfUnpausedFlight) {
  struct Case {
    double launch, now, paused;
    bool due;
  };
  const Case cases[] = {
      {1000, 1999, 0, false},
      {1000, 2000, 0, true},
      {1000, 3000, 1500, false},  // only 500 ms flown; adding the pause would show it
      {1000, 3500, 1500, true},
      {1000, 1600, 1500, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    EXPECT_EQ(startButtonDue(c.launch, c.now, c.paused), c.due);
  }
}

// A sideways move over 20 clears the timer even when the vertical move is 50. The award needs a
// vertical move over 20 in the same update, so with moves of 5 even 99999 brings none.
TEST(FlightTime, FloatTimerStartsClearsAndAwards) {
  const FlightSpan started{1000, 0};
  struct Case {
    const char* name;
    std::optional<FlightSpan> start;
    double mx, my, now, paused;
    bool running, award;
  };
  const Case cases[] = {
      {"sideways move clears it", started, 21, 50, 9000, 0, false, false},
      {"vertical move starts it", std::nullopt, 5, 21, 2000, 0, true, false},
      {"5000 ms of float awards", started, 5, 21, 6000, 0, true, true},
      {"4999 ms does not", started, 5, 21, 5999, 0, true, false},
      {"paused time does not count", started, 5, 21, 6000, 1, true, false},
      {"no move keeps it without award", started, 5, 5, 99999, 0, true, false},
      {"no move keeps it absent", std::nullopt, 20, 20, 99999, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FloatTimer t = updateFloatTimer(c.start, c.mx, c.my, c.now, c.paused);
    EXPECT_EQ(t.floatStart.has_value(), c.running);
    EXPECT_EQ(t.award, c.award);
  }
  FloatTimer fresh = updateFloatTimer(std::nullopt, 0, 30, 2000, 700);
  ASSERT_TRUE(fresh.floatStart);
  EXPECT_EQ(fresh.floatStart->startTime, 2000);
  // Without the stored 700, pauses from before the start would later be taken off the float time.
  EXPECT_EQ(fresh.floatStart->pausedBefore, 700);
}

TEST(FlightTime, NoTouchSpanRestartedAtAContactEndCountsOnlyLaterPauses) {
  // Launch at 0; paused 2000 ms early in the flight; a contact ends at 3000.
  const std::optional<FlightSpan> span = startFlightSpan(3000, 2000);
  // The limit is 7000 ms unpaused. The 2000 ms paused before the contact end are already in the
  // span, so 10000 - 3000 reaches it.
  EXPECT_FALSE(noTouchDue(span, 9999, 2000));
  EXPECT_TRUE(noTouchDue(span, 10000, 2000));
  // A further pause of 1000 ms inside the span pushes it back.
  EXPECT_FALSE(noTouchDue(span, 10999, 3000));
  EXPECT_TRUE(noTouchDue(span, 11000, 3000));
  // Stopped by a solid contact: never due.
  EXPECT_FALSE(noTouchDue(std::nullopt, 1e9, 0));
}

}  // namespace
