#pragma once
// Spans of flight time: the start button's 1000 ms, the float span and the
// no-touch span. Each leaves out the time the game spent paused (pause menu,
// help picture, application suspend) while the span ran. The level counts the
// paused ms of the current flight in pauseTimeThisFlight (0 at launch); a span
// remembers that count at its start, so a span that starts late in a flight
// (the no-touch span restarts at each contact's end) leaves out only the pauses
// after its start. All times in ms of the game clock.

#include <optional>

namespace glorp::level::rules {

struct FlightSpan {
  double startTime = 0;     // when the span began
  double pausedBefore = 0;  // pauseTimeThisFlight at that moment
};

// A span starting now.
FlightSpan startFlightSpan(double now, double pauseTimeThisFlight);

// Unpaused ms since the span's start. A span started before the launch reset
// pauseTimeThisFlight to 0 leaves out every pause of the flight.
double flightSpanMs(const FlightSpan& span, double now, double pauseTimeThisFlight);

// The early-end (start) button is due once 1000 ms of unpaused flight have passed.
bool startButtonDue(double flightStartTime, double now, double pauseTimeThisFlight);

// One flight frame of the float timer, while the float achievement is not yet
// held. mx, my: the largest horizontal and vertical moves of the rest test.
// A horizontal move above 20 px clears the timer; else a vertical one above
// 20 px starts it (when absent) and awards float after 5000 ms; else the timer
// stays as it was.
struct FloatTimer {
  std::optional<FlightSpan> floatStart{};
  bool award = false;
};
FloatTimer updateFloatTimer(std::optional<FlightSpan> floatStart, double mx, double my, double now,
                            double pauseTimeThisFlight);

// The no-touch check: due when the span runs and has lasted 7000 ms of
// unpaused flight (the caller checks that no_touch is not yet held).
bool noTouchDue(const std::optional<FlightSpan>& noTouchStart, double now, double pauseTimeThisFlight);

}  // namespace glorp::level::rules
