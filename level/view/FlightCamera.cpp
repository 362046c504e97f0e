// The camera of the running level: the pan back to the first start point
// at a fixed step a frame, and the flight camera that trails a point between
// the creature and the cakes.

#include "level/view/FlightCamera.h"

#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Camera.h"
#include "level/rules/Pan.h"
#include "level/rules/Phases.h"
#include "level/view/Camera.h"
#include "platform/engine/Engine.h"
#include "tilemap/Map.h"
#include "tilemap/Object.h"

namespace glorp::level {

namespace {

// Without a world group the view counts as being at 0, 0.
rules::Vec2 viewPosition(const LevelScene& scene) {
  const platform::Group* world = scene.visual.get();
  return world ? rules::Vec2{world->x(), world->y()} : rules::Vec2{};
}

// The clamped first start point, or nothing without one.
std::optional<rules::Vec2> panTarget(const LevelScene& scene) {
  if (scene.playerStartObjects.empty() || !scene.playerStartObjects.front()) return std::nullopt;
  const tilemap::Object& start = *scene.playerStartObjects.front();
  platform::Point p = getClampedSlideToPosition(scene, start.numberField("x").value_or(0),
                                                start.numberField("y").value_or(0));
  return rules::Vec2{p.x, p.y};
}

// Runs the step once from a timer instead of inside the current call. The lambda holds the scene
// by reference, so the scene must still exist when it fires.
void after1ms(LevelScene& scene, void (*step)(LevelScene&)) {
  scene.engine.runtime().addTimer(
      1, [&scene, step] { step(scene); }, 1, scene.owner);
}

}  // namespace

void tweenToPlayer(LevelScene& scene, double delayMs) {
  // The creature is removed only if its handle is still live, but the handle is cleared either
  // way, so the pan begins with no current player.
  if (scene.objects.live(scene.player)) safeRemove(scene, scene.player);
  scene.player = {};
  auto target = panTarget(scene);
  // Without a start point neither the pan nor the game start is scheduled.
  if (!target) return;
  if (rules::viewOnTarget(viewPosition(scene), *target)) {
    after1ms(scene, startGame);
    return;
  }
  // Stored on the scene because the step run by the timer receives nothing else.
  scene.coordinateTos.panFrames = rules::panFramesForDelay(delayMs);
  after1ms(scene, tweenToPlayerNow);
}

void tweenToPlayerNow(LevelScene& scene) {
  // Target and view are read afresh, since this runs from a timer after tweenToPlayer looked at
  // them.
  auto target = panTarget(scene);
  if (!target) return;
  rules::Vec2 view = viewPosition(scene);
  rules::PanPlan plan = rules::planPan(view, *target, scene.coordinateTos.panFrames);
  // The plan can still find that no pan is needed; then the game starts directly and the phase is
  // not set here.
  if (plan.startNow) {
    startGame(scene);
    return;
  }
  scene.coordinateTos.x = target->x;
  scene.coordinateTos.y = target->y;
  scene.coordinateTos.visualX = view.x;
  scene.coordinateTos.visualY = view.y;
  scene.coordinateTos.xIncrement = plan.increment.x;
  scene.coordinateTos.yIncrement = plan.increment.y;
  // Nothing moves in this function: it stores the target, the starting view and the step per
  // frame, then switches the phase once they are all in place.
  scene.gamePhase = rules::phase::panToStart;
}

void updateZoomAndCamera(LevelScene& scene) {
  platform::RectShape* camera = scene.playerCamera.get();
  GameObject* player = scene.objects.live(scene.player);
  platform::DisplayObject* creature = player ? player->display.get() : nullptr;
  // The player is looked up again on each call, and without a live creature on display the camera
  // point stays where it is.
  if (!camera || !creature) return;
  double s = scene.map ? scene.map->view().getScale().x : 1;
  // Both axes follow the same rule, each with its own cake midpoint and screen size, at the map's
  // current scale.
  camera->setX(rules::flightCameraAxis(camera->x(), creature->x(), scene.coordinateTos.midCakeX, s,
                                       scene.screenWidth));
  camera->setY(rules::flightCameraAxis(camera->y(), creature->y(), scene.coordinateTos.midCakeY, s,
                                       scene.screenHeight));
}

}  // namespace glorp::level
