/*
 * Checks where the flight camera settles and which part of the map's sky gradient is on screen.
 * Both tests run tables of named cases, and the camera test feeds each result back in as the next
 * frame's starting point.
 */
#include "level/rules/Camera.h"

#include <gtest/gtest.h>

using namespace glorp::level::rules;

namespace {

TEST(Camera, FlightCameraLeansTowardTheCakesWithinThreeEighths) {
  struct Case {
    const char* name;
    double creature, midCake, scale;
    double settlesAt;
  };
  const Case cases[] = {
      {"cakes near: the midpoint", 1000, 1200, 1, 1100},
      {"cakes far right: 0.375 screen ahead", 1000, 9000, 1, 1000 + 360},
      {"cakes far left", 5000, 0, 1, 5000 - 360},
      {"scaled", 1000, 1200, 0.5, 550},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double camera = 0;
    // Each frame keeps 70 % of the old value, so 200 frames shrink the starting gap by 0.7^200,
    // far below the 1e-6 tolerance.
    for (int i = 0; i < 200; ++i) camera = flightCameraAxis(camera, c.creature, c.midCake, c.scale, 960);
    EXPECT_NEAR(camera, c.settlesAt, 1e-6);
  }
  // One frame: 70 % of where it was plus 30 % of the scaled midpoint.
  EXPECT_NEAR(flightCameraAxis(1000, 1000, 1200, 1, 960), 0.7 * 1000 + 0.3 * 1100, 1e-9);
}

TEST(Camera, SkyShowsTheSliceOfTheMapGradientInView) {
  // Map 2000 high, screen 640.
  struct Case {
    const char* name;
    double viewY;
    SkySlice slice;
  };
  // viewY goes negative as the view moves down: -500 starts the slice at 500 / 2000 = 0.25. Its
  // length stays 640 / 2000 = 0.32 even when clamped at an edge.
  const Case cases[] = {
      {"top edge", 0, {0, 0.32}},
      {"above the top", 100, {0, 0.32}},
      {"middle", -500, {0.25, 0.57}},
      {"bottom edge", -1360, {0.68, 1}},
      {"below the bottom", -1500, {0.68, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkySlice s = skyGradientSlice(c.viewY, 2000, 640);
    EXPECT_NEAR(s.a, c.slice.a, 1e-12);
    EXPECT_NEAR(s.b, c.slice.b, 1e-12);
  }
  SkyColour c = mixSkyColour({0, 255, 255}, {255, 0, 255}, 0.2);
  EXPECT_NEAR(c.r, 51, 1e-9);
  EXPECT_NEAR(c.g, 204, 1e-9);
  EXPECT_NEAR(c.b, 255, 1e-9);
}

}  // namespace
