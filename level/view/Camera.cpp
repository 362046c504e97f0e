// The camera set-up at the end of the build, the opening camera tour from
// stop to stop, the clamping of view targets to the map, and the zoom.

#include "level/view/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/ui/Button.h"
#include "level/errors/LevelErrors.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "level/view/FlightCamera.h"
#include "platform/engine/Engine.h"
#include "tilemap/Map.h"
#include "tilemap/ObjectLayer.h"

namespace glorp::level {

namespace {

constexpr double kDefaultStopDelayMs = 1000;

platform::Point screenOrigin(const LevelScene& scene) {
  return {scene.engine.stage().screenOriginX(), scene.engine.stage().screenOriginY()};
}

platform::Point objectPoint(const tilemap::Object& object) {
  // A coordinate that yields no number counts as 0.
  return {object.numberField("x").value_or(0), object.numberField("y").value_or(0)};
}

platform::Point clampedOf(const LevelScene& scene, const tilemap::Object& object) {
  platform::Point p = objectPoint(object);
  return getClampedSlideToPosition(scene, p.x, p.y);
}

// The stops of the tour in order: Camera1 (else Camera), then Camera2,
// Camera3 ... for as long as each next number exists.
std::vector<tilemap::Object*> cameraStops(const tilemap::ObjectLayer& layer) {
  std::vector<tilemap::Object*> stops;
  tilemap::Object* first = layer.getObject(platform::Value("Camera1"));
  if (!first) first = layer.getObject(platform::Value("Camera"));
  // Without a first stop there is no tour, even if Camera2 exists.
  if (!first) return stops;
  stops.push_back(first);
  for (int n = 2;; ++n) {
    tilemap::Object* next = layer.getObject(platform::Value("Camera" + std::to_string(n)));
    if (!next) break;
    stops.push_back(next);
  }
  return stops;
}

}  // namespace

platform::Point getClampedSlideToPosition(const LevelScene& scene, double x, double y) {
  platform::Point origin = screenOrigin(scene);
  const platform::RectShape* sky = scene.sky.get();
  double skyX = sky ? sky->x() : origin.x;
  double skyY = sky ? sky->y() : origin.y;
  // Half the screen, plus the sky's offset from the screen origin, is the closest a view centre
  // may come to the map's edge. On a 480 px wide screen with no offset and a 2400 px wide map, x
  // is kept within 240 to 2160. The map's scale plays no part.
  double mx = std::ceil(scene.screenWidth * 0.5) + skyX - origin.x;
  double my = std::ceil(scene.screenHeight * 0.5) + skyY - origin.y;
  if (x < mx) {
    x = mx;
  } else if (x > scene.mapWidth - mx) {
    x = scene.mapWidth - mx;
  }
  if (y < my) {
    y = my;
  } else if (y > scene.mapHeight - my) {
    y = scene.mapHeight - my;
  }
  return {x, y};
}

double doZoom(LevelScene& scene, std::optional<double> scale) {
  // With no map there is nothing to fit, so the requested scale comes back unchanged, or 1.
  if (!scene.map) return scale.value_or(1);
  tilemap::MapView& view = scene.map->view();
  const double old = view.getScale().x;
  double next = scale.value_or(0);
  // A request for exactly 1 skips the limits below.
  if (!scale || *scale != 1) {
    // The larger ratio makes the map cover the screen in both directions. A 480 x 320 screen over
    // a 960 x 400 map gives 0.5 and 0.8, so fill is 0.8: a request for 0.6 becomes 0.8 and one for
    // 1.5 becomes 1.
    double fill = scene.mapWidth > 0 && scene.mapHeight > 0
                      ? std::max(scene.screenHeight / scene.mapHeight, scene.screenWidth / scene.mapWidth)
                      : 1;
    if (!scale || *scale < fill) {
      next = fill;
    } else if (*scale > 1) {
      next = 1;
    }
  }
  if (next != old) {
    platform::Group* world = scene.visual.get();
    // Read before the scale changes and written back after it, so zooming leaves the horizontal
    // position as it was. The vertical one shifts with the change: from 1 to 0.8 on a 320 px high
    // screen adds 64 px.
    double keepX = world ? world->x() : 0;
    view.setScale(next, next);
    if (world) {
      world->setX(keepX);
      world->setY(world->y() + scene.screenHeight * (old - next));
    }
    view.move(0, 0);
    // Zoomed out before the flight phase, the start button is made invisible.
    if (next < 1 && scene.gamePhase < rules::phase::flying) {
      if (auto* start = scene.startButton.get()) start->setAlpha(0);
    }
  }
  return next;
}

void setUpCamera(LevelScene& scene) {
  if (!scene.map || !scene.objectLayer) return;
  tilemap::MapView& view = scene.map->view();
  std::vector<tilemap::Object*> stops = cameraStops(*scene.objectLayer);
  if (scene.options.skipPan || stops.empty()) {
    if (!scene.playerStartObjects.empty() && scene.playerStartObjects.front()) {
      platform::Point p = clampedOf(scene, *scene.playerStartObjects.front());
      view.setPosition(p.x, p.y);
    }
    // Cleared once used, so the skip holds for one set-up only.
    scene.options.skipPan = false;
    tweenToPlayer(scene, 1);
    return;
  }
  platform::Point p = clampedOf(scene, *stops.front());
  view.setPosition(p.x, p.y);
  // The first stop stays in the list although the view is already on it; showNextCamera takes it
  // off and needs its delay.
  scene.cameraObjects = std::move(stops);
  scene.options.loadCameraAnimation = true;
}

// Each call takes the front stop off and uses its delay as the time of the move away from it. With
// three stops the first call glides from 1 to 2, the second from 2 to 3, and the third hands over
// to the pan to the start point.
void showNextCamera(LevelScene& scene) {
  if (scene.errorReported() || !scene.cameraObjects || scene.cameraObjects->empty()) return;
  std::vector<tilemap::Object*>& stops = *scene.cameraObjects;
  tilemap::Object* current = stops.front();
  stops.erase(stops.begin());
  const platform::Value& delay = current->field("delay");
  // A missing delay means 1000 ms; one that does not read as a number stays empty and is reported
  // below.
  std::optional<double> delayMs = delay.is_null() ? std::optional(kDefaultStopDelayMs) : platform::asNumber(delay);

  if (stops.empty()) {
    // This destroys the list that stops refers to, so stops must not be used from here on; current
    // is a separate pointer.
    scene.cameraObjects.reset();
    if (!delayMs) {
      platform::Point p = objectPoint(*current);
      scene.errorOut("camera_needs_numeric_delay", platform::Value(positionText(p.x, p.y)), delay);
      return;
    }
    tweenToPlayer(scene, *delayMs);
    return;
  }

  // Stops are in map px while the world group moves in screen px, hence the factor. The group
  // moves against the view: at scale 0.5, going from x 300 to 500 shifts it by -100 before
  // clamping.
  double s = scene.map ? scene.map->view().getScale().x : 1;
  platform::Point c = clampedOf(scene, *current);
  platform::Point n = clampedOf(scene, *stops.front());
  if (!delayMs) {
    scene.errorOut("camera_needs_numeric_delay", platform::Value(positionText(c.x, c.y)), delay);
    return;
  }
  platform::Group* world = scene.visual.get();
  if (!world || !scene.map) return;
  platform::Runtime& runtime = scene.engine.runtime();
  auto t = static_cast<platform::TimeMs>(std::max(0.0, *delayMs));
  // The stops are clamped at scale 1 but the view may be zoomed out: the
  // glide ends where the map still covers the screen.
  platform::Point to = scene.map->view().clamped({world->x() + s * (c.x - n.x), world->y() + s * (c.y - n.y)});
  runtime.addTransition(scene.visual, platform::TransitionDef{.time = t, .x = to.x, .y = to.y, .owner = scene.owner});
  // The timer runs as long as the glide, so the next step comes when this one is due to end.
  runtime.addTimer(t, [&scene] { showNextCamera(scene); }, 1, scene.owner);
}

}  // namespace glorp::level
