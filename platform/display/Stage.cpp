#include <algorithm>

#include "platform/display/Display.h"

namespace platform {

Stage::Stage() : root_(Group::create()) { root_->name = "stage"; }

void Stage::setWindowSize(int w, int h) {
  windowW_ = std::max(1, w);
  windowH_ = std::max(1, h);
  // One scale that fits the whole content area in the window (letterbox).
  double sx = windowW_ / kContentWidth, sy = windowH_ / kContentHeight;
  double windowPerContent = std::min(sx, sy);
  scale_ = 1.0 / windowPerContent;
  originX_ = (windowW_ * scale_ - kContentWidth) / 2;
  originY_ = (windowH_ * scale_ - kContentHeight) / 2;
}

Point Stage::windowToContent(double wx, double wy) const { return {wx * scale_ - originX_, wy * scale_ - originY_}; }

Point Stage::contentToWindow(Point c) const { return {(c.x + originX_) / scale_, (c.y + originY_) / scale_}; }

void Stage::updateSprites(int64_t nowMs) {
  forEachObject(*root_, [&](DisplayObject& o) {
    if (o.kind() == ObjectKind::Sprite) static_cast<SpriteObject&>(o).update(nowMs);
  });
}

}  // namespace platform
