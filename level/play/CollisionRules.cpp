// The pre- and post-collision handlers: each contact's two bodies are read
// into the rules' terms, the rules decide, and the handlers carry the
// decision out by marking (the body's sensor flag) and queueing, never by
// making or removing a body.

#include "level/play/CollisionRules.h"

#include <string>

#include "level/play/PlayCommon.h"
#include "level/play/PlayContacts.h"
#include "level/play/PlayEffects.h"
#include "level/record/LevelCore.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsWorld.h"

namespace glorp::level {

namespace {

using rules::ContactAction;

constexpr int kEnemyOneTossKills = 3;

// One body of a contact: its game object (null for a tile or any other
// body), its body handle and what the rules read of it.
struct Party {
  GameObject* rec = nullptr;
  platform::Body body;
  rules::ContactBody view;
};

rules::ContactBody viewOf(const platform::DisplayObject* display, const GameObject* rec, const platform::Body& body);

// The game object is looked up once per body and contact (and kept on the
// body for the next contacts).
Party partyOf(const LevelScene::BodyRecords& records, const platform::Body& body) {
  Party p{.rec = nullptr, .body = body, .view = viewOf(records.display, records.object, body)};
  if (!p.view.wasRemoved) p.rec = records.object;
  return p;
}

bool isPlayer(const LevelScene::BodyRecords& r) { return r.object && r.object->isPlayer; }
bool isPlayerOrOnFire(const LevelScene::BodyRecords& r) { return r.object && (r.object->isPlayer || r.object->onFire); }

// What the rules read of a body, its carrier (null once removed) and its
// game object (null for a tile or any other body).
rules::ContactBody viewOf(const platform::DisplayObject* display, const GameObject* rec, const platform::Body& body) {
  rules::ContactBody c;
  if (!display) {
    c.wasRemoved = true;  // removed during this step
    return c;
  }
  c.isSensor = body.isSensor();
  platform::Point v = body.linearVelocity();
  c.velocity = {v.x, v.y};
  if (!rec) return c;
  c.wasRemoved = rec->wasRemoved;
  c.isPlayer = rec->isPlayer;
  c.isPoppable = rec->popSpriteFile.has_value() && !rec->hitPoints.has_value();
  c.explodesOnButton = rec->zoneName.has_value() && rec->onZoneName && rec->onZoneName->action == "explode";
  c.isCord = rec->distanceJoint.valid();
  c.isMetal = rec->isMetal;
  c.isExplosive = rec->isExplosive;
  c.isEnemy = rec->isEnemy;
  c.isSpear = rec->isSpear;
  c.onFire = rec->onFire;
  c.hitPoints = rec->hitPoints;
  c.maxHitPoints = rec->maxHitPoints;
  c.lastDamageTime = rec->lastDamageTime;
  return c;
}

// The context once per physics step: nothing it reads changes inside the
// step. Outside a step (a test, the magnet's late contacts) it is read anew.
const rules::CollisionContext& stepContextOf(LevelScene& level) {
  const platform::PhysicsWorld& physics = level.physics;
  if (physics.isLocked() && level.collisionContextStep == physics.stepCount()) return level.collisionContext;
  level.collisionContext = collisionContextOf(level);
  level.collisionContextStep = physics.isLocked() ? physics.stepCount() : 0;
  return level.collisionContext;
}

// The mark: the body stops colliding and every handler skips it from now on.
void markSensor(Party& p) {
  p.body.setSensor(true);
  p.view.isSensor = true;
}

void playPopSound(LevelScene& level, const GameObject& object) {
  playLevelSound(level, object.breakSound.value_or("balloon_pop"));
}

// The actions that mark one body and queue it (rules b to e, the instant
// break, bursts and kills). Answers whether the body was marked.
bool markAndQueue(LevelScene& level, Party& p, ContactAction action) {
  if (!p.rec) return false;
  GameObject& rec = *p.rec;
  switch (action) {
    case ContactAction::Pop:
      markSensor(p);
      level.toPop.push_back(rec.id);
      playPopSound(level, rec);
      return true;
    case ContactAction::Cut:
      markSensor(p);
      level.toCut.push_back(rec.id);
      playLevelSound(level, "snip");
      return true;
    case ContactAction::PassThrough:
      markSensor(p);
      return true;
    case ContactAction::KillEnemy:
      playLevelSound(level, std::string(rules::enemyDeathSound(rec.enemyType)));
      markSensor(p);
      level.toSparkle.push_back(rec.id);
      return true;
    case ContactAction::Destroy:
      markSensor(p);
      level.toDestroy.push_back(rec.id);
      playCrackSound(level, rec, true);
      addBreakPoints(level, rec);
      return true;
    case ContactAction::Burst:
      playExplodeSound(level, &rec);
      markSensor(p);
      level.toBurst.push_back(rec.id);
      return true;
    case ContactAction::None:
    case ContactAction::Hit:
    case ContactAction::SlowCreature:
      return false;
  }
  return false;
}

// A hit on a breakable: the damage, then a break, or the damaged image when
// it falls to half.
void applyHit(LevelScene& level, Party& p, const rules::HitResult& hit) {
  if (!p.rec) return;
  GameObject& rec = *p.rec;
  rec.lastDamageTime = static_cast<double>(play::now(level));
  rec.hitPoints = hit.hitPoints;
  if (hit.broke) {
    markSensor(p);
    level.toDestroy.push_back(rec.id);
    addBreakPoints(level, rec);
  } else if (hit.crossedHalf) {
    level.toDamage.push_back(rec.id);
  }
  playCrackSound(level, rec, hit.broke || hit.crossedHalf);
}

void applyPostOutcome(LevelScene& level, Party& subject, Party& other, const rules::PostCollisionOutcome& outcome) {
  switch (outcome.action) {
    case ContactAction::Hit:
      applyHit(level, subject, outcome.hit);
      return;
    case ContactAction::SlowCreature:
      other.body.setLinearVelocity({outcome.creatureVelocity.x, outcome.creatureVelocity.y});
      return;
    default:
      markAndQueue(level, subject, outcome.action);
      return;
  }
}

}  // namespace

rules::CollisionContext collisionContextOf(const LevelScene& level) {
  auto armed = [&](const char* powerup) {
    auto it = level.powerupActive.find(powerup);
    return it != level.powerupActive.end() && it->second == 1;
  };
  return {.glorpName = level.glorpName,
          .smashArmed = armed("smash"),
          .sliceArmed = armed("slice"),
          .flightStartTime = static_cast<double>(level.flightStartTime),
          .now = static_cast<double>(play::now(level))};
}

void onPreCollision(LevelScene& level, const platform::ContactEvent& event) {
  const LevelScene::BodyRecords a = level.recordsFor(event.objectA, event.bodyA);
  const LevelScene::BodyRecords b = level.recordsFor(event.objectB, event.bodyB);
  if (!rules::preCollisionMayAct(isPlayerOrOnFire(a), isPlayerOrOnFire(b))) return;
  Party first = partyOf(a, event.bodyA);
  Party second = partyOf(b, event.bodyB);
  const rules::PreCollisionDecision d = rules::decidePreCollision(first.view, second.view, stepContextOf(level));
  bool marked = false;
  if (d.rule.action != ContactAction::None) {
    Party& target = d.rule.on == rules::Side::First ? first : second;
    marked = markAndQueue(level, target, d.rule.action);
    if (marked && d.countsEnemyKill) {
      countTowardAchievement(level, &AchievementCounters::enemyOneTossCount, "enemy_one_toss", kEnemyOneTossKills);
    }
  }
  if (d.instantBreak) {
    Party& target = *d.instantBreak == rules::Side::First ? first : second;
    marked = markAndQueue(level, target, ContactAction::Destroy) || marked;
  }
  // A body marked now stops colliding in this very step: the creature passes
  // through the spear it flies into, the popped balloon and the broken block.
  if (marked) event.disable();
}

void onPostCollision(LevelScene& level, const platform::ContactEvent& event) {
  const LevelScene::BodyRecords a = level.recordsFor(event.objectA, event.bodyA);
  const LevelScene::BodyRecords b = level.recordsFor(event.objectB, event.bodyB);
  const rules::CollisionContext& context = stepContextOf(level);
  if (!rules::postCollisionMayAct(isPlayer(a) || isPlayer(b), event.force, context)) return;
  Party first = partyOf(a, event.bodyA);
  Party second = partyOf(b, event.bodyB);
  const rules::PostCollisionDecision d = rules::decidePostCollision(first.view, second.view, event.force, context);
  applyPostOutcome(level, first, second, d.first);
  applyPostOutcome(level, second, first, d.second);
}

}  // namespace glorp::level
