#pragma once
// Points, boxes, colours and transforms in content coordinates (960 x 640,
// y grows downward): the value types every display object is made of.

#include <optional>

namespace platform {

struct Point {
  double x = 0;
  double y = 0;
};

// An axis-aligned box in some coordinate space.
struct Bounds {
  double xMin = 0;
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
  double width() const { return xMax - xMin; }
  double height() const { return yMax - yMin; }
  bool contains(Point p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
};

// Channels from 0 to 1.
struct Color {
  double r = 1;
  double g = 1;
  double b = 1;
  double a = 1;
  static Color rgb255(int r, int g, int b, int a = 255) { return {r / 255.0, g / 255.0, b / 255.0, a / 255.0}; }
  bool operator==(const Color&) const = default;
};

// A 2D affine transform: (x, y) -> (a*x + c*y + tx, b*x + d*y + ty).
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Transform then(const Transform& outer) const;  // outer * this
  std::optional<Transform> inverse() const;
};

}  // namespace platform
