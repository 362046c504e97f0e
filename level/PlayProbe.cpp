/*
 * Plays a flick by turning a start point on the map into a content point and dragging a made-up
 * finger away from it. It first checks that a level is current, that its phase is aiming and that
 * a creature waits, and answers a text if not. It then runs the engine's frames itself, so the
 * call returns only after the frame that follows the lift.
 */
#include "level/PlayProbe.h"

#include <algorithm>

#include "level/LevelSceneHost.h"
#include "level/PlayCommon.h"
#include "level/rules/Phases.h"
#include "platform/engine/Engine.h"
#include "platform/system/Random.h"

namespace glorp::level {

std::optional<std::string> flickCreature(platform::Engine& engine, double dx, double dy, int ms) {
  LevelScene* level = currentLevelScene();
  if (!level) return "no level is running";
  if (level->gamePhase != rules::phase::aiming) {
    return "the phase is " + platform::formatNumber(level->gamePhase) + ", not 2";
  }
  auto start = play::startPoint(*level, 0);
  if (!start || level->glorpList.empty()) return "no creature waits at a start point";
  const rules::Vec2 view = play::viewPosition(*level);
  const double s = play::mapScale(*level);
  // Map to content: scale first, then add the view's offset.
  const double x0 = start->x * s + view.x, y0 = start->y * s + view.y;
  // A finger id of its own, clear of the player's taps.
  static int finger = 5000;
  const int id = ++finger;

  platform::Runtime& rt = engine.runtime();
  engine.touchAtContent(platform::TouchPhase::Began, id, x0, y0);
  rt.runFrame();
  const platform::TimeMs t0 = rt.now();
  // At least 1, so the division below is defined; with ms at 0 the loop is skipped and the lift
  // follows the press.
  const double span = std::max(1, ms);
  while (rt.now() - t0 < ms) {
    // Aims at the time of the coming frame, capped at the full distance: 50 ms into a 100 ms flick
    // with dx -120, f is 0.5 and the finger is 60 points to the left.
    double f = std::min(1.0, static_cast<double>(rt.nextFrameTime() - t0) / span);
    engine.touchAtContent(platform::TouchPhase::Moved, id, x0 + dx * f, y0 + dy * f);
    rt.runFrame();
  }
  engine.touchAtContent(platform::TouchPhase::Ended, id, x0 + dx, y0 + dy);
  rt.runFrame();
  return std::nullopt;
}

}  // namespace glorp::level
