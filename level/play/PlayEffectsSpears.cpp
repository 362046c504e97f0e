// Spear throwers: a SPEARMINT that sees the flying creature plays its throw
// for 30 frames and sends a spear that fades out over 100 frames.

#include "level/play/PlayEffectsSpears.h"

#include "level/build/Factories.h"
#include "level/play/PlayCommon.h"
#include "level/play/PlayEffects.h"
#include "level/record/LevelScene.h"
#include "level/rules/Effects.h"
#include "level/rules/Phases.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace glorp::level {

namespace {

constexpr int kThrowFrames = 30;

// Hides the thrower's own picture, puts a throw sprite in its place and launches the spear.
// updateSpearThrowers then counts spearTossFrames down and undoes the hiding.
void startThrow(LevelScene& level, GameObject& thrower, platform::DisplayObject& t, const platform::DisplayObject& creature) {
  // A thrower with a separate stand sprite hides that one; otherwise the display itself turns
  // transparent. The end of the throw makes the same choice when it restores alpha.
  if (platform::SpriteObject* stand = thrower.standSprite.get()) {
    stand->setAlpha(0);
  } else {
    t.setAlpha(0);
  }
  thrower.spearTossFrames = kThrowFrames;
  // isSynced keeps the id from being listed again on a second throw.
  if (!thrower.isSynced) {
    level.spriteSyncObjects.push_back(thrower.id);
    thrower.isSynced = true;
  }
  // Just in front of the thrower, or on top when it is not in the layer.
  std::optional<int> front = depthOf(level, &t);
  // Both new sprites use this one index. With the thrower at 4, the throw sprite goes in at 5,
  // then the spear at 5 pushes it up to 6.
  if (front) *front += 1;
  if (auto throwSprite = initializeObject(level, "SPEARMINT_THROW", t.x(), t.y(), false, front)) {
    throwSprite->setXScale(t.xScale());
    throwSprite->setRotation(t.rotation());
    thrower.throwSprite = throwSprite;
  }
  // The spear goes between the thrower and its throw sprite.
  auto spear = initializeObject(level, "SPEAR", t.x(), t.y(), false, front);
  if (!spear) return;
  rules::SpearLaunch launch = rules::spearLaunch({t.x(), t.y()}, creature.x());
  spear->setPosition(launch.position.x, launch.position.y);
  spear->setRotation(launch.rotation);
  GameObjectId id = level.makeGameObject(spear);
  GameObject* rec = level.object(id);
  rec->isSpear = true;
  rec->body = level.physics.addBody(*spear, {.type = platform::BodyType::Dynamic,
                                             .shapes = {platform::ShapeDef::rect(110, 41)},
                                             .density = 1,
                                             .filter = {.categoryBits = 1, .maskBits = 1},
                                             .isSleepingAllowed = false,
                                             .linearVelocity = {launch.velocity.x, launch.velocity.y}});
  addFade(level, platform::Ref<platform::DisplayObject>(spear), rules::spearFade);
}

}  // namespace

// Drops dead throwers while walking the list: live ids move down to position out, in their old
// order, and the final resize cuts the rest off.
void updateSpearThrowers(LevelScene& level) {
  size_t out = 0;
  for (size_t i = 0; i < level.spearThrowers.size(); ++i) {
    GameObjectId id = level.spearThrowers[i];
    GameObject* g = level.objects.live(id);
    platform::DisplayObject* t = g ? g->display.get() : nullptr;
    if (!t) continue;
    level.spearThrowers[out++] = id;
    if (platform::SpriteObject* throwing = g->throwSprite.get()) {
      // The throw starts at 30, so 29 calls count it down to 1 and the 30th removes the sprite and
      // shows the thrower again.
      if (g->spearTossFrames <= 1) {
        platform::removeAndReset(g->throwSprite);
        if (platform::SpriteObject* stand = g->standSprite.get()) {
          stand->setAlpha(1);
        } else {
          t->setAlpha(1);
        }
      } else {
        --g->spearTossFrames;
        throwing->setRotation(t->rotation());
        throwing->setPosition(t->x(), t->y());
      }
      // Reached on the removing call too, so a thrower looks for the creature again one call later
      // at the earliest.
      continue;
    }
    // Tested after the countdown, so a throw already begun still finishes when the flight is over.
    if (level.gamePhase != rules::phase::flying) continue;
    platform::DisplayObject* creature = play::creatureDisplay(level);
    if (!creature) continue;
    if (!rules::spearThrowerSees({t->x(), t->y()}, t->xScale(), {creature->x(), creature->y()})) continue;
    startThrow(level, *g, *t, *creature);
  }
  level.spearThrowers.resize(out);
}

}  // namespace glorp::level
