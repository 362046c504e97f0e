#pragma once
// The collision rules: what breaks, pops, is cut, bursts or dies on impact,
// the hit points a hit takes, break points and the rate-limited impact sounds.
// The contact handlers describe each body as a ContactBody, ask for a
// decision, and then mark, queue and play what it says; the rules themselves
// touch nothing. Forces are the contact force the physics reports; velocities
// in px/s; times in ms.

#include <optional>
#include <string>
#include <string_view>

#include "level/rules/Tuning.h"
#include "level/rules/Vec2.h"

namespace glorp::level::rules {

// What the rules read of one body of a contact.
struct ContactBody {
  bool wasRemoved = false;
  bool isSensor = false;          // already dealt with (or a sensor body)
  bool isPlayer = false;          // the creature
  bool isPoppable = false;        // has popSpriteFile and no hitPoints
  bool explodesOnButton = false;  // zoneName present and onZoneName.action "explode"
  bool isCord = false;            // has a distanceJoint
  bool isMetal = false;           // a metal cord
  bool isExplosive = false;
  bool isEnemy = false;
  bool isSpear = false;
  bool onFire = false;            // a fire particle
  std::optional<double> hitPoints{};
  std::optional<double> maxHitPoints{};
  std::optional<double> lastDamageTime{};
  Vec2 velocity{};
};

// The level's state the rules read.
struct CollisionContext {
  std::string_view glorpName{};
  bool smashArmed = false;
  bool sliceArmed = false;
  double flightStartTime = 0;  // 0 before the visit's first launch
  double now = 0;
};

enum class Side { First, Second };

// --- Single rules.

// (v1 + v2)^2 as vectors: the squared length of the two velocities' sum.
double summedSpeedSquared(Vec2 v1, Vec2 v2);

// The damage divisor: breakReduce.tork (8) while smashing in a contact of the
// creature, else breakReduce.normal (1).
double breakDivisor(bool smashing, bool creatureContact, const BreakReduce& reduce = breakReduce);

// A breakable takes damage only when it was never damaged or more than 500 ms ago.
bool damageGuardAllows(std::optional<double> lastDamageTime, double now);

// A hit on a breakable: hit points fall by force / divisor; broke at 0 or
// below; crossedHalf when they were above half the maximum and are at half or
// below now without breaking (the damaged image).
struct HitResult {
  double hitPoints = 0;
  bool broke = false;
  bool crossedHalf = false;
};
HitResult applyHit(double hitPoints, double maxHitPoints, double force, double divisor);

// The creature breaks a breakable by touch alone when its hit points are at
// most 1, or at most 12 while smashing.
bool breaksOnTouch(double hitPoints, bool smashing);

// The strength of a creature's contact with a balloon or a non-metal cord:
// balloonCordToughness when the reported force is 0 or less, else the force /
// 8 while smashing, / 1 otherwise.
double balloonCordStrength(double force, bool smashing, const BreakReduce& reduce = breakReduce,
                           double toughness = balloonCordToughness);
// It pops the balloon or cuts the cord when the strength is at least the toughness.
bool popsOrCuts(double strength, double toughness = balloonCordToughness);

// A creature touching a metal cord (not LOON) faster than sqrt(1000) px/s is
// slowed to that speed, direction kept; nothing when it is slower or LOON.
std::optional<Vec2> metalCordVelocity(Vec2 creatureVelocity, std::string_view glorpName);

// An explosive touched by another body (not the creature) bursts when the
// force is above 4 and the summed speed squared above 10000; touched by the
// creature it bursts at any force.
bool explosiveBursts(double force, bool creatureContact, double summedSpeedSq);
// An enemy not touched by the creature is crushed when the summed speed
// squared is above 10 and the force above 8.
bool enemyCrushed(double force, double summedSpeedSq);

// --- Decisions for a whole contact.

enum class ContactAction {
  None,
  Pop,          // mark a sensor, queue toPop, pop sound
  Cut,          // mark a sensor, queue toCut, "snip"
  PassThrough,  // mark the spear a sensor (FRANKUS flies through)
  KillEnemy,    // death sound, mark a sensor, queue toSparkle
  Destroy,      // mark a sensor, queue toDestroy, crack sound, break points
  Burst,        // explosion sound, mark a sensor, queue toBurst
  Hit,          // write lastDamageTime and hitPoints; broke: as Destroy; crossedHalf: queue toDamage; crack sound
  SlowCreature  // set the creature's velocity
};

struct RuleAction {
  ContactAction action = ContactAction::None;
  Side on = Side::First;  // the body acted on
};

// The pre-collision handler's decision. rule: the first of its rules that
// fits (slice or fire pops and cuts, FRANKUS and spears, FRANKUS and enemies,
// fire and enemies); countsEnemyKill: FRANKUS killed an enemy (the
// enemy_one_toss counter). instantBreak: the creature's touch breaks the other
// body (breaksOnTouch). The slice-and-fire rule applies only to a poppable
// (not explode-on-Button) or cord target, so fire and FRANKUS reach their own
// rules; a body already marked a sensor is never acted on again, so a lasting
// contact is handled once even within one physics step.
struct PreCollisionDecision {
  RuleAction rule{};
  bool countsEnemyKill = false;
  std::optional<Side> instantBreak{};
};
// Whether decidePreCollision can act at all: only on a contact of the
// creature or of a fire particle. The handler asks this first, from the two
// bodies' flags alone, and leaves every other contact without reading more.
bool preCollisionMayAct(bool firstIsPlayerOrOnFire, bool secondIsPlayerOrOnFire);
PreCollisionDecision decidePreCollision(const ContactBody& first, const ContactBody& second,
                                        const CollisionContext& ctx);

// The post-collision outcome for one subject body.
struct PostCollisionOutcome {
  ContactAction action = ContactAction::None;
  HitResult hit{};              // for Hit
  Vec2 creatureVelocity{};  // for SlowCreature: the creature's new velocity
};
// The post-collision handler's decision, for the first and then the second
// body as the subject. Nothing happens unless the force is above 1 or the
// creature is involved, neither body is a sensor and a toss has been launched.
struct PostCollisionDecision {
  PostCollisionOutcome first{};
  PostCollisionOutcome second{};
};
// Whether decidePostCollision can act at all (the force, the creature's part
// and the launch; the sensors are read later).
bool postCollisionMayAct(bool creatureContact, double force, const CollisionContext& ctx);
PostCollisionDecision decidePostCollision(const ContactBody& first, const ContactBody& second, double force,
                                          const CollisionContext& ctx);

// --- Points and sounds.

// Break points (getBreakScore): 25 when maxHitPoints is absent or below 4, 50
// below 10, else 100.
int getBreakScore(std::optional<double> maxHitPoints);
// The score pop-up's text: "+" and the points.
std::string scorePopupText(int points);

// The crack sound of a damaged or broken object, rate-limited to one in 300 ms
// (since lastCrackTime): the object's own breakSound when it has one and the
// hit breaks it or brings it to half (lastCrackTime kept), else a random
// crack_1 to crack_4 (lastCrackTime becomes now).
enum class CrackSound { None, BreakSound, RandomCrack };
CrackSound crackSoundFor(bool hasBreakSound, bool breaksOrCrossesHalf, double now, double lastCrackTime);
// The explosion sound plays only more than 300 ms after the last one
// (lastExplodeTime then becomes now).
bool explodeSoundDue(double now, double lastExplodeTime);
// "spearthrower_death" for a SPEARMINT, "enemy_die" for any other enemy.
std::string_view enemyDeathSound(std::string_view enemyType);

}  // namespace glorp::level::rules
