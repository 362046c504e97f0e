/*
 * Builds rectangles, circles and polylines and derives their local bounds from the current
 * geometry, so a changed size or point list counts at the next call. Stroke and line width are not
 * part of the bounds.
 */
#include "platform/display/Shapes.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

std::shared_ptr<RectShape> RectShape::create(double width, double height) {
  auto r = std::shared_ptr<RectShape>(new RectShape());
  r->width = width;
  r->height = height;
  return r;
}
Bounds RectShape::localBounds() const { return {-width / 2, -height / 2, width / 2, height / 2}; }

std::shared_ptr<CircleShape> CircleShape::create(double radius) {
  auto c = std::shared_ptr<CircleShape>(new CircleShape());
  c->radius = radius;
  return c;
}
Bounds CircleShape::localBounds() const { return {-radius, -radius, radius, radius}; }

std::shared_ptr<LineShape> LineShape::create(std::vector<Point> points) {
  auto l = std::shared_ptr<LineShape>(new LineShape());
  l->points = std::move(points);
  return l;
}
Bounds LineShape::localBounds() const {
  if (points.empty()) return {};
  // Starts from the first point, not from zero: a line from (10, 5) to (20, 8) must not have
  // bounds that reach back to the origin.
  Bounds b{points[0].x, points[0].y, points[0].x, points[0].y};
  for (auto& p : points) {
    b.xMin = std::min(b.xMin, p.x);
    b.yMin = std::min(b.yMin, p.y);
    b.xMax = std::max(b.xMax, p.x);
    b.yMax = std::max(b.yMax, p.y);
  }
  return b;
}

}  // namespace platform
