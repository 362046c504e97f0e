/*
 * Judges the two bodies of a contact in two stages and returns decisions as plain values, changing
 * neither body. decidePreCollision picks at most one rule for the pair and then, separately, an
 * instant break by the creature's touch. decidePostCollision runs postRule twice with the bodies
 * swapped, so each is judged as the subject from the same input values. Both stages return an
 * empty decision for a removed body and check their MayAct gate before the costlier rules.
 * Whatever must outlast the contact, such as hit points and damage or sound times, comes in
 * through parameters and has to be stored by the caller.
 */
#include "level/rules/Breaking.h"

#include "level/rules/Abilities.h"

#include <cmath>

namespace glorp::level::rules {

namespace {
constexpr double kDamageGuard = 500;
constexpr double kHardHit = 10000;          // summed speed squared
// Squared, so the limit compares with x² + y² directly; the speed itself is about 31.6 px/s.
constexpr double kMetalCordSpeedSq = 1000;
constexpr double kExplosiveForce = 4;
constexpr double kEnemyForce = 8;
constexpr double kEnemySpeedSq = 10;
constexpr double kSoundInterval = 300;
constexpr double kTouchBreak = 1;
constexpr double kSmashTouchBreak = 12;

const ContactBody& bodyOn(Side s, const ContactBody& first, const ContactBody& second) {
  return s == Side::First ? first : second;
}
Side otherSide(Side s) { return s == Side::First ? Side::Second : Side::First; }

// An explode-on-button poppable is left out here, so the slice-or-fire rule passes over it and the
// enemy and spear rules still get their turn.
bool poppableByContact(const ContactBody& b) { return b.isPoppable && !b.explodesOnButton; }

// Rules b to e of the pre-collision handler.
PreCollisionDecision enemyAndSpearRules(const ContactBody& first, const ContactBody& second, bool frankusContact,
                                        Side creature) {
  // The branches exclude each other: once one fits, a sensor on its target leaves the rule at None
  // rather than trying the next. The creature side is used only when frankusContact holds, so its
  // value does not matter in a contact between fire and an enemy.
  PreCollisionDecision d;
  Side other = otherSide(creature);
  const ContactBody& o = bodyOn(other, first, second);
  if (frankusContact && (first.isSpear || second.isSpear)) {
    if (!o.isSensor) d.rule = {ContactAction::PassThrough, other};
  } else if (frankusContact && (first.isEnemy || second.isEnemy)) {
    if (!o.isSensor) {
      d.rule = {ContactAction::KillEnemy, other};
      // Set only here, so an enemy killed by fire does not count.
      d.countsEnemyKill = true;
    }
  } else if (first.onFire && second.isEnemy) {
    if (!second.isSensor) d.rule = {ContactAction::KillEnemy, Side::Second};
  } else if (second.onFire && first.isEnemy) {
    if (!first.isSensor) d.rule = {ContactAction::KillEnemy, Side::First};
  }
  return d;
}

// The order of the tests matters, because most of them return even when their answer is None. The
// creature is assumed to be the other body wherever creatureContact decides a rule about the
// subject.
PostCollisionOutcome postRule(const ContactBody& subject, const ContactBody& other, double force, bool creatureContact,
                              double speedSq, const CollisionContext& ctx) {
  const bool smashing = isSmashing(ctx.glorpName, ctx.smashArmed);
  const bool slicing = isSlicing(ctx.glorpName, ctx.sliceArmed);
  // A creature's touch or a force above 4 settles the matter here. With force 6 and speedSq 5000
  // the explosive does not burst, and it takes no hit-point damage either. At force 4 or less
  // without the creature, the later rules are still tried.
  if (subject.isExplosive && (force > kExplosiveForce || creatureContact)) {
    return {.action = explosiveBursts(force, creatureContact, speedSq) ? ContactAction::Burst : ContactAction::None};
  }
  // Without the creature, an enemy's outcome ends here, so its hit points are never reduced by
  // other bodies.
  if (subject.isEnemy && !creatureContact) {
    return {.action = enemyCrushed(force, speedSq) ? ContactAction::KillEnemy : ContactAction::None};
  }
  // Hit points must still be above 0, so an object already broken is not hit and broken a second
  // time while it waits for removal.
  if (subject.maxHitPoints && subject.hitPoints && *subject.hitPoints > 0 &&
      damageGuardAllows(subject.lastDamageTime, ctx.now) && speedSq > kHardHit) {
    return {.action = ContactAction::Hit,
            .hit = applyHit(*subject.hitPoints, *subject.maxHitPoints, force,
                            breakDivisor(smashing, creatureContact))};
  }
  // While slicing, balloons and cords are left to the pre-collision rule, which pops or cuts them
  // whatever the force.
  if (subject.isPoppable && creatureContact && !slicing && !subject.explodesOnButton) {
    bool pops = popsOrCuts(balloonCordStrength(force, smashing));
    return {.action = pops ? ContactAction::Pop : ContactAction::None};
  }
  if (subject.isCord && !subject.isMetal && creatureContact && !slicing) {
    bool cuts = popsOrCuts(balloonCordStrength(force, smashing));
    return {.action = cuts ? ContactAction::Cut : ContactAction::None};
  }
  if (subject.isMetal && creatureContact) {
    // No value means the creature keeps its velocity, and the function falls through to the empty
    // outcome.
    if (auto v = metalCordVelocity(other.velocity, ctx.glorpName)) {
      return {.action = ContactAction::SlowCreature, .creatureVelocity = *v};
    }
  }
  return {};
}
}  // namespace

// The vectors are added before squaring, so direction counts: (80, 0) and (30, 0) give 110² =
// 12100, above the hard-hit limit, while (80, 0) and (-30, 0) give 2500.
double summedSpeedSquared(Vec2 v1, Vec2 v2) {
  double x = v1.x + v2.x;
  double y = v1.y + v2.y;
  return x * x + y * y;
}

double breakDivisor(bool smashing, bool creatureContact, const BreakReduce& reduce) {
  return smashing && creatureContact ? reduce.tork : reduce.normal;
}

bool damageGuardAllows(std::optional<double> lastDamageTime, double now) {
  // Strictly more than 500 ms: a hit exactly 500 ms after the last is still ignored.
  return !lastDamageTime || now - *lastDamageTime > kDamageGuard;
}

// With 10 of 16 hit points, force 24 and divisor 8, 7 remain: not broken, but half (8) was
// crossed. With divisor 1 the result is -14, which is broke without crossedHalf. The remainder is
// not clamped at 0.
HitResult applyHit(double hitPoints, double maxHitPoints, double force, double divisor) {
  bool wasAboveHalf = hitPoints > 0.5 * maxHitPoints;
  double after = hitPoints - force / divisor;
  bool broke = after <= 0;
  return {.hitPoints = after, .broke = broke, .crossedHalf = !broke && wasAboveHalf && after <= 0.5 * maxHitPoints};
}

bool breaksOnTouch(double hitPoints, bool smashing) {
  return hitPoints <= (smashing ? kSmashTouchBreak : kTouchBreak);
}

double balloonCordStrength(double force, bool smashing, const BreakReduce& reduce, double toughness) {
  // Returning the toughness itself makes popsOrCuts succeed on equality, so a contact reported
  // without force still pops or cuts. Both calls must use the same toughness for this to hold.
  if (force <= 0) return toughness;
  return force / (smashing ? reduce.tork : reduce.normal);
}

bool popsOrCuts(double strength, double toughness) { return toughness <= strength; }

std::optional<Vec2> metalCordVelocity(Vec2 creatureVelocity, std::string_view glorpName) {
  if (glorpName == "LOON") return std::nullopt;
  double sq = creatureVelocity.x * creatureVelocity.x + creatureVelocity.y * creatureVelocity.y;
  // Also stops a velocity of zero before the division below.
  if (!(sq > kMetalCordSpeedSq)) return std::nullopt;
  // Scaling both parts by one factor keeps the direction: (60, 20) has square 4000, so f is 0.5
  // and the result (30, 10) has square 1000.
  double f = std::sqrt(kMetalCordSpeedSq / sq);
  return Vec2{creatureVelocity.x * f, creatureVelocity.y * f};
}

bool explosiveBursts(double force, bool creatureContact, double summedSpeedSq) {
  if (creatureContact) return true;
  return force > kExplosiveForce && summedSpeedSq > kHardHit;
}

bool enemyCrushed(double force, double summedSpeedSq) { return summedSpeedSq > kEnemySpeedSq && force > kEnemyForce; }

bool preCollisionMayAct(bool firstIsPlayerOrOnFire, bool secondIsPlayerOrOnFire) {
  return firstIsPlayerOrOnFire || secondIsPlayerOrOnFire;
}

bool postCollisionMayAct(bool creatureContact, double force, const CollisionContext& ctx) {
  // A force of exactly 1 does not pass without the creature.
  return (force > 1 || creatureContact) && ctx.flightStartTime > 0;
}

PreCollisionDecision decidePreCollision(const ContactBody& first, const ContactBody& second,
                                        const CollisionContext& ctx) {
  if (first.wasRemoved || second.wasRemoved) return {};
  if (!preCollisionMayAct(first.isPlayer || first.onFire, second.isPlayer || second.onFire)) return {};
  const bool creatureContact = first.isPlayer || second.isPlayer;
  const Side creature = first.isPlayer ? Side::First : Side::Second;

  // Most contacts are not the creature's: the name is compared only for those that are.
  PreCollisionDecision d;
  bool sliceOrFire = (creatureContact && isSlicing(ctx.glorpName, ctx.sliceArmed)) || first.onFire || second.onFire;
  // If both bodies qualify, the first is taken as the one acting and the second becomes the
  // target.
  Side target = (first.isPlayer || first.onFire) ? Side::Second : Side::First;
  const ContactBody& t = bodyOn(target, first, second);
  if (sliceOrFire && (poppableByContact(t) || t.isCord)) {
    // A sensor target gets no rule, and the enemy and spear rules are skipped for it too. A body
    // that is both poppable and a cord pops.
    if (!t.isSensor) d.rule = {poppableByContact(t) ? ContactAction::Pop : ContactAction::Cut, target};
  } else {
    d = enemyAndSpearRules(first, second, creatureContact && ctx.glorpName == "FRANKUS", creature);
  }

  // The instant break, tried with the second body as the creature, then the first.
  for (Side c : {Side::Second, Side::First}) {
    const ContactBody& cb = bodyOn(c, first, second);
    const ContactBody& ob = bodyOn(otherSide(c), first, second);
    // The action has to be tested as well as the side: an empty rule also names Side::First and
    // would otherwise block an instant break of the first body.
    bool alreadyActedOn = d.rule.action != ContactAction::None && d.rule.on == otherSide(c);
    if (cb.isPlayer && ob.hitPoints && !ob.isSensor && !alreadyActedOn &&
        breaksOnTouch(*ob.hitPoints, isSmashing(ctx.glorpName, ctx.smashArmed))) {
      d.instantBreak = otherSide(c);
      break;
    }
  }
  return d;
}

PostCollisionDecision decidePostCollision(const ContactBody& first, const ContactBody& second, double force,
                                          const CollisionContext& ctx) {
  if (first.wasRemoved || second.wasRemoved) return {};
  const bool creatureContact = first.isPlayer || second.isPlayer;
  if (!postCollisionMayAct(creatureContact, force, ctx)) return {};
  if (first.isSensor || second.isSensor) return {};
  const double speedSq = summedSpeedSquared(first.velocity, second.velocity);
  return {.first = postRule(first, second, force, creatureContact, speedSq, ctx),
          .second = postRule(second, first, force, creatureContact, speedSq, ctx)};
}

int getBreakScore(std::optional<double> maxHitPoints) {
  if (!maxHitPoints || *maxHitPoints < 4) return 25;
  if (*maxHitPoints < 10) return 50;
  return 100;
}

std::string scorePopupText(int points) { return std::string("+").append(std::to_string(points)); }

CrackSound crackSoundFor(bool hasBreakSound, bool breaksOrCrossesHalf, double now, double lastCrackTime) {
  // The limit is checked first, so it silences an object's own break sound too.
  if (!(now - lastCrackTime > kSoundInterval)) return CrackSound::None;
  return hasBreakSound && breaksOrCrossesHalf ? CrackSound::BreakSound : CrackSound::RandomCrack;
}

// Uses the crack sounds' interval but its own timestamp, so a recent crack does not hold back an
// explosion.
bool explodeSoundDue(double now, double lastExplodeTime) { return now - lastExplodeTime > kSoundInterval; }

std::string_view enemyDeathSound(std::string_view enemyType) {
  return enemyType == "SPEARMINT" ? "spearthrower_death" : "enemy_die";
}

}  // namespace glorp::level::rules
