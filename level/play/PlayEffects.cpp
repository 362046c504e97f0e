// The per-frame effects that move and fade things: balloon lift, delayed
// animation starts, fades and pop images, fuse sparks, overlay sprites, the
// magnet pull and force zones, fire bursts; and the shared helpers of
// PlayEffects.h (sound sustainers, cords, achievement counters, caged cakes).

#include "level/play/PlayEffects.h"

#include <algorithm>
#include <cmath>

#include "app/GameServices.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "level/build/Factories.h"
#include "level/play/PlayAchievements.h"
#include "level/play/PlayCommon.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Contacts.h"
#include "level/rules/Effects.h"
#include "level/rules/Phases.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace glorp::level {

namespace {

using platform::DisplayObject;
using platform::Ref;

rules::Vec2 posOf(const DisplayObject& d) { return {d.x(), d.y()}; }

// Marks the record a display object stands for (when any) and takes the
// object out of the tree.
void removeDisplay(LevelScene& level, DisplayObject* d) {
  // A null display is accepted, so callers can pass whatever a lookup gave them. The record is
  // looked up through the display and flagged before the display leaves the tree; later passes
  // test wasRemoved or use a live lookup to skip it.
  if (!d) return;
  if (GameObject* g = level.objectFor(d)) g->wasRemoved = true;
  d->removeSelf();
}

// Ends a fade or pop image: spawns its cake when it carries one, then removes it.
void finishImage(LevelScene& level, DisplayObject& d) {
  // The cake goes in while the image is still in the group, because depthOf answers nothing for an
  // object that has left it. An image at depth 7 therefore gives its cake depth 7. An image
  // outside the group spawns no cake but is still removed.
  GameObject* g = level.objectFor(&d);
  if (g && g->spawnCake) {
    if (auto depth = depthOf(level, &d)) spawnCake(level, d.x(), d.y(), *depth);
  }
  removeDisplay(level, &d);
}

}  // namespace

// --- Helpers.

void playLevelSound(const LevelScene& level, std::string_view name) {
  // Tested first, so a muted level doesn't load the sound either.
  if (!level.options.isSoundOn) return;
  SoundBank& bank = level.services.sounds();
  bank.loadSound(name);
  // A name the bank can't supply gives an empty result here and stays silent.
  if (auto sound = bank.getSound(name)) level.services.audio().play(*sound);
}

std::optional<int> depthOf(const LevelScene& level, const platform::DisplayObject* object) {
  platform::Group* group = level.objectGroup();
  if (!group || !object) return std::nullopt;
  // A negative index means the object is not a direct child of this group; it becomes nullopt so
  // that it can't be taken for a depth.
  int i = group->indexOf(object);
  if (i < 0) return std::nullopt;
  return i;
}

platform::Point ownSize(const platform::DisplayObject& object) {
  // The casts below are unchecked, so each case must name the class that really belongs to its
  // kind. Image and rectangle sizes come from their own fields, so an image that
  // updateExpandingImages has enlarged reports its current size. A circle of radius 10 gives 20 by
  // 20.
  switch (object.kind()) {
    case platform::ObjectKind::Image: {
      auto& i = static_cast<const platform::ImageObject&>(object);
      return {i.width, i.height};
    }
    case platform::ObjectKind::Sprite: {
      platform::Bounds b = object.localBounds();
      return {b.width(), b.height()};
    }
    case platform::ObjectKind::Rect: {
      auto& r = static_cast<const platform::RectShape&>(object);
      return {r.width, r.height};
    }
    case platform::ObjectKind::Circle: {
      auto& c = static_cast<const platform::CircleShape&>(object);
      return {2 * c.radius, 2 * c.radius};
    }
    default: {
      platform::Bounds b = object.localBounds();
      return {b.width(), b.height()};
    }
  }
}

void addFade(LevelScene& level, const Ref<DisplayObject>& object, double rate) {
  if (!object) return;
  level.fadingObjects.push_back({.object = object, .rate = rate});
}

// --- Sound sustainers.

void addSoundSustainer(LevelScene& level, const std::string& name) {
  // With a loop already running, a new holder just raises the count, even if sound has been
  // switched off since; the loop then lasts until that holder lets go too.
  auto it = level.soundSustainers.find(name);
  if (it != level.soundSustainers.end()) {
    ++it->second.count;
    return;
  }
  if (!level.options.isSoundOn) return;
  SoundBank& bank = level.services.sounds();
  bank.loadSound(name);
  auto sound = bank.getSound(name);
  // When sound is off or the sound can't be had, no entry is made. A later removal under this name
  // then finds nothing and returns.
  if (!sound) return;
  SoundSustainer s;
  s.sound = level.services.audio().play(*sound, {.loops = -1});
  s.count = 1;
  level.soundSustainers[name] = s;
}

void removeSoundSustainerByName(LevelScene& level, const std::string& name) {
  auto it = level.soundSustainers.find(name);
  if (it == level.soundSustainers.end()) return;
  // With two holders the first removal leaves 1 and returns; the second reaches 0 and goes on to
  // stop the loop.
  if (--it->second.count > 0) return;
  // The loop stops with its last holder even when sound was switched off
  // since it started.
  level.services.audio().stop(it->second.sound);
  level.soundSustainers.erase(it);
}

void removeSoundSustainer(LevelScene& level, GameObject& object) {
  if (!object.untilHitSound) return;
  // The name is copied out because the reset destroys the string held in the field. Clearing the
  // field also makes a second call for the same object do nothing, so one object can't give up its
  // hold twice.
  std::string name = *object.untilHitSound;
  object.untilHitSound.reset();
  removeSoundSustainerByName(level, name);
}

void removeSoundSustainer(LevelScene& level, GameObjectId object) {
  if (GameObject* g = level.object(object)) removeSoundSustainer(level, *g);
}

void stopAllSoundSustainers(LevelScene& level) {
  // Counts are ignored here. Objects may still carry an untilHitSound afterwards; dropping it
  // later finds no entry and does no harm to the count.
  for (auto& [name, s] : level.soundSustainers) level.services.audio().stop(s.sound);
  level.soundSustainers.clear();
}

// --- Cords and counters.

void countTowardAchievement(LevelScene& level, AchievementCount counter, const std::string& id, int threshold) {
  // The pointer to member picks which counter to raise. An empty counter means this achievement is
  // not being counted, so the call does nothing.
  std::optional<double>& n = level.achievementCounters.*counter;
  if (!n) return;
  double next = *n + 1;
  // With a threshold of 3 and a stored 2, next is 3 and the award is given; a stored 1 just
  // becomes 2.
  if (next >= threshold) {
    showAchievement(level, id);
    level.achievementCounters.mark(id);
    // Emptying the counter makes further calls return at the top, so the award isn't repeated.
    n.reset();
    return;
  }
  n = next;
}

void countCord(LevelScene& level) {
  std::optional<double>& n = level.achievementCounters.cordTotalCount;
  // Works as countTowardAchievement does, with a fixed threshold of 20: a stored 19 leads to the
  // award.
  if (!n) return;
  double next = *n + 1;
  if (next >= 20) {
    showAchievement(level, "cords_over_time");
    // The stored progress is deleted and saved at once, as it has no use after the award. Below 20
    // this function changes the level's counter but writes no setting.
    level.services.settings().remove("achievement_count_cords_over_time");
    level.services.settings().save();
    level.achievementCounters.mark("cords_over_time");
    n.reset();
    return;
  }
  n = next;
}

void removeCordsAndJoints(LevelScene& level, GameObject& object) {
  for (const platform::Joint& j : object.joints) {
    // A joint may already have gone by another route, so its handle is tested before it is
    // removed.
    if (j.valid()) j.remove();
  }
  object.joints.clear();
  std::vector<GameObjectId> cords;
  // Swapping empties the object's list before the first cord is touched, and the loop runs over a
  // private copy that no change to object.cords can disturb.
  cords.swap(object.cords);
  for (GameObjectId id : cords) {
    GameObject* cord = level.objects.live(id);
    // A cord is listed by its end objects and stays listed after it is cut. Skipping one that is
    // no longer live keeps it from being removed and counted a second time from its other end.
    if (!cord) continue;
    removeSoundSustainer(level, *cord);
    // The loop goes over pointers to the fields, so the assignment clears the handles in the
    // cord's record and not copies of them.
    for (platform::Joint* j : {&cord->nearJoint, &cord->farJoint, &cord->distanceJoint}) {
      if (j->valid()) j->remove();
      *j = {};
    }
    cord->jointObject = {};
    cord->jointOtherEnd = {};
    safeRemove(level, id);
    countCord(level);
  }
}

void removeCordsAndJoints(LevelScene& level, GameObjectId object) {
  if (GameObject* g = level.object(object)) removeCordsAndJoints(level, *g);
}

// --- Caged cakes.

void spawnCake(LevelScene& level, double x, double y, int depth) {
  // Counted before the cake is made, so a cage counts even if no cake results. The third one gives
  // the award.
  countTowardAchievement(level, &AchievementCounters::spawnCakeCount, "break_cages", 3);
  auto cake = initializeObject(level, "cake", x, y, true, depth);
  if (!cake) return;
  GameObjectId cakeId = level.makeGameObject(cake);
  GameObject* rec = level.object(cakeId);
  rec->score = rules::cakePoints;
  // The cake is created with the flag true and already has its body, which is looked up and kept
  // in the record. The ghost is created with false and gets none here.
  rec->body = level.physics.bodyOf(*cake);
  // Inserted at the same depth, the ghost stands just behind the cake.
  auto ghost = initializeObject(level, "cake", x, y, false, depth);
  GameObjectId ghostId{};
  if (ghost) {
    // The ghost starts fully transparent, and the cake's record keeps its id.
    ghost->setAlpha(0);
    ghostId = level.makeGameObject(ghost);
    level.object(cakeId)->ghostObject = ghostId;
  }
  GameObjectId colliderId = initializeObjectCollider(level, cakeId, level.magnetRadius);
  level.gameObjects.push_back(cakeId);
  // The ghost and the collider may be missing, in which case their ids are empty and are not
  // listed.
  if (ghostId) level.gameObjects.push_back(ghostId);
  if (colliderId) level.gameObjects.push_back(colliderId);
}

// --- Steps of updateLists.

void updateBalloonLift(LevelScene& level) {
  if (!rules::liftsBalloons(level.gamePhase)) return;
  // Walking from the end lets an entry be erased without shifting those still to be visited.
  for (size_t i = level.floatingObjects.size(); i-- > 0;) {
    GameObject* g = level.objects.live(level.floatingObjects[i].object);
    if (!g || !g->display) {
      level.floatingObjects.erase(level.floatingObjects.begin() + static_cast<long>(i));
      continue;
    }
    double force = level.floatingObjects[i].force;
    // An impulse changes the velocity at once, whatever the step length, so the stored value acts
    // as a push per frame.
    g->body.applyLinearImpulseToCenter({0, force});
  }
}

void updateDelayedPlays(LevelScene& level) {
  platform::TimeMs now = play::now(level);
  // Entries that stay are moved down to index out and the tail is cut off at the end, which keeps
  // their order without erasing one by one.
  size_t out = 0;
  for (size_t i = 0; i < level.delayedPlays.size(); ++i) {
    DelayedPlay delayed = level.delayedPlays[i];
    if (!delayed.sprite) continue;
    // The time is a count of frames, not milliseconds: 2 becomes 1, then 0, and the sprite starts
    // on the third call. An entry added with 0 starts on the first.
    if (delayed.time > 0) {
      --delayed.time;
      level.delayedPlays[out++] = delayed;
      continue;
    }
    delayed.sprite->play(now);
  }
  level.delayedPlays.resize(out);
}

void updateFades(LevelScene& level) {
  for (size_t i = level.fadingObjects.size(); i-- > 0;) {
    DisplayObject* d = level.fadingObjects[i].object.get();
    double rate = level.fadingObjects[i].rate;
    // An entry is dropped unless a fade step succeeds. One whose object has gone or has already
    // left the tree is dropped without finishImage, so it spawns no cake.
    bool drop = true;
    if (d && d->parent()) {
      // An empty result from fadeStep means the fade is over; otherwise it holds the next alpha.
      if (auto alpha = rules::fadeStep(d->alpha(), rate)) {
        d->setAlpha(*alpha);
        drop = false;
      } else {
        finishImage(level, *d);
      }
    }
    if (drop) level.fadingObjects.erase(level.fadingObjects.begin() + static_cast<long>(i));
  }
}

void updateExpandingImages(LevelScene& level) {
  for (size_t i = level.explodingObjects.size(); i-- > 0;) {
    DisplayObject* d = level.explodingObjects[i].object.get();
    double rate = level.explodingObjects[i].rate;
    bool drop = true;
    if (d) {
      // The fade rate is the same for all pop images; the entry's own rate is the growth in size.
      if (auto alpha = rules::fadeStep(d->alpha(), rules::popImageFade)) {
        d->setAlpha(*alpha);
        // Other kinds of object fade without growing. The same amount is added to both sides, so
        // at a rate of 2 an image of 40 by 20 becomes 42 by 22 and its proportions shift slightly.
        if (d->kind() == platform::ObjectKind::Image) {
          auto* image = static_cast<platform::ImageObject*>(d);
          image->width += rate;
          image->height += rate;
        }
        drop = false;
      } else {
        finishImage(level, *d);
      }
    }
    if (drop) level.explodingObjects.erase(level.explodingObjects.begin() + static_cast<long>(i));
  }
}

void updateFuseSparks(LevelScene& level) {
  size_t out = 0;
  for (size_t i = 0; i < level.trackingObjects.size(); ++i) {
    RatedObject tracking = level.trackingObjects[i];
    const Ref<DisplayObject>& spark = tracking.object;
    double speed = tracking.rate;
    // The spark's own record names its target, so both must still be live. The target is looked up
    // again each frame because it can be removed while the fuse burns.
    GameObject* rec = spark ? level.objectFor(spark.get()) : nullptr;
    GameObject* target = rec && !rec->wasRemoved ? level.objects.live(rec->trackObject) : nullptr;
    DisplayObject* targetDisplay = target ? target->display.get() : nullptr;
    if (!targetDisplay) {
      // The spark stays on screen until its fuse timer removes it.
      if (rec) rec->wasRemoved = true;
      continue;
    }
    DisplayObject* d = spark.get();
    // Each axis is stepped separately with the same speed, toward where the target is now, so the
    // spark follows a moving target.
    d->setPosition(rules::stepToward(d->x(), targetDisplay->x(), speed),
                   rules::stepToward(d->y(), targetDisplay->y(), speed));
    d->setRotation(targetDisplay->rotation());
    level.trackingObjects[out++] = tracking;
  }
  level.trackingObjects.resize(out);
}

void updateOverlaySync(LevelScene& level) {
  size_t out = 0;
  for (size_t i = 0; i < level.spriteSyncObjects.size(); ++i) {
    GameObjectId id = level.spriteSyncObjects[i];
    GameObject* g = level.object(id);
    DisplayObject* d = g && !g->wasRemoved ? g->display.get() : nullptr;
    if (!d || (!g->throwSprite && !g->standSprite)) {
      // Leaving the list clears isSynced, so the flag doesn't outlive the entry.
      if (g) g->isSynced = false;
      continue;
    }
    for (platform::SpriteObject* overlay : {g->throwSprite.get(), g->standSprite.get()}) {
      // A hidden overlay is not moved. It keeps its old pose until a pass finds it visible, but
      // the entry stays as long as either overlay exists.
      if (!overlay || overlay->alpha() <= 0) continue;
      overlay->setPosition(d->x(), d->y());
      overlay->setRotation(d->rotation());
    }
    level.spriteSyncObjects[out++] = id;
  }
  level.spriteSyncObjects.resize(out);
}

void updateMagnetPull(LevelScene& level) {
  DisplayObject* creature = play::creatureDisplay(level);
  for (size_t i = level.magnetizedObjects.size(); i-- > 0;) {
    GameObject* g = level.objects.live(level.magnetizedObjects[i].object);
    DisplayObject* d = g ? g->display.get() : nullptr;
    if (!d) {
      level.magnetizedObjects.erase(level.magnetizedObjects.begin() + static_cast<long>(i));
      continue;
    }
    // Without a creature there is nothing to pull toward. The entry is kept and its frame count
    // stands still, so the pull resumes where it stopped.
    if (!creature) continue;
    // Raised before use, so the first pull is weighted with one frame more than the stored count.
    int n = ++level.magnetizedObjects[i].frames;
    // A coin is recognised by its score value, so anything else worth coinPoints would be pulled
    // as one.
    bool isCoin = g->score && *g->score == rules::coinPoints;
    double k = rules::magnetPullWeight(n, level.magnetizationStrength, isCoin, level.options.magnetBoostFactor);
    rules::Vec2 p = rules::magnetPullPosition(posOf(*creature), posOf(*d), k);
    d->setPosition(p.x, p.y);
  }
}

void updateForceZones(LevelScene& level) {
  if (level.collidingForceZones.empty()) return;
  GameObject* player = level.objects.live(level.player);
  if (!player || !player->body) return;
  // Taken once from the horizontal velocity, so every zone in this pass judges the same heading.
  double heading = rules::forceZoneHeading(player->body.linearVelocity().x);
  bool isJozet = level.glorpName == "JOZET";
  for (size_t i = level.collidingForceZones.size(); i-- > 0;) {
    GameZone* z = level.zones.live(level.collidingForceZones[i]);
    // Zones that are gone or have no force are passed over but stay in the list; this loop doesn't
    // trim it.
    if (!z || !z->forceAmount) continue;
    rules::ForceZoneAngles angles{.anyVAngle = z->anyVAngle,
                                  .vAngleCCW = z->vAngleCCW.value_or(0),
                                  .vAngleCW = z->vAngleCW.value_or(0)};
    if (!rules::forceZoneActs(heading, angles)) continue;
    rules::Vec2 f = rules::forceZoneForce(z->forceAngle.value_or(0), *z->forceAmount, isJozet,
                                          level.glorpProperties.jozetBoostFactor);
    // Forces of several overlapping zones add up. Unlike the balloons' impulse, a force works over
    // the physics step that follows.
    player->body.applyForceToCenter({f.x, f.y});
  }
}

// --- Fire bursts.

void makeFireParticlesAt(LevelScene& level, platform::Point centre, double width, double height, bool strong) {
  platform::Group* group = level.objectGroup();
  if (!group) return;
  platform::Color colour = platform::Color::rgb255(level.textColorR, level.textColorG, level.textColorB);
  // The rules decide the number, places and impulses of the particles; this loop gives each a
  // display object, a record and a body.
  for (const rules::FireParticle& p : rules::fireParticles({centre.x, centre.y}, width, height, strong)) {
    auto rect = platform::RectShape::create(1, 1);
    rect->style.fill = colour;
    rect->setPosition(p.position.x, p.position.y);
    group->insert(rect);
    // The record is what lets the end of the fade mark the particle as removed.
    GameObjectId id = level.makeGameObject(rect);
    GameObject* rec = level.object(id);
    rec->onFire = true;
    rec->body = level.physics.addBody(*rect, {.type = platform::BodyType::Dynamic,
                                              .shapes = {platform::ShapeDef::rect(1, 1)},
                                              .density = 100,
                                              .filter = {.categoryBits = 1, .maskBits = 1}});
    rec->body.applyLinearImpulseToCenter({p.impulse.x, p.impulse.y});
    // The fading list also sets the particle's lifetime: when its fade ends, updateFades takes it
    // away.
    addFade(level, Ref<DisplayObject>(rect), rules::fireParticleFade);
  }
}

void makeFireParticles(LevelScene& level, const Ref<DisplayObject>& object, bool strong) {
  DisplayObject* d = object.get();
  if (!d) return;
  GameObject* g = level.objectFor(d);
  // The creature is also recognised by its display object, so it counts even when its record lacks
  // both flags or it has no record.
  if ((g && (g->noPanIfMoving || g->isPlayer)) || d == play::creatureDisplay(level)) {
    level.noPanIfMovingTimer = play::now(level);
  }
  platform::Point size = ownSize(*d);
  makeFireParticlesAt(level, {d->x(), d->y()}, size.x, size.y, strong);
}

}  // namespace glorp::level
