/*
 * Turns contact facts into roles, pick-up awards, tile indices and movement commands, each
 * computed from its arguments alone. contactRoles settles who acts on whom, and its Side values
 * refer to the same first and second order the caller passed in. Counters, the remembered walking
 * direction and the last landing time are handed back or passed in, so the caller keeps them
 * between contacts.
 */
#include "level/rules/Contacts.h"

#include "level/rules/Phases.h"

#include <algorithm>
#include <cmath>

namespace glorp::level::rules {

namespace {
constexpr double kLandInterval = 400;
}  // namespace

ContactRoles contactRoles(const RoleBody& first, const RoleBody& second) {
  if (first.isPlayer) return {.other = Side::Second, .creatureContact = true};
  if (second.isPlayer) return {.other = Side::First, .creatureContact = true};
  // The order of the rows decides mixed pairs: a Button touched by an AI object yields no agent,
  // and an AI object touched by fire is the agent with the particle as other. A pair that fits no
  // row gets no roles at all.
  if (first.isButton) return {.other = Side::First};
  if (second.isButton) return {.other = Side::Second};
  if (first.isAIObject) return {.other = Side::Second, .agent = Side::First};
  if (second.isAIObject) return {.other = Side::First, .agent = Side::Second};
  if (first.onFire) return {.other = Side::First, .agent = Side::Second};
  if (second.onFire) return {.other = Side::Second, .agent = Side::First};
  return {};
}

bool fireParticleSpent(bool partnerIsSensor, bool partnerOnFire, bool partnerIsGhost, bool partnerWasRemoved) {
  return !partnerIsSensor && !partnerOnFire && !partnerIsGhost && !partnerWasRemoved;
}

Collectable collectableKind(double score) { return score == cakePoints ? Collectable::Cake : Collectable::Coin; }

CakeCounter countTossCake(std::optional<int> cakeOneTossCount, bool haveCakeOneToss, bool haveCake5OneToss) {
  // Once the five-cake award is held, the count comes back unchanged and nothing is awarded, which
  // is why the test for 5 below needs no check of its own.
  if (haveCake5OneToss || !cakeOneTossCount) return {.cakeOneTossCount = cakeOneTossCount};
  int n = *cakeOneTossCount + 1;
  return {.cakeOneTossCount = n, .awardCakeOneToss = n >= 3 && !haveCakeOneToss, .awardCake5OneToss = n >= 5};
}

std::vector<long long> buttonZoneTileIndices(double x, double y, double width, double height, double tileWidth,
                                             double tileHeight, long long mapWidthTiles, long long mapHeightTiles) {
  std::vector<long long> indices;
  if (!(tileWidth > 0) || !(tileHeight > 0) || mapWidthTiles <= 0 || mapHeightTiles <= 0) return indices;
  // Nearest whole number, kept within 0..limit + 1 before it becomes an integer.
  auto nearest = [](double v, long long limit) {
    // The range is checked before the cast because converting a double that does not fit the
    // integer type is undefined. Negative values and NaN become 0; limit + 1 still lies past the
    // last tile, so a zone wholly beyond the far edge gives an empty range.
    double r = std::round(v);
    if (!(r >= 0)) return 0LL;
    if (r > static_cast<double>(limit)) return limit + 1;
    return static_cast<long long>(r);
  };
  // Columns and rows outside the map would wrap into a neighbouring row's
  // tiles, so the range stops at the map's edges.
  const long long c0 = std::max(1LL, nearest(x / tileWidth, mapWidthTiles) + 1);
  const long long c1 = std::min(mapWidthTiles, nearest((x + width) / tileWidth, mapWidthTiles));
  const long long r0 = std::max(1LL, nearest(y / tileHeight, mapHeightTiles) + 1);
  const long long r1 = std::min(mapHeightTiles, nearest((y + height) / tileHeight, mapHeightTiles));
  for (long long row = r0; row <= r1; ++row) {
    // With 32 px tiles on a map 10 wide, a zone at (64, 32) sized 96 x 32 covers columns 3 to 5 of
    // row 2: indices 13, 14 and 15.
    for (long long col = c0; col <= c1; ++col) indices.push_back(col + mapWidthTiles * (row - 1));
  }
  return indices;
}

// The commands run in a fixed order and share hx and vy, so each later velocity builds on the
// earlier ones. Reversing comes first because the walk takes its direction from the new vx.
AICommandResult doAICommands(const AIZoneCommands& zone, const AIObjectState& object) {
  AICommandResult r{.vx = object.vx};
  double hx = object.velocity.x;
  double vy = object.velocity.y;
  bool hasStand = object.hasStandSprite;
  if (zone.doReverse) {
    if (r.vx > 0) {
      // The speed is turned only if it still points the old way; a body that has already bounced
      // back keeps its speed.
      if (hx > 0) hx = -hx;
      r.xScale = 1;
    } else {
      if (hx < 0) hx = -hx;
      r.xScale = -1;
    }
    r.vx = -r.vx;
    r.setVelocity = Vec2{hx, vy};
  }
  if (zone.walkSpeed) {
    // Stopping leaves vx alone, so a later walk command resumes in the remembered direction.
    if (*zone.walkSpeed == 0) {
      hx = 0;
      r.setVelocity = Vec2{0, vy};
      bool standsAsEnemy = object.enemyType == "GOBBLER" || object.enemyType == "SPEARMINT";
      if (!hasStand && standsAsEnemy) {
        r.standSprite = StandSprite::Make;
        r.alpha = 0;
        hasStand = true;
      }
    } else {
      if (hasStand) r.standSprite = StandSprite::Remove;
      if (object.isHidden) r.alpha = 1;
      hx = r.vx > 0 ? *zone.walkSpeed : -*zone.walkSpeed;
      r.setVelocity = Vec2{hx, vy};
    }
  }
  // y grows downward, so up is negative; upSpeed wins when both are set.
  if (zone.upSpeed) {
    vy = -*zone.upSpeed;
    r.setVelocity = Vec2{hx, vy};
  } else if (zone.downSpeed) {
    vy = *zone.downSpeed;
    r.setVelocity = Vec2{hx, vy};
  }
  if (zone.jumpForce) {
    // Clearing the vertical speed first makes the jump independent of any fall or rise, including
    // one set just above.
    r.setVelocity = Vec2{hx, 0};
    r.impulse = Vec2{0, -*zone.jumpForce};
  }
  return r;
}

bool landingSoundDue(double gamePhase, double now, double lastLandTime) {
  return gamePhase != phase::settling && now - lastLandTime > kLandInterval;
}

}  // namespace glorp::level::rules
