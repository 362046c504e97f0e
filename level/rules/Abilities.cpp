/*
 * Pure rules for a toss: each function works only on its arguments, so the caller holds the state
 * and stores the results. Around a launch, the refund is settled first, then the properties are
 * boosted, and after the toss the same boost is divided out. In between, touches are sorted into
 * boost taps and rate-limited.
 */
#include "level/rules/Abilities.h"

#include <cstddef>

namespace glorp::level::rules {

namespace {
constexpr double kTapZoneLeft = 660;
constexpr double kTapZoneTop = 360;
constexpr double kTapZoneSplit = 540;
constexpr double kTapZoneBottom = 640;
constexpr double kTapInterval = 500;
constexpr int kMaxTrailPoint = 51;
}  // namespace

std::string_view powerupName(Powerup p) {
  switch (p) {
    case Powerup::Magnet: return "magnet";
    case Powerup::Smash: return "smash";
    case Powerup::Bomb: return "bomb";
    case Powerup::Slice: return "slice";
    case Powerup::Redo: return "redo";
  }
  return "";
}

bool isSmashing(std::string_view glorpName, bool smashArmed) { return glorpName == "TORK" || smashArmed; }
bool isSlicing(std::string_view glorpName, bool sliceArmed) { return glorpName == "FLIP" || sliceArmed; }

GlorpProperties boostedForLaunch(const GlorpProperties& p, std::string_view glorpName, bool smashArmed) {
  GlorpProperties b = p;
  // One test covers both sources, so TORK with smash armed is boosted once, not twice. A smashing
  // LOON takes this branch and gets no extra bounce.
  if (isSmashing(glorpName, smashArmed)) {
    b.density *= p.torkBoostFactor;
    b.flingAmount *= p.torkBoostFactor;
    b.tapUpBoostAmount *= p.torkBoostFactor;
    b.tapDownBoostAmount *= p.torkBoostFactor;
  } else if (glorpName == "LOON") {
    b.bounce *= p.loonBoostFactor;
  }
  return b;
}

// Needs the same name and smash flag as the launch had; if the flag changed in between, fields
// would be divided that were never multiplied, or stay boosted.
GlorpProperties restoredAfterToss(const GlorpProperties& p, std::string_view glorpName, bool smashArmed) {
  GlorpProperties b = p;
  if (isSmashing(glorpName, smashArmed)) {
    b.density /= p.torkBoostFactor;
    b.flingAmount /= p.torkBoostFactor;
    b.tapUpBoostAmount /= p.torkBoostFactor;
    b.tapDownBoostAmount /= p.torkBoostFactor;
  } else if (glorpName == "LOON") {
    b.bounce /= p.loonBoostFactor;
  }
  return b;
}

std::optional<Powerup> refundedPowerup(std::string_view glorpName, bool smashArmed, bool sliceArmed, bool bombArmed) {
  if (glorpName == "TORK" && smashArmed) return Powerup::Smash;
  if (glorpName == "FLIP" && sliceArmed) return Powerup::Slice;
  if (glorpName == "DAZE" && bombArmed) return Powerup::Bomb;
  return std::nullopt;
}

bool refundWritesSetting(int newCount, int startingCount) { return newCount <= startingCount; }

BoostTap boostTapKind(Vec2 touch, bool hideUpDownButtons) {
  if (hideUpDownButtons) return BoostTap::None;
  // There is no right-hand limit on x. A y of exactly 540 counts as Down.
  if (touch.x < kTapZoneLeft || touch.y < kTapZoneTop || touch.y > kTapZoneBottom) return BoostTap::None;
  return touch.y < kTapZoneSplit ? BoostTap::Up : BoostTap::Down;
}

bool boostTapAllowed(std::string_view playerSprite, double now, double lastTapTime) {
  // The comparison is strict: after a tap at 1000, one at 1500 is refused and one at 1501 passes.
  return playerSprite == "player_fly" && now - lastTapTime > kTapInterval;
}

std::vector<TrailDot> trailDots(const std::vector<double>& lastFlightCoordinates) {
  const int points = static_cast<int>(lastFlightCoordinates.size() / 2);
  std::vector<TrailDot> dots;
  // Eight values make 4 points: k = 2 reads indices 2 and 3 (radius 4, alpha 0.5), k = 3 reads 4
  // and 5 (radius 6, alpha 0.25). The first and last points get no dot.
  for (int k = 2; k < points && k <= kMaxTrailPoint; ++k) {
    const auto i = static_cast<std::size_t>(k - 1) * 2;
    dots.push_back({.at = {lastFlightCoordinates[i], lastFlightCoordinates[i + 1]},
                    .radius = k % 3 == 0 ? 6.0 : 4.0,
                    .alpha = 1 - static_cast<double>(k) / points});
  }
  return dots;
}

int teamUpCoinCountAtLaunch(std::optional<int> teamUpCoinCount, int coinCount) {
  if (!teamUpCoinCount) return 0;
  // Once -1, the count stays -1 at later launches, because the first test keeps negatives out of
  // the comparison.
  if (*teamUpCoinCount >= 0 && *teamUpCoinCount == coinCount) return -1;
  return *teamUpCoinCount;
}

}  // namespace glorp::level::rules
