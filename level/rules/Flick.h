#pragma once
// The toss: picking a creature up, dragging it, and on release putting it
// back or launching it with a force taken from the finger's last 250 ms.
// Touch points are content coordinates (960 x 640); s is the map's scale; the
// view position is the screen position of the map's point (0, 0). Times in ms.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "level/rules/Vec2.h"

namespace glorp::level::rules {

// One drag sample of the held creature: a screen point and its time.
struct FlingSample {
  double x = 0;
  double y = 0;
  double time = 0;
};
// flingCoordinates holds at most this many samples (30 numbers).
inline constexpr std::size_t maxFlingSamples = 10;
// Only samples newer than this many ms before the release shape the flick.
inline constexpr double flickWindowMs = 250;

// Appends a sample to the drag samples (oldest first), dropping the oldest
// first when 10 are held.
void appendFlingSample(std::vector<FlingSample>& samples, FlingSample sample);

// The flick's anchor: of the samples later than now - 250 ms, the one farthest
// from the release point by squared distance (the earliest of equals); never a
// sample at the release point itself. distanceSquared is 0 without one.
struct FlickAnchor {
  std::optional<FlingSample> anchor{};
  double distanceSquared = 0;  // px^2
};
FlickAnchor findFlickAnchor(const std::vector<FlingSample>& samples, Vec2 release, double now);

// The release puts the creature back when the finger moved at most 40 px in
// its last 250 ms (d^2 <= 1600) or lifted within 10 px of the content edge.
bool flickPutsBack(double distanceSquared, Vec2 release);

// The launch force (applied once at the creature's centre): (release - anchor)
// x flingAmount / s; beyond the peak (d^2 / s > 360000, a 600 px flick at scale
// 1) both components are scaled by 360000 / (d^2 / s), so longer flicks are
// weaker. Nothing (0, 0) for a scale that is not positive.
Vec2 launchForce(Vec2 release, Vec2 anchor, double distanceSquared, double flingAmount, double mapScale);

// The creature's rotation at launch: the arctangent (degrees) of the release
// x minus the anchor x alone, within -90 to 90.
double launchRotation(Vec2 release, Vec2 anchor);

// A touch picks up the creature standing at map point startPoint when it lies
// within 40 x s horizontally and 50 x s vertically of that point on screen.
bool pickUpHits(Vec2 startPoint, Vec2 view, double mapScale, Vec2 touch);
// The first slot (0-based, in glorpList order) whose start point the touch
// picks up, or nothing.
std::optional<std::size_t> findPickUpSlot(std::span<const Vec2> startPoints, Vec2 view, double mapScale,
                                          Vec2 touch);

// The drag follows the finger only while the touch's map point lies in the
// bottom-left screen-sized corner of the map: map x < screenWidth and map y >
// mapHeight - screenHeight. False for a scale that is not positive.
bool inDragWindow(Vec2 touch, Vec2 view, double mapScale, double screenWidth, double screenHeight,
                  double mapHeight);

// The held creature's rotation: ceil of the angle (degrees, -180 to 180, from
// the x axis toward y) of touch - dragStart, plus 90, so its top points at the
// finger from the start point.
double dragRotation(Vec2 touch, Vec2 dragStart);
// The held creature's map position: 64 map px above the finger ((0, 0) for a
// scale that is not positive).
Vec2 dragPosition(Vec2 touch, Vec2 view, double mapScale);

// Whether a touch that ends at this point closes the tutorial picture: the box
// x 185-265, y 315-395 for "tut_jozet2", else x 140-220, y 110-190 (inclusive).
bool tutorialCloseBoxHit(std::string_view picture, Vec2 touch);

// The creature's touch sound: "glorp_<lower-case name>_touch", and for OLLY
// "..._touch_alt" when alternative (the caller draws it with equal chance).
std::string touchSoundName(std::string_view glorpName, bool alternative);

}  // namespace glorp::level::rules
