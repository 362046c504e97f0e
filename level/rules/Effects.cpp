/*
 * Supplies the numbers behind force zones, spear throwers, magnets, fuses, fire bursts and fading
 * or popping images. The functions hold no state: those that advance something by a step take the
 * current value and return the next, so the caller must store it and call again. Angles come in
 * and go out in degrees and are converted to radians for the trigonometry. Screen y grows downward
 * throughout.
 */
#include "level/rules/Effects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace glorp::level::rules {

namespace {
constexpr double kNearSide = 220;
constexpr double kFarSide = 550;
constexpr double kNearAbove = 110;
constexpr double kFarAbove = 220;
constexpr double kBelow = 110;
constexpr double kSpearOffsetX = 100;
constexpr double kSpearOffsetY = 50;
constexpr double kSparkRate = 33;  // about 1000 ms / 30 frames: px a frame = distance x 33 / fuse ms
constexpr double kRingStep = 22;
constexpr double kLongestFuseMs = 24.0 * 60 * 60 * 1000;
constexpr int kParticlesPerRing = 32;
constexpr double kFireImpulse = 50000;
constexpr double kStrongFireImpulse = 100000;
constexpr double kPopGrowthPercent = 7;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }
}  // namespace

double forceZoneHeading(double vx) {
  // atan yields -90 to 90 degrees, and negative results are shifted up by 360: vx 1 gives 45 and
  // vx -1 gives 315.
  double h = std::atan(vx) * 180 / std::numbers::pi;
  return h < 0 ? h + 360 : h;
}

bool forceZoneActs(double heading, const ForceZoneAngles& zone) {
  if (zone.anyVAngle) return true;
  if (zone.vAngleCCW <= zone.vAngleCW) return zone.vAngleCCW <= heading && heading <= zone.vAngleCW;
  // Here the range runs through 0. With vAngleCCW 300 and vAngleCW 60, a heading of 315 or 20 is
  // inside and 180 is outside.
  return heading <= zone.vAngleCW || heading >= zone.vAngleCCW;
}

Vec2 forceZoneForce(double forceAngle, double forceAmount, bool isJozet, double jozetBoostFactor) {
  double f = isJozet ? forceAmount * jozetBoostFactor : forceAmount;
  double a = radians(forceAngle);
  // Angle 0 pushes straight up and 90 pushes right, hence sine for x and negated cosine for y.
  return {f * std::sin(a), -f * std::cos(a)};
}

bool spearThrowerSees(Vec2 thrower, double throwerXScale, Vec2 creature) {
  double side = std::abs(thrower.x - creature.x);
  double y = creature.y;
  bool inSight = false;
  // Farther out the thrower sees higher: a creature 200 px above is seen at 300 px to the side but
  // not at 100 px. At 550 px or more it is never seen.
  if (side < kNearSide) {
    inSight = y >= thrower.y - kNearAbove && y <= thrower.y + kBelow;
  } else if (side < kFarSide) {
    inSight = y >= thrower.y - kFarAbove && y <= thrower.y + kBelow;
  }
  if (!inSight) return false;
  // A positive x scale faces left, so a creature behind the thrower is missed; one at exactly the
  // same x passes both tests.
  if (creature.x > thrower.x && throwerXScale > 0) return false;
  if (creature.x < thrower.x && throwerXScale < 0) return false;
  return true;
}

SpearLaunch spearLaunch(Vec2 thrower, double creatureX) {
  double y = thrower.y - kSpearOffsetY;
  if (creatureX < thrower.x) return {.position = {thrower.x - kSpearOffsetX, y}, .rotation = 0, .velocity = {-250, -150}};
  return {.position = {thrower.x + kSpearOffsetX, y}, .rotation = 180, .velocity = {250, -150}};
}

double magnetPullWeight(int n, double magnetizationStrength, bool isCoin, double magnetBoostFactor) {
  double divisor = n + magnetizationStrength;
  // Keeps the divisor at 1 or more, which rules out division by zero and a negative weight; the
  // negated test also catches NaN.
  if (!(divisor >= 1)) divisor = 1;
  double numerator = numFramesTrackedForCrashTest * (isCoin ? magnetBoostFactor : 1.0);
  return numerator / divisor;
}

Vec2 magnetPullPosition(Vec2 creature, Vec2 item, double k) {
  // A weighted mean in which the creature counts 1 and the item k: with the creature at 0, the
  // item at 100 and k 3, the result is 75. A k of 0 lands on the creature, rounded up to a whole
  // pixel.
  return {std::ceil((creature.x + item.x * k) / (k + 1)), std::ceil((creature.y + item.y * k) / (k + 1))};
}

FuseBurn fuseBurn(double fuseTimer, Vec2 endA, Vec2 endB) {
  // With an infinite speed, stepToward reaches its target in a single step.
  if (!(fuseTimer > 0)) return {.delayMs = 1, .sparkSpeed = std::numeric_limits<double>::infinity()};
  // The longer axis is used, not the diagonal: ends 300 by 100 px apart with a 3000 ms fuse give
  // 3.3 px a frame.
  double reach = std::max(std::abs(endA.x - endB.x), std::abs(endA.y - endB.y));
  // A fuse longer than a day never burns down in play; keeping it at a day
  // keeps the delay a number every timer can hold.
  double delay = std::min(fuseTimer, kLongestFuseMs);
  return {.delayMs = delay, .sparkSpeed = reach * kSparkRate / delay};
}

double stepToward(double from, double to, double speed) {
  // Landing exactly on the target when it is within one step prevents overshooting and swinging
  // back and forth.
  if (std::abs(to - from) <= speed) return to;
  return from < to ? from + speed : from - speed;
}

std::vector<double> fireRingRadii(double width, double height) {
  std::vector<double> radii;
  double r = std::min(width, height) / 4;
  // An infinite radius would never shrink to 0, so the loop below would not end.
  if (!std::isfinite(r)) return radii;
  // A 200 x 400 object gives 50, 28 and 6; a size of zero gives no rings.
  for (; r > 0; r -= kRingStep) radii.push_back(r);
  return radii;
}

std::vector<FireParticle> fireParticles(Vec2 centre, double width, double height, bool strong) {
  const double f = strong ? kStrongFireImpulse : kFireImpulse;
  std::vector<FireParticle> particles;
  for (double r : fireRingRadii(width, height)) {
    for (int k = 1; k <= kParticlesPerRing; ++k) {
      // 32 steps of pi / 16 make one full circle. The impulse points outward along the same angle
      // and is equally strong on every ring.
      double t = k * std::numbers::pi / 16;
      particles.push_back({.position = {centre.x + r * std::sin(t), centre.y + r * std::cos(t)},
                           .impulse = {f * std::sin(t), f * std::cos(t)}});
    }
  }
  return particles;
}

std::optional<double> fadeStep(double alpha, double rate) {
  // No value means the fade is over, also when alpha equals the rate, so 0 itself is not returned.
  if (alpha > rate) return alpha - rate;
  return std::nullopt;
}

double popImageGrowth(double width, double height) {
  // 7 x side / 100 rather than 0.07 x side: 0.07 is not exact in binary and
  // would make a 100 px image grow 8 px a frame.
  return std::ceil(kPopGrowthPercent * std::max(width, height) / 100);
}

bool popImageSwapsSize(std::string_view flipRotate) {
  return flipRotate == "left" || flipRotate == "leftFlip" || flipRotate == "right" || flipRotate == "rightFlip";
}

}  // namespace glorp::level::rules
