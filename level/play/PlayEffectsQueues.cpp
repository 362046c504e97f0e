// The work queues that contact handlers and timers fill and the frame loop
// empties on the next frame: bursts, pops, breaks, dying enemies, damaged
// images and cut cords. Each skips an entry already removed, so an object
// queued twice is acted on once.

#include "level/play/PlayEffectsQueues.h"

#include "level/build/Factories.h"
#include "level/play/PlayCommon.h"
#include "level/play/PlayEffects.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Breaking.h"
#include "level/rules/Effects.h"
#include "level/rules/Tuning.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace glorp::level {

namespace {

using platform::DisplayObject;
using platform::Ref;

// Takes a queue's entries, including those added while it is emptied.
template <class Fn>
void drain(std::vector<GameObjectId>& queue, Fn&& fn) {
  // The size is read again on each turn and the id is copied out, because fn may append to this
  // same queue and move its storage, which would break iterators and references. If the first of
  // two entries adds a third, all three are handled before the queue is cleared.
  for (size_t i = 0; i < queue.size(); ++i) {
    GameObjectId id = queue[i];
    fn(id);
  }
  queue.clear();
}

// Where and how large an object was, copied before its removal so that a replacement can take its
// place. Depth 0 is a real place, the very back, which is why "on top" needs a negative value.
struct Pose {
  double x = 0, y = 0, rotation = 0;
  platform::Point size{};
  int depth = -1;  // -1: on top
};

Pose poseOf(const LevelScene& level, const DisplayObject& d) {
  return {d.x(), d.y(), d.rotation(), ownSize(d), depthOf(level, &d).value_or(-1)};
}

std::optional<int> depthArg(int depth) { return depth < 0 ? std::nullopt : std::optional<int>(depth); }

// The pop, break or damaged image of an object that has just gone, at its pose.
std::shared_ptr<platform::ImageObject> makeReplacementImage(LevelScene& level, const std::string& name,
                                                            const std::string& flipRotate, const Pose& pose) {
  double w = pose.size.x, h = pose.size.y;
  // For a flipRotate that swaps the sides, an object of 40 by 20 asks for an image of 20 by 40.
  // The pose itself keeps the unswapped size.
  if (rules::popImageSwapsSize(flipRotate)) std::swap(w, h);
  ResizeableImage made = makeResizeableObject(level, w, h, name, flipRotate, depthArg(pose.depth));
  // Callers must expect null: the old object has already gone by then and simply has no
  // replacement.
  if (!made.image) return nullptr;
  made.image->setPosition(pose.x, pose.y);
  made.image->setRotation(pose.rotation);
  return made.image;
}

// Pops (image grows) or breaks (image fades) an object; the caller counted it.
void popOrBreak(LevelScene& level, GameObject& g, bool grows) {
  DisplayObject* d = g.display.get();
  // Cords, welds and the sound hold are released first, and also for an object without a display,
  // which is then removed with no image.
  removeCordsAndJoints(level, g);
  removeSoundSustainer(level, g);
  if (!d) {
    safeRemove(level, g.id);
    return;
  }
  Pose pose = poseOf(level, *d);
  // Everything needed later is copied before safeRemove, so nothing below reads the record of a
  // removed object.
  std::optional<std::string> popFile = g.popSpriteFile;
  std::string flipRotate = g.flipRotate;
  bool spawnsCake = g.spawnCake;
  safeRemove(level, g.id);
  // Without a pop image the object just disappears, and a cake flag it carried goes with it.
  if (!popFile) return;
  auto image = makeReplacementImage(level, *popFile, flipRotate, pose);
  if (!image) return;
  // The flag moves to a new record for the image. The cake thus appears when the image's fade
  // ends, through finishImage, and not at the moment of the break.
  if (spawnsCake) level.object(level.makeGameObject(image))->spawnCake = true;
  if (grows) {
    level.explodingObjects.push_back(
        {.object = Ref<DisplayObject>(image), .rate = rules::popImageGrowth(image->width, image->height)});
  } else {
    addFade(level, Ref<DisplayObject>(image), rules::brokenImageFade);
  }
}

// Depth for a dying enemy's replacement: the first child of the object layer,
// back to front, that is the enemy itself or an item not yet collected.
int enemyDepth(const LevelScene& level, const DisplayObject* enemy) {
  platform::Group* group = level.objectGroup();
  if (!group) return -1;
  for (int i = 0; i < group->numChildren(); ++i) {
    DisplayObject* c = group->child(i);
    // With an uncollected item at depth 1 and the enemy at 5 the answer is 1, so the replacement
    // goes in behind that item. With no such item behind it, the enemy's own depth is used.
    if (c == enemy) return i;
    GameObject* g = level.objectFor(c);
    if (g && !g->wasRemoved && g->score) return i;
  }
  return -1;
}

// Removes an enemy (or its dying sprite) with its overlays; answers its pose
// with the enemy depth.
Pose removeEnemy(LevelScene& level, GameObject& g) {
  removeCordsAndJoints(level, g);
  removeSoundSustainer(level, g);
  Pose pose{};
  if (DisplayObject* d = g.display.get()) {
    // The pose and depth are read while the enemy is still in the group; afterwards its place
    // can't be found.
    pose = poseOf(level, *d);
    pose.depth = enemyDepth(level, d);
  }
  safeRemove(level, g.id);
  // The overlays are display objects of their own, so removing the enemy's record and display
  // isn't enough to clear them from the screen.
  platform::removeAndReset(g.throwSprite, g.standSprite);
  return pose;
}

// A new enemy sprite at a pose, with a dynamic circle body when radius > 0.
GameObjectId placeEnemySprite(LevelScene& level, const std::string& key, const Pose& pose, double radius) {
  auto sprite = initializeObject(level, key, pose.x, pose.y, false, depthArg(pose.depth));
  // An empty id tells the caller that no sprite was made.
  if (!sprite) return {};
  sprite->setRotation(pose.rotation);
  GameObjectId id = level.makeGameObject(sprite);
  // A radius of 0 gives a sprite for show, with no body and so no contacts.
  if (radius > 0) {
    level.object(id)->body = level.physics.addBody(*sprite, {.type = platform::BodyType::Dynamic,
                                                             .shapes = {platform::ShapeDef::circle(radius)},
                                                             .density = rules::enemyDensity,
                                                             .friction = rules::enemyFriction,
                                                             .bounce = rules::enemyBounce,
                                                             .filter = {.categoryBits = 1, .maskBits = 1},
                                                             .isSleepingAllowed = false});
  }
  level.gameObjects.push_back(id);
  return id;
}

void burst(LevelScene& level, GameObject& g) {
  DisplayObject* d = g.display.get();
  platform::Runtime* runtime = &level.engine.runtime();
  // Fuses to other explosives start burning toward them.
  for (GameObjectId cordId : g.cords) {
    GameObject* cord = level.objects.live(cordId);
    // A cord without a fuseTimer is no fuse, and a burst without a display has no starting point
    // for a spark. Such cords are just removed further down. This loop has to come before
    // removeCordsAndJoints, which empties g.cords.
    if (!cord || !cord->fuseTimer || !d) continue;
    // The cord doesn't say which end is which, so the far one is whichever isn't this object.
    GameObjectId otherId = cord->jointObject == g.id ? cord->jointOtherEnd : cord->jointObject;
    GameObject* other = level.objects.live(otherId);
    DisplayObject* od = other ? other->display.get() : nullptr;
    if (!other || !other->isExplosive || !od) continue;
    // Each burning fuse takes one hold and its timer gives it back, so with three fuses burning
    // the loop ends when the third timer fires.
    addSoundSustainer(level, "fuse");
    rules::FuseBurn fuse = rules::fuseBurn(*cord->fuseTimer, {d->x(), d->y()}, {od->x(), od->y()});
    platform::Point size = ownSize(*d);
    Ref<DisplayObject> sparkRef;
    if (auto spark = initializeObject(level, "fuse_spark", d->x() - size.x / 2, d->y() - size.y / 2, false,
                                      depthOf(level, od))) {
      GameObjectId sparkId = level.makeGameObject(spark);
      // updateFuseSparks reads this id each frame to find where the spark is heading.
      level.object(sparkId)->trackObject = otherId;
      sparkRef = Ref<DisplayObject>(spark);
      level.trackingObjects.push_back({.object = sparkRef, .rate = fuse.sparkSpeed});
    }
    if (!runtime) continue;
    // The timer runs even if no spark could be made, since it is what sets off the next explosive.
    // It captures an id and not a pointer, because the target may be gone when it fires.
    runtime->addTimer(
        static_cast<platform::TimeMs>(fuse.delayMs),
        [&level, sparkRef, otherId] {
          removeSoundSustainerByName(level, "fuse");
          if (DisplayObject* s = sparkRef.get()) {
            // Marking the spark's record makes updateFuseSparks drop its entry.
            if (GameObject* rec = level.objectFor(s)) rec->wasRemoved = true;
            s->removeSelf();
          }
          GameObject* far = level.objects.live(otherId);
          platform::TimeMs now = play::now(level);
          // The sound needs a target that still exists and enough time since the last explosion,
          // so fuses ending together don't pile up their sounds.
          if (far && level.options.isSoundOn && rules::explodeSoundDue(now, level.lastSFXPlayTimes["explode"])) {
            level.lastSFXPlayTimes["explode"] = now;
            playLevelSound(level, "explode");
          }
          // Queued without a test, as processToBurst skips a target that is no longer live. The
          // far object then bursts in turn and lights its own fuses, which gives a chain reaction.
          level.toBurst.push_back(otherId);
        },
        1, level.owner);
  }
  removeCordsAndJoints(level, g);
  removeSoundSustainer(level, g);
  // Counted before the display is tested, so a burst with nothing to show still counts toward the
  // five.
  countTowardAchievement(level, &AchievementCounters::burstCount, "detonate_explosives", 5);
  if (!d) {
    safeRemove(level, g.id);
    return;
  }
  Pose pose = poseOf(level, *d);
  // Read before safeRemove, while the record is still in use.
  if (g.noPanIfMoving) level.noPanIfMovingTimer = play::now(level);
  safeRemove(level, g.id);
  if (auto puff = initializeObject(level, "puff", 0, 0, false, depthArg(pose.depth))) {
    platform::Point puffSize = ownSize(*puff);
    puff->setPosition(pose.x - pose.size.x / 2 - puffSize.x / 2, pose.y - pose.size.y / 2 - puffSize.y / 2);
    addFade(level, Ref<DisplayObject>(puff), rules::puffFade);
  }
  // Uses the saved pose because the object has gone; the variant that takes a display object would
  // have nothing to measure.
  makeFireParticlesAt(level, {pose.x, pose.y}, pose.size.x, pose.size.y, false);
}

platform::ShapeDef shapeFrom(const PhysicsParams& p) {
  // A radius wins over a polygon, and a polygon over a rectangle. A missing side becomes 1, so a
  // width of 30 alone gives 30 by 1.
  if (p.radius) return platform::ShapeDef::circle(*p.radius);
  if (!p.shape.empty()) return platform::ShapeDef::polygon(p.shape);
  return platform::ShapeDef::rect(p.width.value_or(1), p.height.value_or(1));
}

void damage(LevelScene& level, GameObject& g) {
  removeCordsAndJoints(level, g);
  removeSoundSustainer(level, g);
  DisplayObject* d = g.display.get();
  // Without a damaged image the object can't go on in a damaged state, so it is removed outright.
  if (!d || !g.damagedSpriteFile) {
    safeRemove(level, g.id);
    return;
  }
  Pose pose = poseOf(level, *d);
  // Copied before the old record is marked removed.
  GameObject old = {};
  old.popSpriteFile = g.popSpriteFile;
  // The hit points carry over as they stand, so the replacement goes on with the damage already
  // taken and isn't restored to full strength.
  old.hitPoints = g.hitPoints;
  old.maxHitPoints = g.maxHitPoints;
  old.spawnCake = g.spawnCake;
  old.breakSound = g.breakSound;
  old.hitSound = g.hitSound;
  old.physics = g.physics;
  // Either the flag or the body's type makes the replacement static. The type has to be read now,
  // while the old body is still there.
  old.isStatic = g.isStatic || g.body.type() == platform::BodyType::Static;
  old.noPanIfMoving = g.noPanIfMoving;
  std::string flipRotate = g.flipRotate;
  std::string damagedFile = *g.damagedSpriteFile;
  safeRemove(level, g.id);
  auto image = makeReplacementImage(level, damagedFile, flipRotate, pose);
  if (!image) return;
  GameObjectId id = level.makeGameObject(image);
  GameObject* rec = level.object(id);
  rec->flipRotate = flipRotate;
  rec->popSpriteFile = old.popSpriteFile;
  rec->hitPoints = old.hitPoints;
  rec->maxHitPoints = old.maxHitPoints;
  rec->spawnCake = old.spawnCake;
  rec->breakSound = old.breakSound;
  rec->hitSound = old.hitSound;
  rec->physics = old.physics;
  rec->isStatic = old.isStatic;
  // A static replacement loses the flag and isn't listed, even if the old object had it.
  if (!old.isStatic && old.noPanIfMoving) {
    rec->noPanIfMoving = true;
    level.noPanIfMovingObjects.push_back(Ref<DisplayObject>(image));
  }
  // An object without stored physics gets the default parameters, and with them whatever shape
  // shapeFrom derives from those.
  PhysicsParams params = old.physics.value_or(PhysicsParams{});
  rec->body =
      level.physics.addBody(*image, {.type = old.isStatic ? platform::BodyType::Static : platform::BodyType::Dynamic,
                                     .shapes = {shapeFrom(params)},
                                     .density = params.density,
                                     .friction = params.friction,
                                     .bounce = params.bounce,
                                     .filter = params.filter,
                                     .isSleepingAllowed = false});
  level.gameObjects.push_back(id);
}

}  // namespace

void processToBurst(LevelScene& level) {
  drain(level.toBurst, [&](GameObjectId id) {
    // The live lookup also covers an explosive queued twice, by a contact and by a fuse: the first
    // entry removes it and the second finds nothing.
    if (GameObject* g = level.objects.live(id)) burst(level, *g);
  });
}

void processToPop(LevelScene& level) {
  drain(level.toPop, [&](GameObjectId id) {
    GameObject* g = level.objects.live(id);
    if (!g) return;
    // Counted after the live test, so a balloon queued twice counts once toward the six.
    countTowardAchievement(level, &AchievementCounters::popCount, "pop_balloons", 6);
    popOrBreak(level, *g, true);
  });
}

void processToDestroy(LevelScene& level) {
  drain(level.toDestroy, [&](GameObjectId id) {
    GameObject* g = level.objects.live(id);
    if (!g) return;
    countTowardAchievement(level, &AchievementCounters::breakCount, "break", 10);
    // Read beforehand because popOrBreak removes the object.
    bool noPan = g->noPanIfMoving;
    popOrBreak(level, *g, false);
    if (noPan) level.noPanIfMovingTimer = play::now(level);
  });
}

void processToBall(LevelScene& level) {
  drain(level.toBall, [&](GameObjectId id) {
    GameObject* g = level.objects.live(id);
    if (!g) return;
    Pose pose = removeEnemy(level, *g);
    if (GameObjectId ball = placeEnemySprite(level, "SPEARMINT_BALL", pose, 38)) {
      // The ball keeps the enemy type, so processToSparkle still takes its SPEARMINT branch for
      // it.
      level.object(ball)->enemyType = "SPEARMINT";
    }
  });
}

void processToSparkle(LevelScene& level) {
  drain(level.toSparkle, [&](GameObjectId id) {
    GameObject* g = level.objects.live(id);
    if (!g) return;
    // Copied before removeEnemy takes the enemy away, since the branch below depends on it.
    std::string type = g->enemyType;
    Pose pose = removeEnemy(level, *g);
    if (type == "SPEARMINT") {
      GameObjectId dying = placeEnemySprite(level, "SPEARMINT_DIE", pose, 43);
      // Without a dying sprite there is nothing to turn into a ball, so no timer is started.
      if (!dying) return;
      level.object(dying)->enemyType = "SPEARMINT";
      // The dying sprite stands for half a second and is then queued for processToBall. If
      // something removes it sooner, the live test there skips the id.
      level.engine.runtime().addTimer(
          500, [&level, dying] { level.toBall.push_back(dying); }, 1, level.owner);
      return;
    }
    GameObjectId sparkle = placeEnemySprite(level, "player_sparkle", pose, 0);
    // The sparkle has no body and ends with its fade. If it couldn't be made, the lookup gives
    // null and no fade is added.
    if (GameObject* s = level.object(sparkle)) addFade(level, s->display, rules::sparkleFade);
  });
}

void processToDamage(LevelScene& level) {
  drain(level.toDamage, [&](GameObjectId id) {
    if (GameObject* g = level.objects.live(id)) damage(level, *g);
  });
}

void processToCut(LevelScene& level) {
  drain(level.toCut, [&](GameObjectId id) {
    GameObject* cord = level.objects.live(id);
    if (!cord) return;
    removeSoundSustainer(level, *cord);
    // Counted here because removeCordsAndJoints skips this cord later, when one of its end objects
    // is removed.
    countCord(level);
    for (platform::Joint* j : {&cord->nearJoint, &cord->farJoint, &cord->distanceJoint}) {
      // The joints go before the cord itself. A handle that is no longer valid is passed over, as
      // its joint has already been taken away.
      if (j->valid()) j->remove();
    }
    // The cord stays listed by its end objects, marked removed.
    safeRemove(level, id);
  });
}

}  // namespace glorp::level
