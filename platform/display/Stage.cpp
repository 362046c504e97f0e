#include "platform/display/Stage.h"

#include "platform/display/Sprite.h"

#include <algorithm>
#include <memory>
#include <vector>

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

namespace {

// The sprites of a subtree, without copying every group's child list (this
// runs every frame over the whole tree).
void collectSprites(const Group& g, std::vector<std::shared_ptr<SpriteObject>>& out) {
  for (const auto& c : g.children()) {
    if (c->kind() == ObjectKind::Sprite)
      out.push_back(std::static_pointer_cast<SpriteObject>(c));
    else if (c->kind() == ObjectKind::Group)
      collectSprites(static_cast<const Group&>(*c), out);
  }
}

}  // namespace

void Stage::updateSprites(int64_t nowMs) {
  // Collected first: a sprite's onEnded may change the tree.
  std::vector<std::shared_ptr<SpriteObject>> sprites;
  collectSprites(*root_, sprites);
  for (auto& s : sprites)
    if (!s->isRemoved()) s->update(nowMs);
}

}  // namespace platform
