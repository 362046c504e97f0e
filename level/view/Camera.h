#pragma once
// The camera set-up at the end of the build, the opening camera tour from
// stop to stop, the clamping of view targets to the map, and the zoom.

#include <optional>

#include "platform/display/Display.h"

namespace glorp::level {

struct LevelScene;

// The map point (x, y) moved so that a view centred on it stays inside the map.
platform::Point getClampedSlideToPosition(const LevelScene& scene, double x, double y);
// Sets the map's scale (no scale: the fill scale; at most 1) and answers it.
double doZoom(LevelScene& scene, std::optional<double> scale = {});
// One step of the opening camera tour (the enter handler starts it).
void showNextCamera(LevelScene& scene);
// The build's camera set-up: the view on the first start point and the pan
// begun, or on the first camera stop with the tour requested
// (options.loadCameraAnimation). Consumes options.skipPan.
void setUpCamera(LevelScene& scene);

}  // namespace glorp::level
