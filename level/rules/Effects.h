#pragma once
// Per-frame effects: force zones, spear throwers and their spears, the magnet
// pull, fuse sparks, fire bursts, and the fading and expanding images.
// Positions in map px, velocities in px/s, angles in degrees, times in ms.

#include <optional>
#include <string_view>
#include <vector>

#include "level/rules/Tuning.h"
#include "level/rules/Vec2.h"

namespace glorp::level::rules {

// --- Force zones.

// The creature's heading for force zones: the arctangent (degrees) of its
// horizontal velocity alone, plus 360 when negative: 0 to 90 moving right,
// 270 to 360 moving left.
double forceZoneHeading(double vx);

// A zone's heading window (vAngleCCW, vAngleCW in degrees; anyVAngle acts always).
struct ForceZoneAngles {
  bool anyVAngle = false;
  double vAngleCCW = 0;
  double vAngleCW = 0;
};
// Whether the zone pushes at this heading: CCW <= h <= CW, or, for a window
// that wraps (CCW > CW), h <= CW or h >= CCW.
bool forceZoneActs(double heading, const ForceZoneAngles& zone);

// The zone's force (N) on the creature: (F sin a, -F cos a) with a =
// forceAngle: 0 pushes up, 90 right, 180 down, 270 left; F = forceAmount, x
// jozetBoostFactor for JOZET.
Vec2 forceZoneForce(double forceAngle, double forceAmount, bool isJozet,
                    double jozetBoostFactor = glorpProperties.jozetBoostFactor);

// --- Spear throwers.

// A SPEARMINT sees the flying creature when it faces it (a positive x scale
// faces toward smaller x) and the creature is within 220 px to the side and
// 110 px above or below, or 220 to 550 px to the side and from 220 px above to
// 110 px below (inclusive).
bool spearThrowerSees(Vec2 thrower, double throwerXScale, Vec2 creature);

// Where a thrown spear starts: 100 px toward the creature's side and 50 px up,
// rotation 0 flying left at (-250, -150), or 180 flying right at (250, -150).
struct SpearLaunch {
  Vec2 position{};
  double rotation = 0;
  Vec2 velocity{};
};
SpearLaunch spearLaunch(Vec2 thrower, double creatureX);

// --- Magnet pull.

// The pull weight k in the n-th frame of pulling (n from 1): 30 x
// magnetBoostFactor / (n + magnetizationStrength) for a coin, 30 / (n +
// strength) for anything else (cakes). The divisor is at least 1, so a
// negative map strength cannot make the weight infinite or negative.
double magnetPullWeight(int n, double magnetizationStrength, bool isCoin, double magnetBoostFactor);
// The pulled item's new position: ceil((creature + item x k) / (k + 1)) per axis.
Vec2 magnetPullPosition(Vec2 creature, Vec2 item, double k);

// --- Fuses.

// How a fuse of fuseTimer ms burns from a bursting explosive (end a) to the
// other end (b): after delayMs the far end bursts; the spark runs at
// max(|dx|, |dy|) x 33 / fuseTimer px a frame. A fuse of 0 ms or less (or not a
// number) burns through on the next frame (1 ms) with a spark that reaches its
// target in one step.
struct FuseBurn {
  double delayMs = 1;
  double sparkSpeed = 0;  // px a frame; infinite: lands in one step
};
FuseBurn fuseBurn(double fuseTimer, Vec2 endA, Vec2 endB);

// One coordinate of a spark moving toward its target by speed, landing on it
// once within one step.
double stepToward(double from, double to, double speed);

// --- Fire bursts (makeFireParticles).

// The ring radii (px): from a quarter of the smaller side, falling by 22 while
// above 0. 20 x 200 gives {5}; 200 x 200 gives {50, 28, 6}.
std::vector<double> fireRingRadii(double width, double height);

// One particle of a fire burst: its start (map px) and its impulse (N s).
struct FireParticle {
  Vec2 position{};
  Vec2 impulse{};
};
// 32 particles per ring at t = k pi / 16 (k = 1..32): at centre + r (sin t,
// cos t), impulse F (sin t, cos t) with F = 50000, or 100000 when strong.
std::vector<FireParticle> fireParticles(Vec2 centre, double width, double height, bool strong);

// --- Fading and expanding images.

// Alpha steps a frame of the fading objects, by source.
inline constexpr double fireParticleFade = 0.4;
inline constexpr double puffFade = 0.1;
inline constexpr double brokenImageFade = 0.2;
inline constexpr double sparkleFade = 0.05;
inline constexpr double spearFade = 0.01;
inline constexpr double boostRingFade = 0.03;
inline constexpr double scorePopupFade = 0.01;
inline constexpr double skullFade = 0.08;
// Alpha step a frame of a growing pop image.
inline constexpr double popImageFade = 0.15;

// One frame of a fade: the new alpha while it exceeds the rate, else nothing
// (finished: spawn its cake, remove it).
std::optional<double> fadeStep(double alpha, double rate);
// A pop image's growth in px a frame for each of width and height: ceil(0.07
// x the larger side).
double popImageGrowth(double width, double height);
// A pop image is made with width and height swapped for these flipRotate
// values: "left", "leftFlip", "right", "rightFlip".
bool popImageSwapsSize(std::string_view flipRotate);

}  // namespace glorp::level::rules
