#pragma once
// The full-screen page picture of a menu screen: 960 x 720 "<base>_ipad.png"
// at the visible top on the iPad models, else 960 x 640 "<base>.png" at
// (0, 0) with 88 x 640 border pictures on either side when the visible area
// is wider than the content.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Display.h"

namespace platform {
class Engine;
}

namespace glorp::screens {

struct PageLayout {
  std::string file;     // resource name of the page picture
  double left = 0, top = 0;
  double width = 960, height = 640;
  bool borders = false;
  std::string leftBorder, rightBorder;  // resource names, when borders
  double centreX() const { return left + width / 2; }
  double centreY() const { return top + height / 2; }
};

// The page of base ("menus/title") on this device and screen.
PageLayout pageLayout(platform::Engine& engine, std::string_view base);

// The two border pictures of a layout, placed, inside parent (none when the
// layout has no borders).
std::vector<std::shared_ptr<platform::ImageObject>> makeBorders(platform::Group& parent, const PageLayout& layout);

}  // namespace glorp::screens
