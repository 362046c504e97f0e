#pragma once
// The flight camera that the map view follows in flight, and the slice of the
// sky gradient that the view shows.

#include "level/rules/Vec2.h"

namespace glorp::level::rules {

// One axis of the flight camera (x with midCakeX and screenWidth, or y with
// midCakeY and screenHeight): 70 % of where it was plus 30 % of the scaled
// midpoint between the creature and the cakes' centre, then held within
// 0.375 x screenSize of the creature's scaled position. camera: screen-sized
// units from the map's origin (map px x s); creature, midCake: map px.
double flightCameraAxis(double camera, double creature, double midCake, double mapScale, double screenSize);

// The part of the map-sized sky gradient that the view covers along one axis
// ("down": view y, mapHeight, screenHeight; "right": the x counterparts), as
// fractions a (view's top or left edge) and b (bottom or right edge), kept
// within the map: past the end a = (map - screen) / map, b = 1; before the
// start a = 0, b = screen / map. view: map px at scale 1; mapSize > 0.
struct SkySlice {
  double a = 0;
  double b = 1;
};
SkySlice skyGradientSlice(double viewPosition, double mapSize, double screenSize);

// A colour of the sky gradient, components 0-255.
struct SkyColour {
  double r = 0;
  double g = 0;
  double b = 0;
  friend constexpr bool operator==(const SkyColour&, const SkyColour&) = default;
};
// start x (1 - f) + end x f, per component.
SkyColour mixSkyColour(SkyColour start, SkyColour end, double f);

}  // namespace glorp::level::rules
