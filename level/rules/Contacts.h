#pragma once
// Contact triggers: the roles of a contact's two bodies, pick-ups and the
// cake counter, the tiles under a pressed ButtonZone, the AI zones' commands
// and the landing sound's rate limit. Positions in map px, velocities in
// px/s, times in ms.

#include <optional>
#include <string_view>
#include <vector>

#include "level/rules/Breaking.h"
#include "level/rules/Vec2.h"

namespace glorp::level::rules {

// What the role table reads of a body.
struct RoleBody {
  bool isPlayer = false;
  bool isButton = false;
  bool isAIObject = false;
  bool onFire = false;
};
// The roles of a contact, by the first fitting row: the creature (the other is
// the other body), a Button (the other is the Button), an AI object (the agent;
// the other is the other body), a fire particle (the other is the particle,
// the agent the other body). With an agent only the agent rules apply (an AI
// zone's commands, fire bursting or breaking the agent), in contact begin;
// the pick-up, end-of-toss, Button, zone and landing rules run only without
// one, so an AI object never collects, ends a toss or leaves a zone for the
// creature.
struct ContactRoles {
  std::optional<Side> other{};
  std::optional<Side> agent{};
  bool creatureContact = false;
};
ContactRoles contactRoles(const RoleBody& first, const RoleBody& second);

// A fire particle is spent (queued for removal) when its partner is not a
// sensor, not on fire, not a ghost and not removed.
bool fireParticleSpent(bool partnerIsSensor, bool partnerOnFire, bool partnerIsGhost, bool partnerWasRemoved);

// A collected item: score 200 is a cake, any other score a coin.
enum class Collectable { Coin, Cake };
Collectable collectableKind(double score);
// Points of each kind.
inline constexpr int coinPoints = 100;
inline constexpr int cakePoints = 200;

// A cake collected in flight: the per-toss counter grows unless
// cake_5_one_toss is held (or the counter does not run); at 3 cake_one_toss is
// awarded once, at 5 cake_5_one_toss.
struct CakeCounter {
  std::optional<int> cakeOneTossCount{};
  bool awardCakeOneToss = false;
  bool awardCake5OneToss = false;
};
CakeCounter countTossCake(std::optional<int> cakeOneTossCount, bool haveCakeOneToss, bool haveCake5OneToss);

// The tiles under a ButtonZone (x, y, width, height in map px): columns
// N(x / tileWidth) + 1 to N((x + width) / tileWidth), rows likewise with y and
// tileHeight (N: nearest whole number); each tile's 1-based index in a tile
// layer is column + mapWidthTiles x (row - 1). Columns and rows are kept
// within the map (1..mapWidthTiles, 1..mapHeightTiles), so a zone past an edge
// never reaches tiles of the next or previous row. Empty for tile sizes or map
// sizes that are not positive.
std::vector<long long> buttonZoneTileIndices(double x, double y, double width, double height, double tileWidth,
                                             double tileHeight, long long mapWidthTiles, long long mapHeightTiles);

// An AI zone's commands; each is present when the zone sets it.
struct AIZoneCommands {
  bool doReverse = false;
  std::optional<double> walkSpeed{};
  std::optional<double> upSpeed{};
  std::optional<double> downSpeed{};
  std::optional<double> jumpForce{};
};
// The AI object as the commands find it.
struct AIObjectState {
  Vec2 velocity{};              // its current linear velocity
  double vx = 0;                // the remembered walking direction
  bool hasStandSprite = false;
  bool isHidden = false;        // alpha 0 (behind its stand sprite)
  std::string_view enemyType{}; // "GOBBLER", "SPEARMINT", or empty for a moving block
};
enum class StandSprite { Keep, Make, Remove };
// What doAICommands does: the last velocity set (the physics sees only that
// one), then the jump impulse; the new vx and x scale; the stand sprite; and
// the object's alpha (0 behind a new stand sprite, 1 when a walk shows it).
struct AICommandResult {
  std::optional<Vec2> setVelocity{};
  std::optional<Vec2> impulse{};
  double vx = 0;
  std::optional<double> xScale{};
  StandSprite standSprite = StandSprite::Keep;
  std::optional<double> alpha{};
};
AICommandResult doAICommands(const AIZoneCommands& zone, const AIObjectState& object);

// The generic landing sounds play only outside the settling phase and more
// than 400 ms after the last ones.
bool landingSoundDue(double gamePhase, double now, double lastLandTime);

}  // namespace glorp::level::rules
