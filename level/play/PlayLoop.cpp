/*
 * Drives the level one frame at a time. gameLoop first runs the shared work of updateLists, then
 * the single step that fits the phase: flight, shop, end screen or opening pan. The phase is read
 * again between these parts because each may change it. flightStep decides when a toss is over,
 * from how far the creature has moved lately and whether it is still on the map. Objects are taken
 * out through the toRemove queue, which is emptied before the effect queues run.
 */
#include "level/play/PlayLoop.h"

#include <cmath>

#include "app/ui/Button.h"
#include "level/build/Sprites.h"
#include "level/play/EndScreen.h"
#include "level/play/PlayAbilities.h"
#include "level/play/PlayAchievements.h"
#include "level/play/PlayCommon.h"
#include "level/play/PlayEffects.h"
#include "level/play/PlayEffectsQueues.h"
#include "level/play/PlayEffectsSpears.h"
#include "level/play/PlayTossEnd.h"
#include "level/play/PowerupShop.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/FlightTime.h"
#include "level/rules/Pan.h"
#include "level/rules/Phases.h"
#include "level/rules/RestTest.h"
#include "level/view/FlightCamera.h"
#include "level/view/Sky.h"
#include "platform/engine/Engine.h"
#include "tilemap/Map.h"
#include "tilemap/MapView.h"
#include "tilemap/TileLayer.h"

namespace glorp::level {

namespace {

using rules::Vec2;

// One frame of the glide after a pan (phase 2 with a glide pending).
void glideFrame(LevelScene& level) {
  CoordinateTos& c = level.coordinateTos;
  // A set scale is what marks a glide as pending; clearing it below ends the glide.
  if (!c.scale || !level.map) return;
  rules::Glide glide{.point = {c.startX, c.startY}, .step = {c.x.value_or(0), c.y.value_or(0)}, .scale = *c.scale};
  rules::GlideFrame f = rules::glideStep(glide);
  platform::TouchEvent drag{.phase = platform::TouchPhase::Moved, .x = f.dragTo.x, .y = f.dragTo.y};
  // The glide is played to the map view as a made-up finger drag, so it moves the view the way a
  // real one does.
  level.map->view().drag(drag);
  c.startX = f.dragTo.x;
  c.startY = f.dragTo.y;
  if (f.next) {
    c.scale = f.next->scale;
  } else {
    c.scale.reset();
    c.x.reset();
    c.y.reset();
    level.play.panLater = false;
  }
}

// The auras descend onto the creature and go.
void auraFrame(LevelScene& level) {
  auto& auras = level.playerAuras;
  auto& frames = level.play.auraFramesLeft;
  // The counters run parallel to the auras, so the two lists must grow and shrink together.
  frames.resize(auras.size(), 0);
  Vec2 at = play::creaturePosition(level);
  for (size_t i = 0; i < auras.size();) {
    auto* sprite = auras[i].get();
    std::optional<int> next = sprite ? rules::auraStep(frames[i]) : std::nullopt;
    if (!next) {
      if (sprite) sprite->removeSelf();
      // Both lists lose the same index and i stays put, since the next aura has moved into this
      // place.
      auras.erase(auras.begin() + static_cast<long>(i));
      frames.erase(frames.begin() + static_cast<long>(i));
      continue;
    }
    frames[i] = *next;
    // The counter is the height left: at 12 the aura is 120 above the creature, at 11 it is 110,
    // so it sinks 10 a frame and follows the creature.
    sprite->setPosition(at.x, at.y - *next * 10.0);
    ++i;
  }
}

void parallaxFrame(LevelScene& level) {
  if (!level.backgroundLayer) return;
  platform::Group* group = level.backgroundLayer->getVisual();
  if (!group) return;
  group->setX(rules::backgroundParallaxX(play::viewPosition(level).x, play::screenOrigin(level).x));
}

}  // namespace

void gameLoop(LevelScene& level) {
  double phase = level.gamePhase;
  if (rules::runsPerFrameWork(phase)) {
    updateLists(level);
    if (level.gamePhase == rules::phase::aiming && level.coordinateTos.scale) glideFrame(level);
    if (rules::movesAuras(level.gamePhase)) auraFrame(level);
    updateSkyGradient(level);
  }
  // Uses the phase as updateLists left it, so a change made there takes effect in this same frame.
  switch (rules::frameStepFor(level.gamePhase)) {
    case rules::FrameStep::Flight: flightStep(level); break;
    case rules::FrameStep::ShopAnimation: doPowerupMenuAnimationFrame(level); break;
    case rules::FrameStep::EndScreenAnimation:
      if (level.gamePhase == rules::phase::settling) {
        settleFrame(level);
      } else {
        doEndScreenAnimationFrame(level);
      }
      break;
    case rules::FrameStep::PanToStart: panStep(level); break;
    case rules::FrameStep::None: break;
  }
  // Comes last because the flight and pan steps move the view, and the background must follow the
  // position of this frame.
  if (rules::runsPerFrameWork(level.gamePhase)) parallaxFrame(level);
}

// The order matters: removals come first, so the queues after them find wasRemoved already set and
// skip those objects.
void updateLists(LevelScene& level) {
  if (rules::liftsBalloons(level.gamePhase)) updateBalloonLift(level);
  processToRemove(level);
  updateDelayedPlays(level);
  updateFades(level);
  updateExpandingImages(level);
  updateFuseSparks(level);
  updateOverlaySync(level);
  processToBurst(level);
  processToPop(level);
  processToDestroy(level);
  processToBall(level);
  processToSparkle(level);
  processToDamage(level);
  processToCut(level);
  updateSpearThrowers(level);
  if (rules::runsFlightWork(level.gamePhase)) {
    // While settling, the creature's speed is zeroed on each frame before magnets and force zones
    // act on it.
    if (level.gamePhase == rules::phase::settling) stopPlayer(level);
    if (level.map) level.map->view().update();
    updateMagnetPull(level);
    updateForceZones(level);
  }
}

void processToRemove(LevelScene& level) {
  // Entries queued while the queue empties are handled in the same pass.
  for (size_t i = 0; i < level.toRemove.size(); ++i) {
    // Taken by value, because the calls below may append to toRemove and a reference into it could
    // then dangle.
    RemoveEntry entry = level.toRemove[i];
    if (const auto* id = std::get_if<GameObjectId>(&entry)) {
      GameObject* rec = level.object(*id);
      if (!rec || rec->wasRemoved) continue;
      // Cords, joints and sound go while the record still counts as present; the mark is set
      // before the display is removed, so a second entry for the same id is skipped.
      removeCordsAndJoints(level, *id);
      removeSoundSustainer(level, *id);
      rec->wasRemoved = true;
      if (auto* o = rec->display.get()) o->removeSelf();
    } else if (auto* o = std::get<platform::Ref<platform::DisplayObject>>(entry).get()) {
      // An entry may name a bare display object. If a record belongs to it, that is marked too, so
      // later entries by id do nothing.
      if (GameObject* rec = level.objectFor(o)) rec->wasRemoved = true;
      o->removeSelf();
    }
  }
  level.toRemove.clear();
}

void stopPlayer(LevelScene& level) {
  platform::Body body = play::creatureBody(level);
  // Without a body, or with one that is not dynamic, there is no motion to stop.
  if (!body || body.type() != platform::BodyType::Dynamic) return;
  body.setLinearVelocity({0, 0});
  body.setAngularVelocity(0);
}

void noTouchCheck(LevelScene& level) {
  // An empty span means that no untouched stretch is being timed. The counter's mark keeps the
  // award to one.
  if (level.achievementCounters.has("no_touch") || !level.play.noTouchSpan) return;
  if (!rules::noTouchDue(level.play.noTouchSpan, static_cast<double>(play::now(level)),
                         static_cast<double>(level.pauseTimeThisFlight)))
    return;
  showAchievement(level, "no_touch");
  level.achievementCounters.mark("no_touch");
}

void restartNoTouchSpan(LevelScene& level) {
  level.play.noTouchSpan =
      rules::startFlightSpan(static_cast<double>(play::now(level)), static_cast<double>(level.pauseTimeThisFlight));
}

void stopNoTouchSpan(LevelScene& level) { level.play.noTouchSpan.reset(); }

// Handles one frame of flight. Leaving the map or coming to rest ends the toss and returns early,
// so rotation, camera and trail are updated only while the creature still flies.
void flightStep(LevelScene& level) {
  platform::DisplayObject* sprite = play::creatureDisplay(level);
  if (!sprite) return;
  const double now = static_cast<double>(play::now(level));
  const double paused = static_cast<double>(level.pauseTimeThisFlight);
  Vec2 at{sprite->x(), sprite->y()};

  // 1. How far the creature moved over its last 30 frames.
  rules::FlightMove move = rules::measureFlightMove(level.pastX, level.pastY, at);
  // Recorded after measuring, so the move is taken against earlier frames and not against the
  // present position.
  rules::recordFlightPosition(level.pastX, level.pastY, at);

  // 2. The float timer.
  if (!level.achievementCounters.has("float")) {
    rules::FloatTimer f = rules::updateFloatTimer(level.play.floatSpan, move.mx, move.my, now, paused);
    level.play.floatSpan = f.floatStart;
    if (f.award) {
      showAchievement(level, "float");
      level.achievementCounters.mark("float");
    }
  }

  // 3. The rest test: a fuse spark, or a nearby moving object, keeps it going.
  bool atRest = move.m < rules::restMoveThreshold;
  if (atRest) {
    bool spark = !level.trackingObjects.empty();
    // The search for moving neighbours runs only when the creature is slow and no spark burns, as
    // a spark alone settles the answer.
    atRest = rules::countsAsAtRest(move.m, spark, !spark && play::nearbyObjectMoves(level, at));
  }

  // 4. Off the map (not above its top): the toss ends at once.
  if (rules::hasLeftMap(at, level.mapWidth, level.mapHeight)) {
    noTouchCheck(level);
    // A bomb still armed when the creature leaves the map has not gone off, so the player gets it
    // back.
    if (play::armed(level, "bomb")) givePowerupBack(level, "bomb");
    showEndScreen(level);
    return;
  }

  // 5. At rest: the end sprite and the wait.
  if (atRest) {
    noTouchCheck(level);
    // Put on a timer of 1 ms, so the magnets are handled after this frame's step has returned.
    level.engine.runtime().addTimer(
        1, [&level] { collideAllMagnetizedObjects(level); }, 1, level.owner);
    bool explode = level.glorpName == "DAZE" || play::armed(level, "bomb");
    prepareEndScreen(level, explode ? "explode" : "");
    return;
  }

  // 6. Still flying.
  sprite->setRotation(rules::normalizeRotation(sprite->rotation()));
  double spin = play::creatureBody(level).angularVelocity();
  // An empty answer means the present sprite already suits the spin and stays.
  if (auto roll = rules::rollSpriteFor(spin, level.playerSprite)) {
    if (*roll == "player_roll_back") {
      switchPlayerSpriteRollBack(level);
    } else {
      switchPlayerSpriteRoll(level);
    }
  }
  // Alpha 0 stands for "not shown yet", so the button is raised to the front once and not on every
  // frame.
  if (auto* start = level.startButton.get();
      start && start->alpha() == 0 && rules::startButtonDue(static_cast<double>(level.flightStartTime), now, paused)) {
    start->setAlpha(1);
    play::toFront(start);
  }
  updateZoomAndCamera(level);
  if (rules::trailSampleDue(static_cast<double>(level.lastFlightRecordTime), now)) {
    Vec2 p = play::creaturePosition(level);
    // The trail is one flat list of x, y pairs, so both numbers must be added together.
    level.lastFlightCoordinates.push_back(p.x);
    level.lastFlightCoordinates.push_back(p.y);
    level.lastFlightRecordTime = play::now(level);
  }
}

void panStep(LevelScene& level) {
  if (!level.map || !level.visual) return;
  CoordinateTos& c = level.coordinateTos;
  Vec2 view = play::viewPosition(level);
  Vec2 target{c.x.value_or(0), c.y.value_or(0)};
  rules::PanFrame f = rules::panStep(view, target, {c.visualX, c.visualY}, {c.xIncrement, c.yIncrement}, c.panSpeed);
  if (!f.arrived) {
    c.visualX = f.visual.x;
    c.visualY = f.visual.y;
    level.visual->setPosition(c.visualX, c.visualY);
    // Moving by nothing lets the map view take up the new position before it is read again.
    level.map->view().move(0, 0);
    Vec2 moved = play::viewPosition(level);
    // If the view did not change, the pan can get no nearer to its target, and play starts as if
    // it had arrived instead of waiting forever.
    if (moved.x != view.x || moved.y != view.y) return;
  }
  startGame(level);
}

}  // namespace glorp::level
