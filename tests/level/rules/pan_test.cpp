/*
 * Checks the arithmetic that moves the view, with no display behind it. An automatic pan goes
 * through planPan, which gives an increment or an immediate start, and then panStep until it
 * arrives. The increment is subtracted from the view, so a target to the right has a positive one.
 * A finger pan keeps two samples, and a fast enough lift starts a glide that glideStep hands on
 * from frame to frame until it returns no next one.
 */
#include "level/rules/Pan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace glorp::level::rules;

namespace {

// When neither component reaches 11, one factor scales both so that the smaller nonzero one
// becomes 11, which keeps the direction: (2, 8) times 5.5 is (11, 44). A zero component stays zero
// and does not set the factor.
TEST(Pan, MinimumStepRaisesSlowPans) {
  struct Case {
    Vec2 in, out;
  };
  const Case cases[] = {
      {{2, 8}, {11, 44}},     {{0, 3}, {0, 11}},       {{-5, 0}, {-11, 0}},   {{0, -3}, {0, -11}},
      {{-2, -4}, {-11, -22}}, {{3, -6}, {11, -22}},    {{12, 1}, {12, 1}},    // one component already 11+
      {{10.9, 10.9}, {11, 11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.in.x) + "," + std::to_string(c.in.y));
    Vec2 s = minimumPanStep(c.in);
    EXPECT_DOUBLE_EQ(s.x, c.out.x);
    EXPECT_DOUBLE_EQ(s.y, c.out.y);
  }
}

TEST(Pan, PlanStartsAtOnceWhenThereIsNothingToPan) {
  const Vec2 target{1080, 320};  // 600 px to the right of the screen centre at view (0, 0)
  struct Case {
    const char* name;
    Vec2 view;
    double panFrames;
    bool startNow;
    Vec2 increment;
  };
  // At view (0, 0), 600 px over 60 frames is 10 a frame, raised to 11; over 30 frames it is 20.
  // Zero, negative and NaN lengths start at once, since none of them gives a usable step.
  const Case cases[] = {
      {"already on the start point", {-600, 0}, 60, true, {}},
      {"zero pan length", {0, 0}, 0, true, {}},
      {"negative pan length", {0, 0}, -30, true, {}},
      {"pan length not a number", {0, 0}, std::numeric_limits<double>::quiet_NaN(), true, {}},
      {"60 frames, raised to the minimum", {0, 0}, 60, false, {11, 0}},
      {"30 frames", {0, 0}, 30, false, {20, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanPlan p = planPan(c.view, target, c.panFrames);
    EXPECT_EQ(p.startNow, c.startNow);
    EXPECT_TRUE(std::isfinite(p.increment.x) && std::isfinite(p.increment.y));
    if (!c.startNow) {
      EXPECT_EQ(p.increment, c.increment);
    }
  }
  EXPECT_DOUBLE_EQ(panFramesForDelay(1000), 60);
}

TEST(Pan, PanStepMovesUntilWithin30Pixels) {
  const Vec2 target{1080, 320};
  struct Case {
    Vec2 view;
    bool arrived;
  };
  // The 30 px are straight-line distance, limit included. View (-579, 22) is 21 and 22 px off,
  // within 30 on both axes but about 30.4 px away, so it has not arrived.
  const Case cases[] = {{{-570, 0}, true}, {{-630, 0}, true}, {{-569, 0}, false}, {{-600, 30}, true},
                        {{-579, 22}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view.x);
    PanFrame f = panStep(c.view, target, c.view, {11, 0}, 2);
    EXPECT_EQ(f.arrived, c.arrived);
    if (!c.arrived) {
      // The last argument of panStep multiplies the increment: 2 x 11 = 22 px.
      EXPECT_EQ(f.visual, (Vec2{c.view.x - 22, c.view.y}));
    }
  }
}

TEST(Pan, GlideAfterA20PixelFlickRuns11Frames) {
  // The finger moved 20 px right between its last two samples and lifted at (500, 300).
  auto glide = glideAfterLift(Vec2{480, 300}, {500, 300}, 1);
  ASSERT_TRUE(glide);
  const double expectedMoves[] = {20, 15, 11.25, 8.4375};
  double x = 500;
  int frames = 0;
  while (glide) {
    GlideFrame f = glideStep(*glide);
    double moved = f.dragTo.x - x;
    if (frames < 4) {
      EXPECT_DOUBLE_EQ(moved, expectedMoves[frames]);
    }
    EXPECT_GT(moved, 0);
    EXPECT_EQ(f.dragTo.y, 300);
    x = f.dragTo.x;
    glide = f.next;
    ++frames;
  }
  // Moves shrink by a quarter a frame. The eleventh is 20 x 0.75^10, about 1.13 px, and a twelfth
  // would be below 1 px.
  EXPECT_EQ(frames, 11);
}

TEST(Pan, GlideNeedsMoreThanFivePixels) {
  struct Case {
    std::optional<Vec2> earlier;
    Vec2 lift;
    bool glides;
  };
  // The 5 px are measured per axis: (105, 95) lies about 7.1 px away, yet neither axis passes 5.
  const Case cases[] = {
      {Vec2{100, 100}, {105, 95}, false},
      {Vec2{100, 100}, {106, 100}, true},
      {Vec2{100, 100}, {100, 94}, true},
      {std::nullopt, {300, 300}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(glideAfterLift(c.earlier, c.lift, 1).has_value(), c.glides);
}

TEST(Pan, PanSamplesAdvanceOnlyPastFivePixels) {
  const PanSamples held{.earlier = Vec2{100, 100}, .later = Vec2{104, 100}};
  struct Case {
    const char* name;
    PanSamples before;
    Vec2 touch;
    bool began;
    Vec2 earlier, later;
  };
  const Case cases[] = {
      {"began resets both", held, {300, 300}, true, {300, 300}, {300, 300}},
      {"no sample yet", {}, {300, 300}, false, {300, 300}, {300, 300}},
      {"within 5 px keeps both", held, {105, 95}, false, {100, 100}, {104, 100}},
      {"past 5 px shifts", held, {110, 100}, false, {104, 100}, {110, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanSamples s = updatePanSamples(c.before, c.touch, c.began);
    EXPECT_EQ(s.earlier, c.earlier);
    EXPECT_EQ(s.later, c.later);
  }
}

TEST(Pan, StartButtonAndParallax) {
  EXPECT_FALSE(startButtonShownWhilePanning(-480, 1));
  EXPECT_TRUE(startButtonShownWhilePanning(-481, 1));
  // The second argument scales the limit of -480: at 0.5 it is -240, so -241 passes.
  EXPECT_TRUE(startButtonShownWhilePanning(-241, 0.5));
  struct Case {
    double viewX, originX, layerX;
  };
  // The layer moves against the view by a fifth of its distance from the origin, rounded down: 51
  // gives -10.2, so -11, and -101 gives 20.2, so 20.
  const Case cases[] = {{-100, 0, 20}, {-101, 0, 20}, {50, 0, -10}, {51, 0, -11}, {-120, -20, 20}};
  for (const auto& c : cases) EXPECT_EQ(backgroundParallaxX(c.viewX, c.originX), c.layerX);
}

}  // namespace
