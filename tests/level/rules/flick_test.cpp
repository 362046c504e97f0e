/*
 * Checks the path of a flick from touch to launch: picking up a creature, dragging it, recording
 * finger samples, choosing the anchor sample, then putting the creature back or launching it. The
 * squared distance found with the anchor is what the put-back and force rules take as input.
 * Touches are in screen pixels, so several cases repeat a rule with a moved view or a scale of
 * 0.5. Tutorial close boxes and touch sound names are checked at the end.
 */
#include "level/rules/Flick.h"

#include "level/rules/Tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace glorp::level::rules;

namespace {

TEST(Flick, DragSamplesKeepTheLatestTen) {
  std::vector<FlingSample> samples;
  // The eleventh sample pushes out the oldest, so x runs from 1 to 10 afterwards.
  for (int i = 0; i < 11; ++i) appendFlingSample(samples, {double(i), 0, double(i * 10)});
  ASSERT_EQ(samples.size(), maxFlingSamples);
  EXPECT_EQ(samples.front().x, 1);
  EXPECT_EQ(samples.back().x, 10);
}

TEST(Flick, AnchorIsTheFarthestSampleOfTheLast250Ms) {
  const Vec2 release{500, 300};
  const double now = 1000;
  struct Case {
    const char* name;
    std::vector<FlingSample> samples;
    std::optional<double> anchorX;
    double d2;
  };
  // Samples hold x, y and time. Age must be under 250 ms, so at now = 1000 a time of 750 is
  // already out. In the fourth row the sample 500 px away is too old, and the one 100 px away wins
  // with 100 * 100 = 10000.
  const Case cases[] = {
      {"no samples", {}, std::nullopt, 0},
      {"only older than 250 ms", {{100, 300, 700}, {200, 300, 749}}, std::nullopt, 0},
      {"exactly 250 ms old is out", {{100, 300, 750}}, std::nullopt, 0},
      {"farthest recent one", {{0, 300, 700}, {400, 300, 800}, {450, 300, 900}}, 400, 10000},
      {"earliest of equals", {{460, 300, 800}, {540, 300, 850}}, 460, 1600},
      {"a sample at the release point is never taken", {{500, 300, 990}}, std::nullopt, 0},
      {"diagonal", {{470, 260, 900}}, 470, 2500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FlickAnchor a = findFlickAnchor(c.samples, release, now);
    EXPECT_EQ(a.anchor.has_value(), c.anchorX.has_value());
    if (a.anchor && c.anchorX) {
      EXPECT_EQ(a.anchor->x, *c.anchorX);
    }
    EXPECT_EQ(a.distanceSquared, c.d2);
  }
}

TEST(Flick, PutBackRules) {
  struct Case {
    const char* name;
    double d2;
    Vec2 release;
    bool putBack;
  };
  // A distance of 0 is also what findFlickAnchor reports when it finds no anchor, so a finger held
  // still puts the creature back. The edge margin is 10 px on a 960 x 640 screen, and exactly 10
  // or 630 still launches, however long the flick.
  const Case cases[] = {
      {"40 px puts back", 40 * 40, {480, 320}, true},
      {"41 px launches", 41 * 41, {480, 320}, false},
      {"still finger", 0, {480, 320}, true},
      {"left edge", 1e6, {9.9, 320}, true},
      {"10 px from the left edge launches", 1e6, {10, 320}, false},
      {"right edge", 1e6, {950.1, 320}, true},
      {"top edge", 1e6, {480, 9}, true},
      {"bottom edge", 1e6, {480, 630.5}, true},
      {"630 launches", 1e6, {480, 630}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(flickPutsBack(c.d2, c.release), c.putBack);
  }
}

TEST(Flick, LaunchForcePeaksAt600PixelsAtScaleOne) {
  struct Case {
    const char* name;
    Vec2 anchor, release;
    double scale;
    Vec2 force;
  };
  // Force grows by 1.3 per map pixel, so 300 px gives 390 and 600 px gives 780. Past the peak it
  // is cut by 600 * 600 / d2: 900 px would give 1170, times 360000 / 810000 makes 520. At scale
  // 0.5, 600 screen px would give 1560 and is halved. Scale 0 must give no force instead of
  // dividing by zero.
  const Case cases[] = {
      {"600 px: the strongest", {0, 300}, {600, 300}, 1, {780, 0}},
      {"900 px: two thirds", {0, 300}, {900, 300}, 1, {520, 0}},
      {"300 px", {300, 300}, {0, 300}, 1, {-390, 0}},
      {"upward 100 px", {300, 400}, {300, 300}, 1, {0, -130}},
      {"half scale: 300 screen px", {0, 300}, {300, 300}, 0.5, {780, 0}},
      {"half scale: 600 screen px falls off", {0, 300}, {600, 300}, 0.5, {1560 * 0.5, 0}},
      {"no scale: no force", {0, 300}, {600, 300}, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double dx = c.release.x - c.anchor.x, dy = c.release.y - c.anchor.y;
    Vec2 f = launchForce(c.release, c.anchor, dx * dx + dy * dy, glorpProperties.flingAmount,
                         c.scale);
    EXPECT_NEAR(f.x, c.force.x, 1e-9);
    EXPECT_NEAR(f.y, c.force.y, 1e-9);
  }
}

TEST(Flick, LaunchRotationUsesOnlyTheHorizontalFlick) {
  struct Case {
    double dx, degrees;
  };
  // The angle is atan(dx) in degrees, so 1 px already turns the creature by 45 and longer flicks
  // only approach 90. The 500 px of vertical travel has no effect.
  const Case cases[] = {{0, 0}, {1, 45}, {-1, -45}, {100, 89.427061302316517}, {-100, -89.427061302316517}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    EXPECT_NEAR(launchRotation({300 + c.dx, 0}, {300, 500}), c.degrees, 1e-9);
  }
}

TEST(Flick, PickUpBoxIs80By100ScaledPixels) {
  const Vec2 start{200, 400};
  struct Case {
    const char* name;
    Vec2 view;
    double scale;
    Vec2 touch;
    bool hit;
  };
  // The box is centred on start * scale + view and includes its border. At scale 0.5 the centre is
  // {100, 200} and the half sizes are 20 and 25, so {120, 225} is the last point inside.
  const Case cases[] = {
      {"on the point", {0, 0}, 1, {200, 400}, true},
      {"40 px to the side", {0, 0}, 1, {240, 400}, true},
      {"41 px to the side", {0, 0}, 1, {159, 400}, false},
      {"50 px below", {0, 0}, 1, {200, 450}, true},
      {"51 px above", {0, 0}, 1, {200, 349}, false},
      {"view moved", {-100, -50}, 1, {100, 350}, true},
      {"half scale: box 40 by 50", {0, 0}, 0.5, {120, 225}, true},
      {"half scale: 21 px off", {0, 0}, 0.5, {121, 200}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pickUpHits(start, c.view, c.scale, c.touch), c.hit);
  }
  const std::vector<Vec2> slots{{1000, 1000}, {200, 400}, {210, 400}};
  EXPECT_EQ(findPickUpSlot(slots, {0, 0}, 1, {205, 400}), std::optional<std::size_t>(1));  // first fitting slot wins
  EXPECT_EQ(findPickUpSlot(slots, {0, 0}, 1, {600, 600}), std::nullopt);
}

TEST(Flick, DragFollowsOnlyInTheBottomLeftScreenOfTheMap) {
  // Map 3000 x 1500, screen 960 x 640: the window is map x < 960, map y > 860.
  struct Case {
    const char* name;
    Vec2 touch, view;
    double scale;
    bool inside;
  };
  // The touch becomes a map point by (touch - view) / scale. In the scaled row that is x = 400 /
  // 0.5 = 800 and y = 700 / 0.5 = 1400, inside the window. Both limits are exclusive.
  const Case cases[] = {
      {"inside", {500, 300}, {0, -800}, 1, true},
      {"map x 960 is outside", {960, 300}, {0, -800}, 1, false},
      {"map y 860 is outside", {500, 60}, {0, -800}, 1, false},
      {"view scrolled right", {500, 300}, {-600, -800}, 1, false},
      {"scaled", {400, 500}, {0, -200}, 0.5, true},
      {"no scale", {400, 500}, {0, -200}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(inDragWindow(c.touch, c.view, c.scale, 960, 640, 1500), c.inside);
  }
}

TEST(Flick, HeldCreaturePointsAtTheFingerFromItsStart) {
  struct Case {
    Vec2 touch;
    double rotation;
  };
  const Vec2 start{100, 100};
  // Rotation is 90 plus the angle from start to finger, rounded up to a whole degree. A finger at
  // {200, 0} has the angle -45 and gives 45.
  const Case cases[] = {
      {{100, 0}, 0},     // finger above: upright
      {{200, 100}, 90},  // right
      {{100, 200}, 180}, // below
      {{0, 100}, 270},   // left (the angle reads 180)
      {{200, 0}, 45},
      {{200, 99}, 90},   // ceil(-0.57) = -0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.touch.x) + "," + std::to_string(c.touch.y));
    EXPECT_DOUBLE_EQ(dragRotation(c.touch, start), c.rotation);
  }
  // x is (500 + 100) / 0.5 = 1200. y would be 1000 by the same sum but comes out as 936, which
  // holds the creature 64 map px above the finger.
  EXPECT_EQ(dragPosition({500, 300}, {-100, -200}, 0.5), (Vec2{1200, 936}));
}

TEST(Flick, TutorialCloseBoxes) {
  struct Case {
    const char* picture;
    Vec2 touch;
    bool closes;
  };
  // Each picture has its own box: {200, 350} misses for tut_olly though it lies between the two
  // tut_jozet2 hits, and {150, 150} is the reverse.
  const Case cases[] = {
      {"tut_olly", {140, 110}, true},   {"tut_olly", {220, 190}, true},   {"tut_olly", {221, 150}, false},
      {"tut_olly", {200, 350}, false},  {"tut_jozet2", {185, 315}, true}, {"tut_jozet2", {265, 395}, true},
      {"tut_jozet2", {150, 150}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " " + std::to_string(c.touch.x));
    EXPECT_EQ(tutorialCloseBoxHit(c.picture, c.touch), c.closes);
  }
}

TEST(Flick, TouchSoundNames) {
  EXPECT_EQ(touchSoundName("OLLY", false), "glorp_olly_touch");
  EXPECT_EQ(touchSoundName("OLLY", true), "glorp_olly_touch_alt");
  // TORK gets the plain name even with the flag set; of the names tried here, only OLLY changes
  // with it.
  EXPECT_EQ(touchSoundName("TORK", true), "glorp_tork_touch");
}

}  // namespace
