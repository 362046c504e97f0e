/*
 * Brings a toss to its close in three stages. prepareEndScreen or collideAllMagnetizedObjects
 * moves the phase from flying to settling, then settleFrame decides once a frame whether to keep
 * waiting. When the wait is over, showEndScreen clears the toss's leftovers and either sends the
 * view back through resetPlayer or stops physics and opens the end panel. The stages share
 * gamePhase and playerSpriteFramesRemaining in LevelScene, and the clean-up runs in an order that
 * its later steps rely on.
 */
#include "level/play/PlayTossEnd.h"

#include "level/build/Sprites.h"
#include "level/play/EndScreen.h"
#include "level/play/LevelPlay.h"
#include "level/play/PlayCommon.h"
#include "level/play/PlayContacts.h"
#include "level/play/PlayEffects.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Abilities.h"
#include "level/rules/Pan.h"
#include "level/rules/Phases.h"
#include "level/rules/Scoring.h"
#include "level/view/Camera.h"
#include "level/view/FlightCamera.h"
#include "platform/engine/Engine.h"
#include "tilemap/Map.h"
#include "tilemap/MapView.h"

namespace glorp::level {

namespace {

void removeObject(platform::DisplayObject* o) {
  if (o) o->removeSelf();
}

}  // namespace

void prepareEndScreen(LevelScene& level, std::string_view kind) {
  // A second call in the same flight returns here because the first has already changed the phase,
  // so the first end sprite wins.
  if (level.gamePhase != rules::phase::flying) return;
  level.gamePhase = rules::phase::settling;
  platform::Runtime& rt = level.engine.runtime();
  platform::Body body = play::creatureBody(level);
  if (kind == "explode") {
    body.setSensor(true);
    rt.addTimer(1, [&level] { switchPlayerSpritePuff(level); }, 1, level.owner);
    rt.addTimer(
        50,
        [&level] {
          if (GameObject* c = play::creature(level)) makeFireParticles(level, c->display, true);
        },
        1, level.owner);
  } else if (kind == "skull") {
    rt.addTimer(1, [&level] { switchPlayerSpriteSkull(level); }, 1, level.owner);
  } else {
    rt.addTimer(1, [&level] { switchPlayerSpriteSparkle(level); }, 1, level.owner);
  }
  // settleFrame takes any count above 1 to mean the end sprite is still showing, so the count must
  // be set before the first settling frame.
  level.playerSpriteFramesRemaining = 30;
  body.setLinearVelocity({0, 0});
  body.setAngularVelocity(0);
}

void collideAllMagnetizedObjects(LevelScene& level) {
  if (level.gamePhase == rules::phase::flying) level.gamePhase = rules::phase::settling;
  GameObject* c = play::creature(level);
  if (c) {
    platform::Body creatureBody = play::creatureBody(level);
    // With three entries the index runs 2, 1, 0. The test reads i before the decrement, so an
    // empty list never enters the loop.
    for (size_t i = level.magnetizedObjects.size(); i-- > 0;) {
      GameObject* item = level.object(level.magnetizedObjects[i].object);
      if (!item || item->wasRemoved || !item->display) continue;
      platform::ContactEvent event;
      event.phase = platform::ContactPhase::Began;
      event.objectA = c->display.get();
      event.bodyA = creatureBody;
      event.objectB = item->display.get();
      event.bodyB = level.engine.physics().bodyOf(*item->display.get());
      onCollision(level, event);
      // Once the creature is gone, c and creatureBody no longer stand for a live record, so the
      // remaining items are dropped by the clear below.
      if (!play::creature(level)) break;
    }
  }
  level.magnetizedObjects.clear();
}

void settleFrame(LevelScene& level) {
  platform::DisplayObject* sprite = play::creatureDisplay(level);
  if (!sprite) {
    level.playerSpriteFramesRemaining = 0;
    return showEndScreen(level);
  }
  const bool counting = level.playerSpriteFramesRemaining > 1;
  const bool held = rules::settleHeldByBreak(
      level.noPanIfMovingTimer ? std::optional<double>(static_cast<double>(*level.noPanIfMovingTimer)) : std::nullopt,
      static_cast<double>(play::now(level)));
  const bool spark = !level.trackingObjects.empty();
  // The search for moving neighbours stands last in the chain, so it runs only on frames when the
  // sprite countdown, the break timer and the tracked objects leave the question open.
  const bool moving = !counting && !held && !spark && play::nearbyObjectMoves(level, play::creaturePosition(level));
  rules::SettleStep step = rules::settleStep(false, level.playerSpriteFramesRemaining, held, spark, moving);
  level.playerSpriteFramesRemaining = step.framesRemaining;
  // showEndScreen takes the creature off the display, so sprite must not be touched after it.
  if (step.action == rules::SettleAction::ShowEndScreen) return showEndScreen(level);
  if (step.action == rules::SettleAction::Wait) sprite->setAlpha(0);
}

void cleanupNonRedoPowerupIcons(LevelScene& level) {
  for (const char* p : {"magnet", "bomb", "smash", "slice"}) play::setArmed(level, p, false);
}

void cleanUpAtEndScreen(LevelScene& level) {
  // The view lets go of playerCamera before that object is removed further down.
  if (level.map) level.map->view().setFocus({});
  for (auto& aura : level.playerAuras) removeObject(aura.get());
  level.playerAuras.clear();
  level.play.auraFramesLeft.clear();
  // Reads whether smash is armed, so it must run before cleanupNonRedoPowerupIcons disarms it.
  level.glorpProperties =
      rules::restoredAfterToss(level.glorpProperties, level.glorpName, play::armed(level, "smash"));
  cleanupNonRedoPowerupIcons(level);
  removeObject(level.playerCamera.get());
  level.playerCamera.reset();
  for (auto& dot : level.lastFlightDots) removeObject(dot.get());
  level.lastFlightDots.clear();
  level.lastFlightRecordTime = 0;
  // Needs a living creature to collide with, so it comes before the creature's removal; without
  // one it would merely empty the list.
  collideAllMagnetizedObjects(level);
  level.collidingForceZones.clear();
  if (GameObject* c = level.object(level.player)) {
    c->wasRemoved = true;
    removeObject(c->display.get());
  }
  level.player = {};
  for (GameObjectId id : level.ghostsToRender)
    if (GameObject* ghost = level.object(id); ghost && ghost->display) ghost->display->setAlpha(0.25);
  level.ghostsToRender.clear();
}

void showEndScreen(LevelScene& level) {
  // Runs before the choice below because it sends pulled items through onCollision; cakeCount is
  // compared with numCakesRequired after that.
  cleanUpAtEndScreen(level);
  play::setAlpha(level.startButton, 0);
  play::setAlpha(level.tapUpButton, 0);
  play::setAlpha(level.tapDownButton, 0);
  if (rules::nextTossFollows(static_cast<int>(level.glorpList.size()), level.cakeCount, level.numCakesRequired)) {
    return resetPlayer(level);
  }
  hideStartingButtons(level);
  stopPhysicsEngine(level);
  level.gamePhase = rules::phase::endSlideIn;
  showEndScreenPanel(level);
}

void resetPlayer(LevelScene& level) {
  play::setAlpha(level.startButton, 0);
  cleanupNonRedoPowerupIcons(level);
  level.gamePhase = rules::phase::built;
  rules::Vec2 first = play::firstStartPoint(level);
  platform::Point target = getClampedSlideToPosition(level, first.x, first.y);
  platform::Runtime& rt = level.engine.runtime();
  // The view is compared with the clamped target, not with the raw start point, so a view already
  // resting there starts the toss without a pan.
  if (rules::viewOnTarget(play::viewPosition(level), {target.x, target.y})) {
    rt.addTimer(1, [&level] { startGame(level); }, 1, level.owner);
  } else {
    level.coordinateTos.panFrames = 60;
    rt.addTimer(1, [&level] { tweenToPlayerNow(level); }, 1, level.owner);
  }
}

}  // namespace glorp::level
