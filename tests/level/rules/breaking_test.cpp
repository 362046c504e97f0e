/*
 * Checks what a contact between two bodies leads to, using made-up bodies and no physics engine. A
 * contact is judged twice: decidePreCollision handles what happens at a touch, such as popping,
 * cutting, passing through, killing and instant breaks, and decidePostCollision handles what
 * depends on the force. Both read a CollisionContext, built here by as(), and tell the first body
 * from the second, as either may be the creature. The last tests cover the pause between two
 * damages and the points and sounds of breaking.
 */
#include "level/rules/Breaking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace glorp::level::rules;

namespace {

// Bodies of synthetic contact events.
ContactBody creature(Vec2 v = {}) { return {.isPlayer = true, .velocity = v}; }
ContactBody balloon() { return {.isPoppable = true}; }
ContactBody buttonBalloon() { return {.isPoppable = true, .explodesOnButton = true}; }
ContactBody cord() { return {.isCord = true}; }
ContactBody metalCord() { return {.isCord = true, .isMetal = true}; }
ContactBody fire() { return {.onFire = true}; }
ContactBody enemy() { return {.isEnemy = true}; }
ContactBody spear() { return {.isSpear = true}; }
ContactBody block(double hp, double maxHp, Vec2 v = {}) { return {.hitPoints = hp, .maxHitPoints = maxHp, .velocity = v}; }
ContactBody explosive(Vec2 v = {}) { return {.isExplosive = true, .velocity = v}; }
// Takes a copy and marks it as a sensor, the state of a balloon already popped, an enemy dying or
// a block breaking, which must not be handled a second time.
ContactBody sensor(ContactBody b) {
  b.isSensor = true;
  return b;
}
ContactBody removed(ContactBody b) {
  b.wasRemoved = true;
  return b;
}

// The launch at 1000 lies in the past and now is 5000, so damage is allowed and the times in the
// guard test are counted back from 5000.
CollisionContext as(std::string_view name, bool smash = false, bool slice = false) {
  return {.glorpName = name, .smashArmed = smash, .sliceArmed = slice, .flightStartTime = 1000, .now = 5000};
}

// The limit is a squared speed of 10000: the post-collision table has a creature at 100 that does
// no damage, while 101 does.
const Vec2 kFast{101, 0};  // speed squared 10201: a hard hit

TEST(Breaking, PreCollisionRules) {
  struct Case {
    const char* name;
    ContactBody first, second;
    CollisionContext ctx;
    RuleAction rule;
    bool countsEnemyKill;
    std::optional<Side> instantBreak;
  };
  const RuleAction none{};
  // A block breaks at a touch of the creature with up to 1 hit point, or up to 12 when smashing,
  // so 12 breaks for TORK and 13 does not. Who comes first in the contact must not matter, hence
  // the rows with the bodies swapped; the Side then names the one acted on. Enemy kills are
  // counted for the creature, not for fire.
  const Case cases[] = {
      {"FLIP pops a balloon", creature(), balloon(), as("FLIP"), {ContactAction::Pop, Side::Second}, false, {}},
      {"slice powerup, creature second", balloon(), creature(), as("OLLY", false, true),
       {ContactAction::Pop, Side::First}, false, {}},
      {"FLIP cuts a metal cord", creature(), metalCord(), as("FLIP"), {ContactAction::Cut, Side::Second}, false, {}},
      {"FLIP leaves an explode-on-Button balloon", creature(), buttonBalloon(), as("FLIP"), none, false, {}},
      {"fire pops a balloon", fire(), balloon(), as("OLLY"), {ContactAction::Pop, Side::Second}, false, {}},
      {"fire cuts a cord", cord(), fire(), as("OLLY"), {ContactAction::Cut, Side::First}, false, {}},
      {"fire leaves an explode-on-Button balloon", fire(), buttonBalloon(), as("OLLY"), none, false, {}},
      {"OLLY does not pop on pre-collision", creature(), balloon(), as("OLLY"), none, false, {}},
      {"FRANKUS passes through a spear", spear(), creature(), as("FRANKUS"),
       {ContactAction::PassThrough, Side::First}, false, {}},
      {"FRANKUS kills an enemy", creature(), enemy(), as("FRANKUS"), {ContactAction::KillEnemy, Side::Second}, true, {}},
      {"FRANKUS with slice still kills", creature(), enemy(), as("FRANKUS", false, true),
       {ContactAction::KillEnemy, Side::Second}, true, {}},
      {"a dying enemy is not counted again", creature(), sensor(enemy()), as("FRANKUS"), none, false, {}},
      {"fire kills an enemy", fire(), enemy(), as("OLLY"), {ContactAction::KillEnemy, Side::Second}, false, {}},
      {"enemy first, fire second", enemy(), fire(), as("OLLY"), {ContactAction::KillEnemy, Side::First}, false, {}},
      {"FLIP does not kill enemies", creature(), enemy(), as("FLIP"), none, false, {}},
      {"OLLY and an enemy: nothing here", creature(), enemy(), as("OLLY"), none, false, {}},
      {"a balloon already popped", creature(), sensor(balloon()), as("FLIP"), none, false, {}},
      {"removed body", creature(), removed(balloon()), as("FLIP"), none, false, {}},
      {"a 1 hit-point block breaks at a touch", creature(), block(1, 5), as("OLLY"), none, false, Side::Second},
      {"creature second", block(1, 5), creature(), as("OLLY"), none, false, Side::First},
      {"2 hit points need damage", creature(), block(2, 5), as("OLLY"), none, false, {}},
      {"TORK breaks 12 at a touch", creature(), block(12, 12), as("TORK"), none, false, Side::Second},
      {"smash breaks 12 at a touch", block(12, 12), creature(), as("OLLY", true), none, false, Side::First},
      {"TORK: 13 need damage", creature(), block(13, 13), as("TORK"), none, false, {}},
      {"a block already breaking", creature(), sensor(block(1, 5)), as("OLLY"), none, false, {}},
      {"no creature, no touch break", block(5, 5), block(1, 5), as("TORK"), none, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PreCollisionDecision d = decidePreCollision(c.first, c.second, c.ctx);
    EXPECT_EQ(d.rule.action, c.rule.action);
    if (c.rule.action != ContactAction::None) {
      EXPECT_EQ(d.rule.on, c.rule.on);
    }
    EXPECT_EQ(d.countsEnemyKill, c.countsEnemyKill);
    EXPECT_EQ(d.instantBreak, c.instantBreak);
  }
}

TEST(Breaking, PostCollisionRules) {
  struct Case {
    const char* name;
    ContactBody first, second;
    double force;
    CollisionContext ctx;
    // One outcome for each body, as both can change in one contact: two explosives burst together.
    // The underscore keeps the names apart from the bodies first and second.
    PostCollisionOutcome first_, second_;
  };
  const PostCollisionOutcome none{};
  const PostCollisionOutcome burst{.action = ContactAction::Burst};
  const PostCollisionOutcome kill{.action = ContactAction::KillEnemy};
  const PostCollisionOutcome pop{.action = ContactAction::Pop};
  const PostCollisionOutcome cut{.action = ContactAction::Cut};
  auto hit = [](double hp, bool broke, bool crossed) {
    return PostCollisionOutcome{.action = ContactAction::Hit, .hit = {hp, broke, crossed}};
  };
  // A flight start of 0 stands for no launch yet, so even a fast block at force 500 does no
  // damage.
  CollisionContext beforeLaunch = as("OLLY");
  beforeLaunch.flightStartTime = 0;
  // A metal cord brings the creature down to a squared speed of 1000. From {300, 400}, speed 500
  // in direction {0.6, 0.8}, that gives about {19, 25.3}. At speed 30 the square is 900, already
  // below, so nothing changes.
  const double sq = std::sqrt(1000.0);
  // The force is taken off the hit points, with TORK's divided by 8: 80 costs a block 10, and 15 /
  // 8 = 1.875 is under the 2 a balloon needs, while 16 / 8 = 2 pops it. With smash armed, a hit
  // between two blocks keeps its full force: 50 - 80 = -30. Half is crossed when the count lands
  // on or below it from above, so 20 to 10 counts, 4 to 3 of 10 does not, and a block that breaks
  // reports only the break.
  const Case cases[] = {
      {"no damage before the first launch", block(5, 5, kFast), block(5, 5), 500, beforeLaunch, none, none},
      {"force 1 without the creature", explosive(kFast), block(5, 5), 1, as("OLLY"), none, none},
      {"a sensor body", sensor(block(5, 5, kFast)), block(5, 5), 500, as("OLLY"), none, none},
      {"explosive touched by the creature at any force", explosive(), creature(), 0.1, as("OLLY"), burst, none},
      {"explosive knocked hard and fast", explosive(kFast), block(9, 9), 5, as("OLLY"), burst,
       hit(4, false, true)},
      {"explosive knocked hard but slowly", explosive({50, 0}), block(9, 9), 5, as("OLLY"), none, none},
      {"explosive knocked at force 4", explosive(kFast), block(9, 9), 4, as("OLLY"), none, hit(5, false, false)},
      {"two explosives both burst", explosive(kFast), explosive(), 50, as("OLLY"), burst, burst},
      {"enemy crushed by a block", enemy(), block(20, 20, {4, 0}), 9, as("OLLY"), kill, none},
      {"enemy pushed at force 8 lives", enemy(), block(20, 20, {4, 0}), 8, as("OLLY"), none, none},
      {"enemy hit by the creature never dies here", creature(kFast), enemy(), 500, as("OLLY"), none, none},
      {"OLLY at force 6 on 10 hit points", creature(kFast), block(10, 10), 6, as("OLLY"), none, hit(4, false, true)},
      {"TORK at force 80 takes 10", creature(kFast), block(100, 100), 80, as("TORK"), none, hit(90, false, false)},
      {"OLLY at force 80 takes 80", creature(kFast), block(100, 100), 80, as("OLLY"), none, hit(20, false, true)},
      {"TORK at force 80 on 20 crosses half", block(20, 20), creature(kFast), 80, as("TORK"), hit(10, false, true),
       none},
      {"smash does not divide hits between blocks", block(50, 100, kFast), block(100, 100), 80, as("OLLY", true),
       hit(-30, true, false), hit(20, false, true)},
      {"break at exactly 0", creature(kFast), block(6, 10), 6, as("OLLY"), none, hit(0, true, false)},
      {"below half already: no second damaged image", creature(kFast), block(4, 10), 1, as("OLLY"), none,
       hit(3, false, false)},
      {"slow hit: no damage", creature({100, 0}), block(10, 10), 50, as("OLLY"), none, none},
      {"no hit points left", creature(kFast), block(0, 10), 50, as("OLLY"), none, none},
      {"balloon at force 1.5 stays", creature(), balloon(), 1.5, as("OLLY"), none, none},
      {"balloon at force 2 pops", balloon(), creature(), 2, as("OLLY"), pop, none},
      {"balloon at force 0 pops", creature(), balloon(), 0, as("OLLY"), none, pop},
      {"TORK's force is divided for balloons", creature(), balloon(), 15, as("TORK"), none, none},
      {"TORK at 16 pops", creature(), balloon(), 16, as("TORK"), none, pop},
      {"slicing leaves balloons to pre-collision", creature(), balloon(), 5, as("FLIP"), none, none},
      {"explode-on-Button balloon never pops by force", creature(), buttonBalloon(), 50, as("OLLY"), none, none},
      {"balloon knocked by a block", block(9, 9), balloon(), 50, as("OLLY"), none, none},
      {"cord cut at 2", creature(), cord(), 2, as("OLLY"), none, cut},
      {"cord holds at 1.9", creature(), cord(), 1.9, as("OLLY"), none, none},
      {"metal cord slows the creature", creature({300, 400}), metalCord(), 50, as("OLLY"), none,
       {.action = ContactAction::SlowCreature, .creatureVelocity = {0.6 * sq, 0.8 * sq}}},
      {"metal cord, slow creature", creature({30, 0}), metalCord(), 50, as("OLLY"), none, none},
      {"LOON is not slowed", creature({300, 400}), metalCord(), 50, as("LOON"), none, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Force 0 from the creature pops a balloon while 1.5 does not, so zero must not be treated as
    // merely a weak hit.
    PostCollisionDecision d = decidePostCollision(c.first, c.second, c.force, c.ctx);
    EXPECT_EQ(d.first.action, c.first_.action);
    EXPECT_EQ(d.second.action, c.second_.action);
    // Compared in rows without a hit too: the outcome then holds the default values, so damage
    // worked out but not reported would show.
    EXPECT_DOUBLE_EQ(d.first.hit.hitPoints, c.first_.hit.hitPoints);
    EXPECT_DOUBLE_EQ(d.second.hit.hitPoints, c.second_.hit.hitPoints);
    EXPECT_EQ(d.first.hit.broke, c.first_.hit.broke);
    EXPECT_EQ(d.second.hit.broke, c.second_.hit.broke);
    EXPECT_EQ(d.first.hit.crossedHalf, c.first_.hit.crossedHalf);
    EXPECT_EQ(d.second.hit.crossedHalf, c.second_.hit.crossedHalf);
    // Only the second side is checked, because the cord is second in the rows that slow the
    // creature and the new velocity sits in the cord's outcome. The tolerance allows for rounding
    // in the square root.
    EXPECT_NEAR(d.second.creatureVelocity.x, c.second_.creatureVelocity.x, 1e-9);
    EXPECT_NEAR(d.second.creatureVelocity.y, c.second_.creatureVelocity.y, 1e-9);
  }
}

TEST(Breaking, FiveHundredMsGuard) {
  struct Case {
    std::optional<double> lastDamage;
    bool damaged;
  };
  // More than 500 ms must have passed: 5000 - 4500 = 500 is too soon, 5000 - 4499 = 501 is enough.
  // A block not damaged before has no time to wait for.
  const Case cases[] = {{std::nullopt, true}, {4500, false}, {4499, true}, {4999, false}};
  for (const auto& c : cases) {
    ContactBody b = block(10, 10);
    b.lastDamageTime = c.lastDamage;
    PostCollisionDecision d = decidePostCollision(creature(kFast), b, 20, as("OLLY"));  // now = 5000
    EXPECT_EQ(d.second.action == ContactAction::Hit, c.damaged) << (c.lastDamage ? *c.lastDamage : -1);
  }
}

TEST(Breaking, BreakPointsAndSounds) {
  struct PointsCase {
    std::optional<double> maxHitPoints;
    int points;
  };
  // The steps are at 4 and 10 hit points of the maximum, not of what is left; 3.9 still earns 25,
  // and so does an object with no maximum.
  const PointsCase points[] = {{std::nullopt, 25}, {2, 25}, {3.9, 25}, {4, 50}, {9, 50}, {10, 100}, {500, 100}};
  for (const auto& c : points) EXPECT_EQ(getBreakScore(c.maxHitPoints), c.points);
  EXPECT_EQ(scorePopupText(100), "+100");

  struct CrackCase {
    const char* name;
    bool hasBreakSound, breaksOrCrosses;
    double now, lastCrack;
    CrackSound sound;
  };
  // The 300 ms limit comes before the choice of sound, so 1300 - 1000 = 300 is silent even for an
  // own sound. The own sound needs both flags; with either one missing a random crack plays.
  const CrackCase cracks[] = {
      {"own sound when it breaks", true, true, 1000, 0, CrackSound::BreakSound},
      {"random crack for a plain hit", true, false, 1000, 0, CrackSound::RandomCrack},
      {"random crack without own sound", false, true, 1000, 0, CrackSound::RandomCrack},
      {"within 300 ms: silent", false, true, 1300, 1000, CrackSound::None},
      {"own sound is rate-limited too", true, true, 1300, 1000, CrackSound::None},
      {"301 ms later", false, false, 1301, 1000, CrackSound::RandomCrack},
  };
  for (const auto& c : cracks) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(crackSoundFor(c.hasBreakSound, c.breaksOrCrosses, c.now, c.lastCrack), c.sound);
  }
  EXPECT_FALSE(explodeSoundDue(1300, 1000));
  EXPECT_TRUE(explodeSoundDue(1301, 1000));
  EXPECT_EQ(enemyDeathSound("SPEARMINT"), "spearthrower_death");
  EXPECT_EQ(enemyDeathSound("GOBBLER"), "enemy_die");
}

}  // namespace
