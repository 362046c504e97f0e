/*
 * Finds the running level through the engine's scene manager and plays a flick on it by queueing
 * touches and running frames. Both the phase query and the flick begin with loadedLevel, so they
 * share one idea of when a level exists. The flick checks phase and slot before it queues a touch,
 * then steers by the runtime's clock.
 */
#include "tools/script_player/LevelProbe.h"

#include "app/SceneNames.h"
#include "level/play/LevelSceneHost.h"
#include "level/play/PlayCommon.h"
#include "level/rules/Phases.h"
#include "platform/engine/Engine.h"
#include "platform/system/Random.h"

#include <algorithm>

namespace glorp::script {

namespace rules = level::rules;
namespace play = level::play;

level::LevelScene* loadedLevel(platform::Engine& engine) {
  // The cast gives null both for an absent scene and for one of another type.
  auto* host = dynamic_cast<level::LevelSceneHost*>(engine.scenes().find(kLevelSceneName));
  return host && host->isLoaded() ? host->record() : nullptr;
}

std::optional<double> levelPhase(platform::Engine& engine) {
  level::LevelScene* s = loadedLevel(engine);
  if (!s) return std::nullopt;
  return s->gamePhase;
}

std::optional<std::string> flickCreature(platform::Engine& engine, double dx, double dy, int ms, int slot) {
  level::LevelScene* level = loadedLevel(engine);
  if (!level) return "no level is running";
  if (level->gamePhase != rules::phase::aiming) {
    return "the phase is " + platform::formatNumber(level->gamePhase) + ", not 2";
  }
  if (slot < 0 || static_cast<size_t>(slot) >= level->glorpList.size()) {
    return "no creature waits in slot " + std::to_string(slot) + " (" + std::to_string(level->glorpList.size()) +
           " wait)";
  }
  auto start = play::startPoint(*level, static_cast<size_t>(slot));
  if (!start) return "slot " + std::to_string(slot) + " has no start point";
  const rules::Vec2 view = play::viewPosition(*level);
  const double s = play::mapScale(*level);
  // Scale first, then shift: start x 100 at scale 0.5 with view x 20 lands at 70.
  const double x0 = start->x * s + view.x, y0 = start->y * s + view.y;
  // A finger id of its own, clear of the player's taps.
  static int finger = 5000;
  const int id = ++finger;

  platform::Runtime& rt = engine.runtime();
  engine.touchAtContent(platform::TouchPhase::Began, id, x0, y0);
  rt.runFrame();
  if (level->gamePhase != rules::phase::dragging || level->glorpIndex != slot) {
    // Another slot's creature stands over this start point (or none was
    // picked up): lift the finger where it went down, which puts it back.
    const bool other = level->gamePhase == rules::phase::dragging;
    // Read before the lift, because the frame that handles the lift may change it.
    const int picked = level->glorpIndex;
    engine.touchAtContent(platform::TouchPhase::Ended, id, x0, y0);
    rt.runFrame();
    if (other) return "the finger on slot " + std::to_string(slot) + " picks up slot " + std::to_string(picked);
    return "no creature was picked up at slot " + std::to_string(slot);
  }
  const platform::TimeMs t0 = rt.now();
  // At least 1, so the division holds; an ms of 0 or less skips the loop and lifts at once.
  const double span = std::max(1, ms);
  while (rt.now() - t0 < ms) {
    // Aims at the time of the frame about to run, since that frame handles the move.
    double f = std::min(1.0, static_cast<double>(rt.nextFrameTime() - t0) / span);
    engine.touchAtContent(platform::TouchPhase::Moved, id, x0 + dx * f, y0 + dy * f);
    rt.runFrame();
  }
  engine.touchAtContent(platform::TouchPhase::Ended, id, x0 + dx, y0 + dy);
  rt.runFrame();
  return std::nullopt;
}

}  // namespace glorp::script
