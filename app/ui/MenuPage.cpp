/*
 * Fits full-screen pages to the device: pageLayout picks file names and sizes, makeBorders turns
 * its border part into pictures, and whitePage applies the same iPad split to a plain rectangle.
 */
#include "app/ui/MenuPage.h"

#include "platform/engine/Engine.h"

namespace glorp::ui {

namespace {
constexpr double kBorderWidth = 88;
}

PageLayout pageLayout(platform::Engine& engine, std::string_view base) {
  auto& e = engine;
  PageLayout p;
  std::string b(base);
  if (e.system().info().isIPad()) {
    p.file = b + "_ipad.png";
    p.height = 720;
    p.top = e.stage().screenOriginY();
    // Leaves borders false and the border names empty, so makeBorders adds nothing on an iPad.
    return p;
  }
  p.file = b + ".png";
  // An origin left of the content is negative; one from -1 to 0 counts as no side space.
  p.borders = e.stage().screenOriginX() < -1;
  p.leftBorder = b + "_left_border.png";
  p.rightBorder = b + "_right_border.png";
  return p;
}

std::vector<std::shared_ptr<platform::ImageObject>> makeBorders(platform::Group& parent, const PageLayout& layout) {
  std::vector<std::shared_ptr<platform::ImageObject>> out;
  if (!layout.borders) return out;
  auto left = platform::ImageObject::create(layout.leftBorder, kBorderWidth, 640);
  // Placed by centre: x = -44 covers -88 to 0, and 1004 on the right covers 960 to 1048.
  left->setPosition(-kBorderWidth / 2, 320);
  auto right = platform::ImageObject::create(layout.rightBorder, kBorderWidth, 640);
  right->setPosition(960 + kBorderWidth / 2, 320);
  out.push_back(parent.insert(left));
  out.push_back(parent.insert(right));
  return out;
}

std::shared_ptr<platform::RectShape> whitePage(platform::Engine& engine) {
  const auto& stage = engine.stage();
  const bool iPad = engine.system().info().isIPad();
  auto page =
      iPad ? platform::RectShape::create(960, 720) : platform::RectShape::create(960 - 2 * stage.screenOriginX(), 640);
  page->setReferencePoint(platform::RefPoint::TopLeft);
  page->setPosition(stage.screenOriginX(), iPad ? stage.screenOriginY() : 0);
  page->style.fill = {1, 1, 1, 1};
  return page;
}

}  // namespace glorp::ui
