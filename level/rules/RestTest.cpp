/*
 * Small rules that turn positions, velocities and times into the answers the flight step needs.
 * They keep no state: the position history belongs to the caller and comes in by reference, newest
 * entry first. The largest move measured from that history feeds the rest test, which also takes
 * the verdict on whether a nearby object holds the toss open.
 */
#include "level/rules/RestTest.h"

#include "level/rules/Tuning.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace glorp::level::rules {

namespace {
constexpr double kNearX = 480;
constexpr double kNearY = 320;
constexpr double kMovingSpeed = 0.5;
constexpr double kRollSpeed = 180;
}  // namespace

FlightMove measureFlightMove(const std::vector<double>& pastX, const std::vector<double>& pastY, Vec2 creature) {
  const auto tracked = static_cast<std::size_t>(numFramesTrackedForCrashTest);
  // The shorter list decides, so indexing both below stays in range. The default m equals
  // restMoveThreshold and the rest test is a strict less-than, so a short history reads as moving.
  if (std::min(pastX.size(), pastY.size()) < tracked) return {};
  FlightMove move{.m = 0, .mx = 0, .my = 0};
  for (std::size_t i = 1; i < tracked; ++i) {
    double dx = std::abs(pastX[i] - creature.x);
    double dy = std::abs(pastY[i] - creature.y);
    move.mx = std::max(move.mx, dx);
    move.my = std::max(move.my, dy);
  }
  move.m = std::max(move.mx, move.my);
  return move;
}

void recordFlightPosition(std::vector<double>& pastX, std::vector<double>& pastY, Vec2 creature) {
  const auto tracked = static_cast<std::size_t>(numFramesTrackedForCrashTest);
  pastX.insert(pastX.begin(), creature.x);
  pastY.insert(pastY.begin(), creature.y);
  // New entries go in at the front, so cutting the tail drops the oldest.
  if (pastX.size() > tracked) pastX.resize(tracked);
  if (pastY.size() > tracked) pastY.resize(tracked);
}

bool holdsTossOpen(Vec2 object, Vec2 objectVelocity, Vec2 creature) {
  bool near = std::abs(object.x - creature.x) <= kNearX && std::abs(object.y - creature.y) <= kNearY;
  return near && (objectVelocity.x > kMovingSpeed || objectVelocity.y > kMovingSpeed);
}

bool countsAsAtRest(double m, bool fuseSparkRunning, bool objectHoldsTossOpen) {
  return m < restMoveThreshold && !fuseSparkRunning && !objectHoldsTossOpen;
}

bool hasLeftMap(Vec2 creature, double mapWidth, double mapHeight) {
  return creature.x > mapWidth || creature.x < 0 || creature.y > mapHeight;
}

double normalizeRotation(double degrees) {
  if (degrees >= -180 && degrees <= 180) return degrees;
  // fmod instead of a loop of +-360, so a wild value cannot spin for long.
  double r = std::fmod(degrees, 360.0);
  // 190 becomes -170 here and -190 becomes 170 below; 540 leaves fmod as 180 and stays.
  if (r > 180) r -= 360;
  if (r < -180) r += 360;
  return r;
}

std::optional<std::string_view> rollSpriteFor(double angularVelocity, std::string_view playerSprite) {
  if (angularVelocity < -kRollSpeed && playerSprite != "player_roll_back") return "player_roll_back";
  if (angularVelocity > kRollSpeed && playerSprite != "player_roll") return "player_roll";
  return std::nullopt;
}

bool trailSampleDue(double lastFlightRecordTime, double now) {
  return lastFlightRecordTime + timeBetweenLastFlightRecords < now;
}

}  // namespace glorp::level::rules
