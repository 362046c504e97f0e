/*
 * Measures spans of flight on the game clock, less the pauses inside them, and compares them with
 * fixed limits. The caller keeps the spans and passes them back with the current time and the
 * flight's pause count.
 */
#include "level/rules/FlightTime.h"

namespace glorp::level::rules {

namespace {
constexpr double kStartButtonDelay = 1000;
constexpr double kFloatSpan = 5000;
constexpr double kNoTouchSpan = 7000;
constexpr double kFloatMove = 20;
}  // namespace

FlightSpan startFlightSpan(double now, double pauseTimeThisFlight) {
  return {.startTime = now, .pausedBefore = pauseTimeThisFlight};
}

double flightSpanMs(const FlightSpan& span, double now, double pauseTimeThisFlight) {
  // The counter only grows during a flight; a smaller value means the launch
  // reset it after this span began, so all of it fell inside the span.
  double pausedInside =
      pauseTimeThisFlight >= span.pausedBefore ? pauseTimeThisFlight - span.pausedBefore : pauseTimeThisFlight;
  // Start 1000, pausedBefore 200, now 9000 and a counter of 700 leave out 500 ms, giving 7500.
  return now - span.startTime - pausedInside;
}

bool startButtonDue(double flightStartTime, double now, double pauseTimeThisFlight) {
  // The counter is 0 at launch, so a span from the launch has nothing paused before it.
  return flightSpanMs({.startTime = flightStartTime, .pausedBefore = 0}, now, pauseTimeThisFlight) >=
         kStartButtonDelay;
}

FloatTimer updateFloatTimer(std::optional<FlightSpan> floatStart, double mx, double my, double now,
                            double pauseTimeThisFlight) {
  if (mx > kFloatMove) return {};
  // A frame with little movement keeps the start but cannot award, even when 5000 ms have passed.
  if (!(my > kFloatMove)) return {.floatStart = floatStart};
  if (!floatStart) return {.floatStart = startFlightSpan(now, pauseTimeThisFlight)};
  return {.floatStart = floatStart, .award = flightSpanMs(*floatStart, now, pauseTimeThisFlight) >= kFloatSpan};
}

bool noTouchDue(const std::optional<FlightSpan>& noTouchStart, double now, double pauseTimeThisFlight) {
  return noTouchStart && flightSpanMs(*noTouchStart, now, pauseTimeThisFlight) >= kNoTouchSpan;
}

}  // namespace glorp::level::rules
