#pragma once
// The creatures' abilities and the powerups at launch and in flight: who
// smashes and who slices, the launch boosts, refunds, the boost taps, the
// previous flight's trail dots and the team-up coin counter.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "level/rules/Tuning.h"
#include "level/rules/Vec2.h"

namespace glorp::level::rules {

enum class Powerup { Magnet, Smash, Bomb, Slice, Redo };
// The powerups in the order of the bar, the shop and the settings.
inline constexpr std::array<Powerup, 5> powerupOrder{Powerup::Magnet, Powerup::Smash, Powerup::Bomb, Powerup::Slice,
                                                     Powerup::Redo};
// The order in which the auras of the armed powerups are made.
inline constexpr std::array<Powerup, 5> auraOrder{Powerup::Magnet, Powerup::Redo, Powerup::Bomb, Powerup::Slice,
                                                  Powerup::Smash};
// "magnet", "smash", "bomb", "slice", "redo": the key part of inventory_<powerup>.
std::string_view powerupName(Powerup p);

// Smashing: TORK, or the smash powerup armed. Slicing: FLIP, or slice armed.
bool isSmashing(std::string_view glorpName, bool smashArmed);
bool isSlicing(std::string_view glorpName, bool sliceArmed);

// The creature's properties for one toss: while smashing, density,
// flingAmount and both tap amounts x torkBoostFactor; else for LOON, bounce x
// loonBoostFactor. Call after the refund (a refunded smash no longer counts).
GlorpProperties boostedForLaunch(const GlorpProperties& p, std::string_view glorpName, bool smashArmed);
// The end of the toss divides the same boosts back out.
GlorpProperties restoredAfterToss(const GlorpProperties& p, std::string_view glorpName, bool smashArmed);

// The powerup refunded at launch because the creature already has its
// ability: TORK with smash, FLIP with slice, DAZE with bomb armed.
std::optional<Powerup> refundedPowerup(std::string_view glorpName, bool smashArmed, bool sliceArmed, bool bombArmed);
// A refund (or the bomb given back when the creature leaves the map) is
// written to the setting only while the new count is at most the count the
// visit started with.
bool refundWritesSetting(int newCount, int startingCount);

// A touch in flight: Up in the band x >= 660, 360 <= y < 540; Down for
// 540 <= y <= 640; None elsewhere or when the map hides the tap buttons.
enum class BoostTap { None, Up, Down };
BoostTap boostTapKind(Vec2 touch, bool hideUpDownButtons);
// A boost tap acts only while the creature shows "player_fly" and more than
// 500 ms have passed since the last tap (ms).
bool boostTapAllowed(std::string_view playerSprite, double now, double lastTapTime);

// One dot of the previous flight's trail (map px), alpha 0-1.
struct TrailDot {
  Vec2 at{};
  double radius = 4;
  double alpha = 1;
};
// The dots for lastFlightCoordinates (x, y, x, y ...; P points): point k (1-based)
// from 2 while k < P and k <= 51, radius 6 when k is a multiple of 3 else 4,
// alpha 1 - k / P. At most 50 dots; none for 2 points. A trailing odd value is
// ignored.
std::vector<TrailDot> trailDots(const std::vector<double>& lastFlightCoordinates);

// achievementCounters.teamUpCoinCount at a launch: 0 when absent; -1 when it is
// 0 or more and equal to coinCount (no coin yet at a later launch); else unchanged.
int teamUpCoinCountAtLaunch(std::optional<int> teamUpCoinCount, int coinCount);

}  // namespace glorp::level::rules
