/*
 * Turns a finger's path into a toss. The touch tests decide in screen space what is picked up,
 * samples are gathered during the drag, and at release the farthest recent sample becomes the
 * anchor for force and rotation. flickPutsBack and launchForce take the squared distance that
 * findFlickAnchor yields, so the anchor search comes first. Nothing is kept between calls; the
 * caller owns the sample vector.
 */
#include "level/rules/Flick.h"

#include <cctype>
#include <cmath>
#include <numbers>

namespace glorp::level::rules {

namespace {
constexpr double kPutBackDistanceSquared = 1600;
constexpr double kEdgeMargin = 10;
constexpr double kContentWidth = 960;
constexpr double kContentHeight = 640;
constexpr double kPeakDistanceSquared = 360000;
constexpr double kPickUpHalfWidth = 40;
constexpr double kPickUpHalfHeight = 50;
constexpr double kDragLift = 64;

double degrees(double radians) { return radians * 180 / std::numbers::pi; }

double squaredDistance(FlingSample s, Vec2 p) {
  double dx = s.x - p.x;
  double dy = s.y - p.y;
  return dx * dx + dy * dy;
}
}  // namespace

// Looping, not erasing once, brings even an overfull vector down to nine before the push, so it
// never leaves here with more than ten.
void appendFlingSample(std::vector<FlingSample>& samples, FlingSample sample) {
  while (samples.size() >= maxFlingSamples) samples.erase(samples.begin());
  samples.push_back(sample);
}

FlickAnchor findFlickAnchor(const std::vector<FlingSample>& samples, Vec2 release, double now) {
  FlickAnchor best;
  for (const FlingSample& s : samples) {
    // The bound is exclusive: with now = 1000, a sample at 750 is skipped and one at 751 counts.
    if (!(s.time > now - flickWindowMs)) continue;
    double d2 = squaredDistance(s, release);
    // The best distance starts at 0 and the test is strict, which rules out a sample on the
    // release point and keeps the earlier of two equals.
    if (d2 > best.distanceSquared) best = {.anchor = s, .distanceSquared = d2};
  }
  return best;
}

bool flickPutsBack(double distanceSquared, Vec2 release) {
  bool nearEdge = release.x < kEdgeMargin || release.x > kContentWidth - kEdgeMargin || release.y < kEdgeMargin ||
                  release.y > kContentHeight - kEdgeMargin;
  // With no anchor the distance is 0, so this also returns true for a finger that rested before
  // lifting.
  return distanceSquared <= kPutBackDistanceSquared || nearEdge;
}

Vec2 launchForce(Vec2 release, Vec2 anchor, double distanceSquared, double flingAmount, double mapScale) {
  if (!(mapScale > 0)) return {};
  Vec2 f{(release.x - anchor.x) * flingAmount / mapScale, (release.y - anchor.y) * flingAmount / mapScale};
  double reach = distanceSquared / mapScale;
  if (reach > kPeakDistanceSquared) {
    // At scale 1 a 1200 px flick has reach 1440000 and falloff 0.25, so it pushes like a 300 px
    // one. distanceSquared must belong to the same two points, as it is not recomputed here.
    double falloff = kPeakDistanceSquared / reach;
    f.x *= falloff;
    f.y *= falloff;
  }
  return f;
}

// The px difference itself serves as the tangent: 1 px already gives 45 degrees, 10 px about 84.
double launchRotation(Vec2 release, Vec2 anchor) { return degrees(std::atan(release.x - anchor.x)); }

bool pickUpHits(Vec2 startPoint, Vec2 view, double mapScale, Vec2 touch) {
  return std::abs(startPoint.x * mapScale + view.x - touch.x) <= kPickUpHalfWidth * mapScale &&
         std::abs(startPoint.y * mapScale + view.y - touch.y) <= kPickUpHalfHeight * mapScale;
}

std::optional<std::size_t> findPickUpSlot(std::span<const Vec2> startPoints, Vec2 view, double mapScale,
                                          Vec2 touch) {
  for (std::size_t i = 0; i < startPoints.size(); ++i) {
    if (pickUpHits(startPoints[i], view, mapScale, touch)) return i;
  }
  return std::nullopt;
}

bool inDragWindow(Vec2 touch, Vec2 view, double mapScale, double screenWidth, double screenHeight,
                  double mapHeight) {
  if (!(mapScale > 0)) return false;
  double mapX = (touch.x - view.x) / mapScale;
  double mapY = (touch.y - view.y) / mapScale;
  return mapX < screenWidth && mapY > mapHeight - screenHeight;
}

double dragRotation(Vec2 touch, Vec2 dragStart) {
  // Screen y grows downward, so a finger straight above the start gives -90 and a rotation of 0.
  return std::ceil(degrees(std::atan2(touch.y - dragStart.y, touch.x - dragStart.x))) + 90;
}

Vec2 dragPosition(Vec2 touch, Vec2 view, double mapScale) {
  if (!(mapScale > 0)) return {};
  // The lift comes off after the division, so at scale 0.5 it is 32 px on screen.
  return {(touch.x - view.x) / mapScale, (touch.y - view.y) / mapScale - kDragLift};
}

bool tutorialCloseBoxHit(std::string_view picture, Vec2 touch) {
  bool reminder = picture == "tut_jozet2";
  double left = reminder ? 185 : 140;
  double top = reminder ? 315 : 110;
  return touch.x >= left && touch.x <= left + 80 && touch.y >= top && touch.y <= top + 80;
}

std::string touchSoundName(std::string_view glorpName, bool alternative) {
  std::string name = "glorp_";
  // std::tolower is undefined for negative values other than EOF, hence the cast through unsigned
  // char.
  for (char c : glorpName) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  name += "_touch";
  if (alternative && glorpName == "OLLY") name += "_alt";
  return name;
}

}  // namespace glorp::level::rules
