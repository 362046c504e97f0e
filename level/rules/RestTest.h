#pragma once
// The flight step's tests: how far the creature moved over its last 30
// frames, when it counts as at rest, when it has left the map, its rotation
// and roll sprites, and when the trail takes a sample. Positions in map px,
// velocities in px/s, angles in degrees, times in ms.

#include <optional>
#include <string_view>
#include <vector>

#include "level/rules/Vec2.h"

namespace glorp::level::rules {

// The creature counts as moving while its move m is at least this (px).
inline constexpr double restMoveThreshold = 20;

// The moves over the position history (newest first, pastX/pastY): with 30
// entries, m is the largest |dx| or |dy| between the creature and the entries
// 2 to 30, mx and my the largest |dx| and largest |dy|. With fewer entries m is
// 20 and mx, my 0, so no toss rests in its first 29 flight frames.
struct FlightMove {
  double m = restMoveThreshold;
  double mx = 0;
  double my = 0;
};
FlightMove measureFlightMove(const std::vector<double>& pastX, const std::vector<double>& pastY, Vec2 creature);

// Puts the creature's position in front of the history and keeps at most 30.
void recordFlightPosition(std::vector<double>& pastX, std::vector<double>& pastY, Vec2 creature);

// A noPanIfMoving object keeps the toss going (in flight and in the settling
// wait) when it lies within 480 px horizontally and 320 px vertically of the
// creature (inclusive) and its velocity has vx > 0.5 or vy > 0.5 (signed, so
// only motion right or down counts).
bool holdsTossOpen(Vec2 object, Vec2 objectVelocity, Vec2 creature);

// At rest: m below 20, no fuse spark running and no noPanIfMoving object
// holding the toss open (the caller scans those only when the first two hold).
bool countsAsAtRest(double m, bool fuseSparkRunning, bool objectHoldsTossOpen);

// Left the map: x beyond either side or y below the bottom; above the top is
// still inside.
bool hasLeftMap(Vec2 creature, double mapWidth, double mapHeight);

// A rotation brought into [-180, 180] by whole turns.
double normalizeRotation(double degrees);

// The roll sprite to switch to for an angular velocity (deg/s), or nothing:
// "player_roll_back" below -180 and "player_roll" above 180, unless the
// creature already shows it.
std::optional<std::string_view> rollSpriteFor(double angularVelocity, std::string_view playerSprite);

// A trail sample is due when lastFlightRecordTime + 100 ms is earlier than now.
bool trailSampleDue(double lastFlightRecordTime, double now);

}  // namespace glorp::level::rules
