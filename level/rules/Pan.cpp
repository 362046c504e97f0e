/*
 * Computes view movement one frame at a time. Touch samples feed glideAfterLift, whose Glide goes
 * through glideStep until no next one comes back; planPan gives the increment that panStep then
 * applies until arrival. The caller holds all state between frames and moves the map view itself.
 */
#include "level/rules/Pan.h"

#include <algorithm>
#include <cmath>

namespace glorp::level::rules {

namespace {
constexpr double kSampleStep = 5;
constexpr double kGlideStart = 5;
constexpr double kGlideDecay = 0.75;
constexpr double kHalfWidth = 480;
constexpr double kHalfHeight = 320;
constexpr double kMinimumStep = 11;
constexpr double kArrivedSquared = 900;  // 30 px
constexpr double kFramesPerMs = 0.06;
constexpr double kParallax = -0.2;

// The offset is how far the view must fall: view x 0 and target x 800 give 320, and the view is
// centred at -320.
Vec2 offsetToTarget(Vec2 view, Vec2 target) { return {view.x + target.x - kHalfWidth, view.y + target.y - kHalfHeight}; }
}  // namespace

PanSamples updatePanSamples(const PanSamples& samples, Vec2 touch, bool began) {
  if (began || !samples.earlier) return {.earlier = touch, .later = touch};
  const Vec2& e = *samples.earlier;
  if (std::abs(touch.x - e.x) > kSampleStep || std::abs(touch.y - e.y) > kSampleStep) {
    // Touches at x 0, 6 and 12 leave earlier at 6 and later at 12, so earlier trails the newest
    // point by one accepted sample.
    return {.earlier = samples.later ? samples.later : samples.earlier, .later = touch};
  }
  return samples;
}

std::optional<Glide> glideAfterLift(const std::optional<Vec2>& earlierSample, Vec2 lift, double mapScale) {
  if (!earlierSample) return std::nullopt;
  Vec2 step{earlierSample->x - lift.x, earlierSample->y - lift.y};
  if (!(std::abs(step.x) > kGlideStart || std::abs(step.y) > kGlideStart)) return std::nullopt;
  return Glide{.point = lift, .step = step, .scale = mapScale};
}

GlideFrame glideStep(const Glide& glide) {
  // The step points from the lift back to the earlier sample, so subtracting it carries on in the
  // finger's direction.
  Vec2 to{glide.point.x - glide.step.x * glide.scale, glide.point.y - glide.step.y * glide.scale};
  double scale = glide.scale * kGlideDecay;
  // The test uses the decayed factor, and the final frame still returns its drag point.
  if (std::abs(scale * glide.step.x) < 1 && std::abs(scale * glide.step.y) < 1) return {.dragTo = to};
  return {.dragTo = to, .next = Glide{.point = to, .step = glide.step, .scale = scale}};
}

bool startButtonShownWhilePanning(double viewX, double mapScale) { return viewX < -kHalfWidth * mapScale; }

double panFramesForDelay(double delayMs) { return delayMs * kFramesPerMs; }

bool viewOnTarget(Vec2 view, Vec2 target) {
  Vec2 d = offsetToTarget(view, target);
  return d.x == 0 && d.y == 0;
}

PanPlan planPan(Vec2 view, Vec2 target, double panFrames) {
  // Leaving early on target matters: minimumPanStep would turn a step of (0, 0) into (0, -11).
  if (viewOnTarget(view, target) || !(panFrames > 0)) return {.startNow = true};
  Vec2 d = offsetToTarget(view, target);
  return {.increment = minimumPanStep({d.x / panFrames, d.y / panFrames})};
}

Vec2 minimumPanStep(Vec2 increment) {
  double ax = std::abs(increment.x);
  double ay = std::abs(increment.y);
  if (!(ax < kMinimumStep && ay < kMinimumStep)) return increment;
  if (increment.x == 0) return {increment.x, increment.y > 0 ? kMinimumStep : -kMinimumStep};
  if (increment.y == 0) return {increment.x > 0 ? kMinimumStep : -kMinimumStep, increment.y};
  // Dividing by the smaller component can make the larger one big: (1, 10) becomes (11, 110).
  double factor = kMinimumStep / std::min(ax, ay);
  return {increment.x * factor, increment.y * factor};
}

PanFrame panStep(Vec2 view, Vec2 target, Vec2 visual, Vec2 increment, double panSpeed) {
  Vec2 d = offsetToTarget(view, target);
  // Arrival is judged on view, while the movement below starts from visual.
  if (!(d.x * d.x + d.y * d.y > kArrivedSquared)) return {.arrived = true, .visual = visual};
  return {.visual = {visual.x - increment.x * panSpeed, visual.y - increment.y * panSpeed}};
}

double backgroundParallaxX(double viewX, double screenOriginX) {
  // Floor rounds toward minus infinity, so a difference of 7 gives -1.4 and then -2.
  return std::floor((viewX - screenOriginX) * kParallax);
}

}  // namespace glorp::level::rules
