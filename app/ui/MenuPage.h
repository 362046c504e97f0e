#pragma once
// The full-screen page of a menu screen: 960 x 720 "<base>_ipad.png" at the
// visible top on the iPad models, else 960 x 640 "<base>.png" at (0, 0)
// with 88 x 640 border pictures on either side when the visible area is
// wider than the content. And the plain white page the text-only screens
// are written on.

#include "app/ui/ImageDef.h"
#include "platform/display/Display.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Engine;
}

namespace glorp::ui {

struct PageLayout {
  std::string file;  // resource name of the page picture
  double left = 0, top = 0;
  double width = 960, height = 640;
  bool borders = false;
  std::string leftBorder, rightBorder;  // resource names, when borders
  double centreX() const { return left + width / 2; }
  double centreY() const { return top + height / 2; }
  // The page picture placed by its top-left corner.
  ImageDef image() const { return {.file = file, .left = left, .top = top, .width = width, .height = height}; }
};

// The page of base ("menus/title") on this device and screen.
PageLayout pageLayout(platform::Engine& engine, std::string_view base);

// The two border pictures of a layout, placed, inside parent (none when the
// layout has no borders).
std::vector<std::shared_ptr<platform::ImageObject>> makeBorders(platform::Group& parent, const PageLayout& layout);

// A white rectangle over the whole visible screen (960 x 720 from the
// visible top-left corner on the iPad models, else the visible width by
// 640), by its top-left corner, not yet in any group.
std::shared_ptr<platform::RectShape> whitePage(platform::Engine& engine);

}  // namespace glorp::ui
