/*
 * Smooths and bounds the flight camera one axis at a time, and finds and blends the visible part
 * of the sky gradient.
 */
#include "level/rules/Camera.h"

#include <algorithm>

namespace glorp::level::rules {

namespace {
constexpr double kLead = 0.375;
}  // namespace

double flightCameraAxis(double camera, double creature, double midCake, double mapScale, double screenSize) {
  // With camera 1000, creature 600, midCake 1000 and scale 1, c is 240 + 700 = 940; on an 800 px
  // screen the clamp holds it to 600 + 300 = 900.
  double c = (creature + midCake) * mapScale * 3 * 0.05 + camera * 14 * 0.05;
  double centre = creature * mapScale;
  return std::clamp(c, centre - kLead * screenSize, centre + kLead * screenSize);
}

SkySlice skyGradientSlice(double viewPosition, double mapSize, double screenSize) {
  // The view position turns negative as the view moves into the map, hence the sign.
  double a = -viewPosition / mapSize;
  double b = (screenSize - viewPosition) / mapSize;
  if (b > 1) return {.a = (mapSize - screenSize) / mapSize, .b = 1};
  if (a < 0) return {.a = 0, .b = screenSize / mapSize};
  return {.a = a, .b = b};
}

SkyColour mixSkyColour(SkyColour start, SkyColour end, double f) {
  return {start.r * (1 - f) + end.r * f, start.g * (1 - f) + end.g * f, start.b * (1 - f) + end.b * f};
}

}  // namespace glorp::level::rules
