#pragma once
// The stage: the root of the display tree and the window it is shown in.

#include "platform/display/Group.h"

#include <cstdint>
#include <memory>

namespace platform {

// The content area and the window it is letterboxed into.
class Stage {
 public:
  static constexpr double kContentWidth = 960;
  static constexpr double kContentHeight = 640;
  Stage();
  Group& root() { return *root_; }
  std::shared_ptr<Group> rootShared() { return root_; }
  void setWindowSize(int w, int h);
  int windowWidth() const { return windowW_; }
  int windowHeight() const { return windowH_; }
  // Content units per window pixel and back: one scale, the content fitted
  // whole inside the window and centred.
  double contentScale() const { return scale_; }
  // The content coordinates of the window's top-left corner: 0, or negative
  // by the width of the letterbox bar. The visible area spans
  // [screenOriginX, 960 - screenOriginX] horizontally.
  double screenOriginX() const { return -originX_; }
  double screenOriginY() const { return -originY_; }
  // The visible area in content coordinates.
  Bounds visibleBounds() const { return {-originX_, -originY_, kContentWidth + originX_, kContentHeight + originY_}; }
  Point windowToContent(double wx, double wy) const;
  Point contentToWindow(Point c) const;
  // Advances every sprite in the tree to the clock time.
  void updateSprites(int64_t nowMs);

 private:
  std::shared_ptr<Group> root_;
  int windowW_ = 960, windowH_ = 640;
  double scale_ = 1, originX_ = 0, originY_ = 0;
};

}  // namespace platform
