#pragma once
// The level's tuning constants: the creature's body and boosts, enemies, the
// magnet, the break divisors and the frame counts of the flight. Will-enter
// copies the defaults into the level scene record; only the record's copy of
// glorpProperties changes (boosted at launch, restored at the toss's end), and
// only magnetRadius may come from the map.

#include <array>
#include <string_view>

#include "level/rules/Vec2.h"

namespace glorp::level::rules {

// The creature's body and the strengths of its toss and boost taps.
struct GlorpProperties {
  double density = 0.4;
  double bounce = 0.1;
  double friction = 0.3;
  double tapUpBoostAmount = -8;   // vertical impulse of an upward boost tap (N s)
  double tapDownBoostAmount = 4;  // vertical impulse of a downward boost tap (N s)
  double torkBoostFactor = 55;    // TORK or smash: density, flingAmount and both taps x55 for one toss
  double loonBoostFactor = 7;     // LOON: bounce x7 for one toss
  double jozetBoostFactor = 2;    // JOZET: force-zone forces x2
  double flingAmount = 1.3;       // launch force per px of flick
};
inline constexpr GlorpProperties glorpProperties{};

// Divisors of a contact force into damage and popping strength.
struct BreakReduce {
  double tork = 8;    // while smashing (TORK or the smash powerup)
  double normal = 1;  // otherwise
};
inline constexpr BreakReduce breakReduce{};

// Contact strength (force after the break divisor) that pops a balloon or cuts
// a cord that is not metal.
inline constexpr double balloonCordToughness = 2;

// The creature's body outline in px around its centre: 30 wide, 70 high.
inline constexpr std::array<Vec2, 6> playerShape{{{0, -35}, {15, -15}, {15, 15}, {0, 35}, {-15, 15}, {-15, -15}}};

// Body parameters of enemies and of a dead spear thrower's replacement bodies.
inline constexpr double enemyDensity = 0.1;
inline constexpr double enemyFriction = 0.1;
inline constexpr double enemyBounce = 0.1;

// Default radius (px) of the magnet circle around each coin and cake; a map's
// "scene.magnetRadius" gives 16 x its value instead.
inline constexpr double magnetRadius = 64;
// Multiplier of a coin's magnet circle: 1, or this while the magnet powerup is armed.
inline constexpr double magnetBoostFactorNormal = 1;
inline constexpr double magnetBoostFactorArmed = 6;

// Frames of position history in the rest test; also the numerator of the
// magnet pull weight and the capacity of the drag samples (in numbers).
inline constexpr int numFramesTrackedForCrashTest = 30;
// ms between two samples of the flight trail.
inline constexpr double timeBetweenLastFlightRecords = 100;

// Multiplier of the per-frame step of the pan to the start point: 1 for the
// first pan of a visit, 2 from the first readied toss on.
inline constexpr double panSpeedFirst = 1;
inline constexpr double panSpeedLater = 2;

// The cake sprite sets a map may name (`cakeSprite`) and the AI sprite sets an
// AIObject may name, in the order error messages list them.
inline constexpr std::array<std::string_view, 3> cakeSpriteSets{"cake_choco", "cake_pink", "cake_green"};
inline constexpr std::array<std::string_view, 3> aiSpriteSets{"GOBBLER", "SPEARMINT", "ORANGE_YELLOW_BLOCK"};

}  // namespace glorp::level::rules
