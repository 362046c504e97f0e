// The collision handlers on synthetic contact events: which body is marked,
// which queue it joins, what its hit points become and which sound plays.
// The rules' arithmetic has its own tables (tests/level_rules); these check
// that the handlers read the game objects and carry the decisions out.

#include <cmath>
#include <functional>

#include "level/play/CollisionRules.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/level/break_fixture.h"

namespace glorp::level::test {
namespace {

using platform::Value;

// Names the scene queue an object ended up in, so a table row can state its outcome as one value;
// None stands for an object that no handler queued.
enum class Queue { None, Pop, Cut, Destroy, Damage, Burst, Sparkle };

// Contacts are built by hand and passed straight to the handlers, so a case chooses the phase, the
// force and the order of the two bodies itself. Results are then read from the scene's queues, the
// object records and the trace of sounds.
class CollisionRulesTest : public BreakFixture {
 protected:
  // The table tests also call this by hand after TearDown, once per row, so all the state a row
  // relies on has to be set up here and not in the test body.
  void SetUp() override {
    BreakFixture::SetUp();
    ASSERT_TRUE(loadText(mapXml("")));
    scene->flightStartTime = 1;  // a toss has been launched
    // The clock moves far past the 500 ms damage guard and the 300 ms crack window tested below,
    // so a time of 0 could not pass for a recent hit.
    engine->runtime().advance(10000);
  }

  // A game object with a 20 x 20 body at (x, y), moving at velocity (px/s).
  GameObjectId make(const std::function<void(GameObject&)>& fields, platform::Point velocity = {0, 0},
                    double x = 100, double y = 100) {
    // With the default position, objects lie on top of each other at (100, 100). That does not
    // matter to the handlers' tests, because the event itself says which two bodies touch.
    auto box = platform::RectShape::create(20, 20);
    box->setPosition(x, y);
    scene->objectGroup()->insert(box);
    GameObjectId id = scene->makeGameObject(box);
    GameObject& r = rec(id);
    r.body = engine->physics().addBody(*box, platform::BodyDef{});
    r.body.setLinearVelocity(velocity);
    // The case's fields go in last, when the record already has its display object and body, so a
    // lambda can override anything set above.
    fields(r);
    return id;
  }
  // Apart from its velocity, the isPlayer flag is all that sets the creature apart from a plain
  // object here; which creature it is comes from scene->glorpName.
  GameObjectId creature(platform::Point velocity = {0, 0}) {
    return make([](GameObject& o) { o.isPlayer = true; }, velocity);
  }

  // The argument order decides which side is A and which is B. Tests swap the two to check that a
  // handler finds the creature or the fire on either side.
  platform::ContactEvent event(platform::ContactPhase phase, GameObjectId a, GameObjectId b, double force = 0) {
    platform::ContactEvent e;
    e.phase = phase;
    e.objectA = rec(a).display.get();
    e.bodyA = rec(a).body;
    e.objectB = rec(b).display.get();
    e.bodyB = rec(b).body;
    e.force = force;
    return e;
  }
  void post(GameObjectId a, GameObjectId b, double force) {
    onPostCollision(*scene, event(platform::ContactPhase::PostCollision, a, b, force));
  }
  // Leaves the force at 0, since what happens at a touch is expected to depend on who touches what
  // and not on how hard.
  void pre(GameObjectId a, GameObjectId b) { onPreCollision(*scene, event(platform::ContactPhase::PreCollision, a, b)); }

  bool in(const std::vector<GameObjectId>& q, GameObjectId id) {
    return std::find(q.begin(), q.end(), id) != q.end();
  }
  // The one queue that holds id (None when none does).
  Queue queueOf(GameObjectId id) {
    // Each queue the handlers can fill needs a row here; an object in a queue left out of this
    // table would be reported as None.
    std::pair<const std::vector<GameObjectId>*, Queue> queues[] = {
        {&scene->toPop, Queue::Pop},         {&scene->toCut, Queue::Cut},         {&scene->toDestroy, Queue::Destroy},
        {&scene->toDamage, Queue::Damage},   {&scene->toBurst, Queue::Burst},     {&scene->toSparkle, Queue::Sparkle},
    };
    Queue found = Queue::None;
    // The search goes on after the first match so that an object in two queues fails the test.
    // With an id in both toPop and toCut, found is already Pop when the Cut row matches, and the
    // EXPECT reports it.
    for (auto& [q, name] : queues) {
      if (in(*q, id)) {
        EXPECT_EQ(found, Queue::None) << "queued twice";
        found = name;
      }
    }
    return found;
  }
  // A handler marks a body as dealt with by turning it into a sensor, so this is what the tables'
  // marked column is compared with.
  bool sensor(GameObjectId id) { return rec(id).body.isSensor(); }
  // Sums the four variants, so a test can count cracks without depending on which variant was
  // played.
  int crackPlays() { return plays("crack_1") + plays("crack_2") + plays("crack_3") + plays("crack_4"); }
};

// Fields of the subject of a case.
auto balloon = [](GameObject& o) { o.popSpriteFile = "balloon_pop"; };
// Differs from balloon only in its zone name and zone action. Those two fields are what must keep
// it from popping, both by force and at a touch.
auto buttonBalloon = [](GameObject& o) {
  o.popSpriteFile = "balloon_pop";
  o.zoneName = "boom";
  o.onZoneName = OnZoneName{.action = "explode"};
};
// Returns a setter that holds its own copy of hp. Current and maximum points start equal, so the
// damaged image is due at half of hp: with 10 points, a force of 6 leaves 4, which is below 5, and
// the block joins toDamage.
auto breakable = [](double hp) {
  return [hp](GameObject& o) {
    o.popSpriteFile = "crate_broken";
    o.damagedSpriteFile = "crate_damaged";
    o.hitPoints = hp;
    o.maxHitPoints = hp;
  };
};
auto explosive = [](GameObject& o) { o.isExplosive = true; };
// Being an enemy without hit points or a pop image, it can only leave by the enemy rules, which
// end in toSparkle.
auto gobbler = [](GameObject& o) {
  o.isEnemy = true;
  o.enemyType = "GOBBLER";
};

// Each row is one hit between the creature and a subject at rest. The rows come in pairs around a
// limit, so a change to a threshold or a divisor shows up as the one row that flips.
TEST_F(CollisionRulesTest, PostCollisionWithTheCreature) {
  struct Case {
    const char* what;
    std::string glorp;
    bool smashArmed;
    std::function<void(GameObject&)> subject;
    // The raw force of the event, before any division. For TORK, 15 / 8 = 1.875 stays under the 2
    // that pops a balloon, while 16 / 8 = 2 reaches it; likewise 80 / 8 = 10 takes 100 hit points
    // down to 90.
    double force;
    platform::Point creatureVelocity;
    Queue queue;
    bool marked;
    // Left empty for subjects without hit points, in which case the check is skipped.
    std::optional<double> hitPointsAfter;
  };
  // The speeds are 150 and about 71 (the length of (50, 50)), on either side of the speed a hit
  // needs to do damage. An explosive ignores this limit when the creature hits it, so its row uses
  // slow.
  const platform::Point fast{150, 0}, slow{50, 50};
  const Case cases[] = {
      {"OLLY takes the whole force", "OLLY", false, breakable(100), 80, fast, Queue::Damage, false, 20},
      {"TORK's force is divided by 8", "TORK", false, breakable(100), 80, fast, Queue::None, false, 90},
      {"the smash powerup divides too", "OLLY", true, breakable(100), 80, fast, Queue::None, false, 90},
      {"a slow hit takes nothing", "OLLY", false, breakable(100), 80, slow, Queue::None, false, 100},
      {"crossing half queues the damaged image", "OLLY", false, breakable(10), 6, fast, Queue::Damage, false, 4},
      {"at 0 it breaks", "OLLY", false, breakable(3), 5, fast, Queue::Destroy, true, -2},
      {"a balloon holds at 1.5", "OLLY", false, balloon, 1.5, fast, Queue::None, false, {}},
      {"a balloon pops at 2", "OLLY", false, balloon, 2, fast, Queue::Pop, true, {}},
      {"a force of 0 pops it", "OLLY", false, balloon, 0, fast, Queue::Pop, true, {}},
      {"TORK needs 16", "TORK", false, balloon, 15, fast, Queue::None, false, {}},
      {"TORK at 16", "TORK", false, balloon, 16, fast, Queue::Pop, true, {}},
      {"a Button's balloon never pops by force", "OLLY", false, buttonBalloon, 50, fast, Queue::None, false, {}},
      {"a rope is cut at 2", "OLLY", false, [](GameObject&) {}, 2, fast, Queue::Cut, true, {}},
      {"an explosive bursts at any force", "OLLY", false, explosive, 0.5, slow, Queue::Burst, true, {}},
      {"the creature never crushes an enemy", "OLLY", false, gobbler, 50, fast, Queue::None, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilds the whole fixture for every row, so queues, marks, sounds and damage times from one
    // row cannot leak into the next. The calls stay balanced with gtest's own: its SetUp precedes
    // the first TearDown here, and its TearDown follows the last SetUp.
    TearDown();
    SetUp();
    scene->glorpName = c.glorp;
    scene->powerupActive["smash"] = c.smashArmed ? 1 : 0;
    GameObjectId who = creature(c.creatureVelocity);
    GameObjectId subject = make(c.subject);
    // The row's label is part of its setup: the word "rope" is what gives the subject its joint.
    // Rewording that label, or using the word in another row, changes what is tested.
    if (std::string(c.what).find("rope") != std::string::npos) {
      // A cord is an object with a distance joint.
      GameObjectId end = make([](GameObject&) {}, {}, 300, 100);
      // The joint alone makes the subject a cord, as its row sets no fields. The anchors are the
      // centres of the two bodies.
      rec(subject).distanceJoint =
          engine->physics().addJoint(rec(subject).body, rec(end).body,
                                     platform::JointDef{.kind = platform::JointKind::Distance,
                                                        .anchorA = {100, 100},
                                                        .anchorB = {300, 100}});
    }
    post(subject, who, c.force);
    EXPECT_EQ(queueOf(subject), c.queue);
    EXPECT_EQ(sensor(subject), c.marked);
    if (c.hitPointsAfter) {
      EXPECT_DOUBLE_EQ(*rec(subject).hitPoints, *c.hitPointsAfter);
    }
  }
}

// No body here is the creature, so the rows show which rules need it: balloons stay whole, while
// explosives and enemies react to a hard enough knock from a plain block.
TEST_F(CollisionRulesTest, PostCollisionBetweenOtherBodies) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> subject;
    double force;
    // The velocity of the block that strikes; the subject itself is at rest.
    platform::Point otherVelocity;
    Queue queue;
    std::optional<double> hitPointsAfter;
  };
  const Case cases[] = {
      {"TORK's divisor is only for the creature", breakable(100), 80, {150, 0}, Queue::Damage, 20},
      {"an explosive knocked hard bursts", explosive, 5, {150, 0}, Queue::Burst, {}},
      {"a soft knock does not", explosive, 4, {150, 0}, Queue::None, {}},
      {"a slow knock does not", explosive, 5, {50, 50}, Queue::None, {}},
      {"an enemy squashed by a falling block", gobbler, 9, {0, 4}, Queue::Sparkle, {}},
      {"a light block does not squash it", gobbler, 8, {0, 4}, Queue::None, {}},
      {"a balloon is popped only by the creature", balloon, 50, {150, 0}, Queue::None, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // TORK is chosen so that a divisor applied by mistake would show: 80 / 8 would leave 90 hit
    // points, where the first row expects 100 - 80 = 20.
    scene->glorpName = "TORK";
    GameObjectId subject = make(c.subject);
    GameObjectId block = make([](GameObject&) {}, c.otherVelocity, 100, 130);
    // The subject is body B here, the reverse of the creature test above.
    post(block, subject, c.force);
    EXPECT_EQ(queueOf(subject), c.queue);
    if (c.hitPointsAfter) {
      EXPECT_DOUBLE_EQ(*rec(subject).hitPoints, *c.hitPointsAfter);
    }
    // The striking block has no pop image, hit points or joint, so it must come out of every row
    // unqueued.
    EXPECT_EQ(queueOf(block), Queue::None);
  }
}

// Covers three reasons to ignore a contact: no toss yet, a body already marked as a sensor, and an
// object already removed. The forces are far above every limit, so only the guard can explain that
// nothing happens.
TEST_F(CollisionRulesTest, NothingBeforeTheFirstTossOrOnMarkedBodies) {
  scene->flightStartTime = 0;
  GameObjectId a = make(breakable(10), {300, 0});
  GameObjectId b = make(breakable(10), {-300, 0});
  post(a, b, 500);
  EXPECT_EQ(*rec(a).hitPoints, 10);

  scene->flightStartTime = 1;
  GameObjectId who = creature({150, 0});
  GameObjectId done = make(balloon);
  // Sets by hand the mark a handler would leave. Both handlers must respect it, or a body that
  // touches several others in one step would be queued again.
  rec(done).body.setSensor(true);
  post(who, done, 50);
  pre(who, done);
  EXPECT_EQ(queueOf(done), Queue::None);

  GameObjectId gone = make(balloon);
  rec(gone).wasRemoved = true;
  post(who, gone, 50);
  EXPECT_EQ(queueOf(gone), Queue::None);
}

// The guard belongs to each block and limits its damage; the crack window is shared between blocks
// and limits only the sound.
TEST_F(CollisionRulesTest, DamageGuardAndCrackSounds) {
  GameObjectId who = creature({150, 0});
  GameObjectId block = make(breakable(100));
  // The first hit takes 100 to 90 and starts the guard. The hit 500 ms later is ignored, and the
  // one at 501 ms takes 90 to 80.
  post(block, who, 10);
  EXPECT_EQ(*rec(block).hitPoints, 90);
  EXPECT_EQ(crackPlays(), 1);
  engine->runtime().advance(500);  // exactly 500 ms later: still guarded
  post(block, who, 10);
  EXPECT_EQ(*rec(block).hitPoints, 90);
  engine->runtime().advance(1);
  post(block, who, 10);
  EXPECT_EQ(*rec(block).hitPoints, 80);
  // The time is that of the last hit that counted; the ignored hit at 500 ms must not have
  // prolonged the guard.
  EXPECT_EQ(*rec(block).lastDamageTime, static_cast<double>(engine->runtime().now()));

  // Two cracks within 300 ms play once; a block's own breakSound does not
  // hold the next crack back.
  engine->runtime().advance(1000);
  // Counts from here, because the hits above have already played cracks.
  int before = crackPlays();
  GameObjectId b1 = make(breakable(100));
  GameObjectId b2 = make(breakable(100));
  post(b1, who, 10);
  engine->runtime().advance(100);
  post(b2, who, 10);
  EXPECT_EQ(crackPlays(), before + 1);
  engine->runtime().advance(1000);
  GameObjectId loud = make(breakable(10));
  // Its 10 points drop to 4, so it plays hit_crate in place of a crack. The hit on b3 follows at
  // the same clock time and must still crack, which it could not if hit_crate had opened the 300
  // ms window.
  rec(loud).breakSound = "hit_crate";
  post(loud, who, 6);  // crosses half: its own sound
  EXPECT_EQ(plays("hit_crate"), 1);
  GameObjectId b3 = make(breakable(100));
  post(b3, who, 10);
  EXPECT_EQ(crackPlays(), before + 2);
}

TEST_F(CollisionRulesTest, BreakPointsAndTheScorePopup) {
  GameObjectId who = creature({150, 0});
  GameObjectId block = make(breakable(12));
  // 12 - 20 = -8, so the block breaks at once. Its points are added to both breakScore and the
  // running score, and the popup shows the same amount.
  post(block, who, 20);
  EXPECT_EQ(queueOf(block), Queue::Destroy);
  EXPECT_EQ(scene->breakScore, 100);
  EXPECT_EQ(scene->score, 100);
  ASSERT_FALSE(scene->fadingObjects.empty());
  // The popup is expected to be the newest entry of the fading list. That list holds display
  // objects in general, so the cast also checks that this one is text.
  auto* text = dynamic_cast<platform::TextObject*>(scene->fadingObjects.back().object.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "+100");
  EXPECT_EQ(scene->fadingObjects.back().rate, 0.01);
}

// A hard hit on a metal cord does not cut it but brakes the creature, unless the creature is LOON.
TEST_F(CollisionRulesTest, MetalCordsSlowTheCreature) {
  for (std::string glorp : {"OLLY", "LOON"}) {
    SCOPED_TRACE(glorp);
    TearDown();
    SetUp();
    scene->glorpName = glorp;
    GameObjectId who = creature({300, 400});
    GameObjectId cord = make([](GameObject& o) { o.isMetal = true; });
    GameObjectId end = make([](GameObject&) {}, {}, 300, 100);
    rec(cord).distanceJoint = engine->physics().addJoint(
        rec(cord).body, rec(end).body,
        platform::JointDef{.kind = platform::JointKind::Distance, .anchorA = {100, 100}, .anchorB = {300, 100}});
    post(who, cord, 50);
    EXPECT_EQ(queueOf(cord), Queue::None);
    platform::Point v = rec(who).body.linearVelocity();
    if (glorp == "LOON") {
      EXPECT_NEAR(v.x, 300, 1e-3);
    } else {
      // The speed falls from 500 to about 31.6 while the direction stays: (300, 400) becomes
      // roughly (19.0, 25.3). Checking length and ratio apart tells a wrong speed from a wrong
      // direction.
      EXPECT_NEAR(std::hypot(v.x, v.y), std::sqrt(1000.0), 1e-3);
      EXPECT_NEAR(v.y / v.x, 400.0 / 300.0, 1e-6);
    }
  }
}

// Pre-collision decides what happens at a touch, before the bodies push on each other. A target
// marked as a sensor here no longer stops the creature.
TEST_F(CollisionRulesTest, PreCollisionSliceFireFrankusAndTouchBreaks) {
  struct Case {
    const char* what;
    std::string glorp;
    bool sliceArmed;
    bool fire;  // the other body is a fire particle (else the creature)
    std::function<void(GameObject&)> target;
    bool creatureFirst;
    Queue queue;
    // Separate from the queue because the two can differ: a spear met by FRANKUS is marked so that
    // he passes through, yet it joins no queue.
    bool marked;
    // An empty string means the row makes no check of sounds.
    const char* sound;
  };
  auto spear = [](GameObject& o) { o.isSpear = true; };
  auto spearmint = [](GameObject& o) {
    o.isEnemy = true;
    o.enemyType = "SPEARMINT";
  };
  auto plain = [](GameObject&) {};
  const Case cases[] = {
      {"FLIP pops a balloon at a touch", "FLIP", false, false, balloon, true, Queue::Pop, true, "balloon_pop"},
      {"the slice powerup does too", "OLLY", true, false, balloon, false, Queue::Pop, true, "balloon_pop"},
      {"fire pops a balloon", "OLLY", false, true, balloon, true, Queue::Pop, true, "balloon_pop"},
      {"no one pops a Button's balloon", "FLIP", false, false, buttonBalloon, true, Queue::None, false, ""},
      {"nor does fire", "OLLY", false, true, buttonBalloon, false, Queue::None, false, ""},
      {"FLIP on a plain block", "FLIP", false, false, plain, true, Queue::None, false, ""},
      {"fire kills an enemy", "FLIP", false, true, gobbler, true, Queue::Sparkle, true, "enemy_die"},
      // "spearthrower_death" and "enemy_die" are one file; the trace names it by the bank's first name.
      {"fire kills an enemy either way round", "OLLY", false, true, spearmint, false, Queue::Sparkle, true,
       "enemy_die"},
      {"FRANKUS flies through a spear", "FRANKUS", false, false, spear, false, Queue::None, true, ""},
      {"FRANKUS kills an enemy", "FRANKUS", false, false, gobbler, true, Queue::Sparkle, true, "enemy_die"},
      {"OLLY meets an enemy: the toss ends elsewhere", "OLLY", false, false, gobbler, true, Queue::None, false, ""},
      {"a touch breaks 1 hit point", "OLLY", false, false, breakable(1), false, Queue::Destroy, true, ""},
      {"TORK breaks 12 at a touch", "TORK", false, false, breakable(12), true, Queue::Destroy, true, ""},
      {"OLLY does not", "OLLY", false, false, breakable(12), true, Queue::None, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    scene->glorpName = c.glorp;
    scene->powerupActive["slice"] = c.sliceArmed ? 1 : 0;
    // The fire particle lacks isPlayer, so the creature named in the row is not what acts in the
    // fire cases.
    GameObjectId agent = c.fire ? make([](GameObject& o) { o.onFire = true; }) : creature();
    GameObjectId target = make(c.target);
    if (c.creatureFirst)
      pre(agent, target);
    else
      pre(target, agent);
    EXPECT_EQ(queueOf(target), c.queue);
    EXPECT_EQ(sensor(target), c.marked);
    // Whoever does the popping or killing stays solid, whatever becomes of the target.
    EXPECT_FALSE(sensor(agent));
    if (*c.sound) {
      EXPECT_EQ(plays(c.sound), 1);
    }
  }
}

// Metal resists a hit in post-collision, but not a slice or fire: all four combinations must cut
// the cord and play one snip.
TEST_F(CollisionRulesTest, SliceAndFireCutEveryCord) {
  for (bool metal : {false, true}) {
    for (bool fire : {false, true}) {
      SCOPED_TRACE(std::string(metal ? "metal" : "rope") + (fire ? " by fire" : " by FLIP"));
      TearDown();
      SetUp();
      scene->glorpName = "FLIP";
      GameObjectId agent = fire ? make([](GameObject& o) { o.onFire = true; }) : creature();
      GameObjectId cord = make([metal](GameObject& o) { o.isMetal = metal; });
      GameObjectId end = make([](GameObject&) {}, {}, 300, 100);
      rec(cord).distanceJoint = engine->physics().addJoint(
          rec(cord).body, rec(end).body,
          platform::JointDef{.kind = platform::JointKind::Distance, .anchorA = {100, 100}, .anchorB = {300, 100}});
      pre(agent, cord);
      EXPECT_EQ(queueOf(cord), Queue::Cut);
      EXPECT_EQ(plays("snip"), 1);
    }
  }
}

// The count must follow enemies and not contacts, since one enemy can touch the creature several
// times before it is taken away.
TEST_F(CollisionRulesTest, FrankusCountsEnemiesOncePerLiveEnemy) {
  scene->glorpName = "FRANKUS";
  scene->achievementCounters.enemyOneTossCount = 0;
  GameObjectId who = creature();
  GameObjectId e1 = make(gobbler), e2 = make(gobbler), e3 = make(gobbler);
  // Marks e1 as a sensor, which is why the next call, with the sides swapped, adds nothing.
  pre(who, e1);
  pre(e1, who);  // the same enemy again: already marked, not counted
  EXPECT_EQ(scene->achievementCounters.enemyOneTossCount, 1);
  pre(who, e2);
  EXPECT_FALSE(platform::truthy(game.services->settings().retrieve("achievement_enemy_one_toss")));
  // The third enemy completes the achievement: it is stored in the settings and noted on the
  // scene, and the running count reads as false again.
  pre(e3, who);
  EXPECT_TRUE(platform::truthy(game.services->settings().retrieve("achievement_enemy_one_toss")));
  EXPECT_FALSE(scene->achievementCounters.enemyOneTossCount);
  EXPECT_TRUE(scene->achievementCounters.has("enemy_one_toss"));
  // Four contacts but three sounds, as the repeated touch of e1 is silent.
  EXPECT_EQ(plays("enemy_die"), 3);
}

}  // namespace
}  // namespace glorp::level::test
