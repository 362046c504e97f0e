#pragma once
// Internal to the physics module: the range of numbers handed to the engine.
// Beyond it single-precision arithmetic inside the engine overflows to
// infinities and its assertions end the program, so larger values are
// refused like non-finite ones.

#include <cmath>

#include "platform/display/Display.h"

namespace platform::checks {

// Positions and sizes (px), velocities, forces, impulses, densities, angles.
constexpr double kMaxValue = 1e9;
// Pixels per metre.
constexpr double kMinScale = 0.01;
constexpr double kMaxScale = 1e5;

inline bool usable(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxValue; }
inline bool usable(Point p) { return usable(p.x) && usable(p.y); }

}  // namespace platform::checks
