#pragma once
// Rectangles, circles and polylines, filled and/or stroked.

#include "platform/display/DisplayObject.h"

#include <memory>
#include <vector>

namespace platform {

// A filled and/or stroked shape: rectangles and circles.
struct FillStyle {
  Color fill{1, 1, 1, 1};
  bool hasFill = true;
  // Two-colour linear gradient instead of the fill, from gradientFrom at the
  // top to gradientTo at the bottom (or left to right when horizontal).
  bool hasGradient = false;
  Color gradientFrom{1, 1, 1, 1};
  Color gradientTo{0, 0, 0, 1};
  bool gradientHorizontal = false;
  Color stroke{0, 0, 0, 1};
  double strokeWidth = 0;
};

class RectShape : public DisplayObject {
 public:
  // A width x height rectangle centred on its local origin.
  static std::shared_ptr<RectShape> create(double width, double height);
  double width = 0, height = 0;
  double cornerRadius = 0;
  FillStyle style;
  Bounds localBounds() const override;

 protected:
  RectShape() : DisplayObject(ObjectKind::Rect) {}
};

class CircleShape : public DisplayObject {
 public:
  static std::shared_ptr<CircleShape> create(double radius);
  double radius = 0;
  FillStyle style;
  Bounds localBounds() const override;

 protected:
  CircleShape() : DisplayObject(ObjectKind::Circle) {}
};

// A polyline through points given in local coordinates.
class LineShape : public DisplayObject {
 public:
  static std::shared_ptr<LineShape> create(std::vector<Point> points);
  std::vector<Point> points;
  Color color{1, 1, 1, 1};
  double width = 1;
  Bounds localBounds() const override;

 protected:
  LineShape() : DisplayObject(ObjectKind::Line) {}
};

}  // namespace platform
