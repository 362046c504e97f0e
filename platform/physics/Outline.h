#pragma once
// Turning any outline into shapes the physics engine accepts: convex
// polygons of 3 to 8 points with real area, wound counter-clockwise in the
// engine's sense (a positive shoelace sum in x-right, y-down pixels).
// Internal to the physics module; pure functions, in pixels.

#include <vector>

#include "platform/display/Display.h"

namespace platform::outline {

struct Limits {
  double minSeparation = 0.15;  // px: points closer than this are one point
  double minThickness = 1;      // px: the thinnest box an outline becomes
  double minArea = 0.01;        // px^2: pieces smaller than this are dropped
};

using Polygon = std::vector<Point>;

// Twice the signed area (shoelace sum).
double signedArea2(const Polygon& p);
bool isConvex(const Polygon& p);  // counter-clockwise and strictly convex

// The convex pieces of an outline:
// - repeated points (the closing point included) and points in line with
//   their neighbours are dropped;
// - a convex outline stays whole, or is split into a fan of pieces of at
//   most 8 points;
// - a concave outline is cut into triangles (ear clipping); one that cannot
//   be cut (it crosses itself, or has more than kMaxEarClipPoints points) is
//   replaced by its convex hull;
// - an outline without area (fewer than 3 points, all in a line) becomes a
//   box around its points at least minThickness thick.
// Answers nothing only for an empty outline or one with a non-finite point.
std::vector<Polygon> convexPieces(const Polygon& outline, const Limits& limits);

// The smallest box around the points, along their longest extent, at least
// minThickness in both directions. Nothing for no points.
Polygon thinBox(const Polygon& points, double minThickness);

Polygon convexHull(Polygon points);

constexpr int kMaxEarClipPoints = 128;

}  // namespace platform::outline
