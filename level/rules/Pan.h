#pragma once
// Moving the view by hand and back to the start point: the one-finger pan's
// samples, the glide after the finger lifts, the pan to the first start point
// with its minimum step, and the background's parallax. Screen points are
// content coordinates; the view position is the screen position of the map's
// point (0, 0); steps are in px a frame.

#include <optional>

#include "level/rules/Vec2.h"

namespace glorp::level::rules {

// The pan's two latest touch samples (coordinateTos startX/startY and x/y).
struct PanSamples {
  std::optional<Vec2> earlier{};
  std::optional<Vec2> later{};
};
// A pan touch: on "began", or with no sample held, both samples become the
// point; otherwise, when the point lies more than 5 px in x or y from the
// earlier sample, the later one becomes the earlier and the point the later.
PanSamples updatePanSamples(const PanSamples& samples, Vec2 touch, bool began);

// A running glide: the point the map view was last dragged to, the step and
// the factor on the step (coordinateTos startX/startY, x/y and scale).
struct Glide {
  Vec2 point{};
  Vec2 step{};
  double scale = 1;
};
// The glide after a one-finger pan lifts: step = earlier sample - lift point;
// it glides only when a component exceeds 5 px in size, starting at the lift
// point with the map's scale as its factor.
std::optional<Glide> glideAfterLift(const std::optional<Vec2>& earlierSample, Vec2 lift, double mapScale);

// One frame of a glide: the map view is dragged to point - step x scale, the
// factor falls to 0.75 of itself, and the glide ends once both components of
// the next step are below 1 px. At scale 1 a 20 px step glides 11 frames.
struct GlideFrame {
  Vec2 dragTo{};
  std::optional<Glide> next{};  // nothing: the glide is over
};
GlideFrame glideStep(const Glide& glide);

// While panning, the start button shows when the view's x is below -480 x s.
bool startButtonShownWhilePanning(double viewX, double mapScale);

// The pan's length in frames for a tour delay in ms (delay x 0.06).
double panFramesForDelay(double delayMs);

// The view stands on the target when view + target - (480, 320) is exactly 0
// in both axes (target: the clamped start point, a map point).
bool viewOnTarget(Vec2 view, Vec2 target);

// How to pan to the target: start the game now when the view is already on
// it, or when the pan length is zero, negative or not a number; otherwise
// the step a frame, (view + target - (480, 320)) / panFrames raised to the
// minimum step.
struct PanPlan {
  bool startNow = false;
  Vec2 increment{};
};
PanPlan planPan(Vec2 view, Vec2 target, double panFrames);

// The minimum step: when both components are below 11 px in size, a zero
// component leaves the other at 11 with its sign, else both are scaled so the
// smaller becomes 11 (direction kept). (2, 8) gives (11, 44).
Vec2 minimumPanStep(Vec2 increment);

// One frame of the pan: arrived when the view is within 30 px of the target;
// otherwise the new view position (visual - increment x panSpeed), which the
// map view then floors and clamps (a clamped view that did not move also ends
// the pan; the caller compares).
struct PanFrame {
  bool arrived = false;
  Vec2 visual{};
};
PanFrame panStep(Vec2 view, Vec2 target, Vec2 visual, Vec2 increment, double panSpeed);

// The "Background" layer's x for parallax: floor((view x - letterbox origin
// x) x -0.2).
double backgroundParallaxX(double viewX, double screenOriginX);

}  // namespace glorp::level::rules
