#pragma once
// A picture placed by its top-left corner, made from a definition whose
// members have defaults: callers name what differs,
// `ui::topLeftImage({.file = "buttons/up_btn.png", .left = 899, .top = 139, .width = 61, .height = 61})`.

#include "platform/display/Display.h"

#include <memory>
#include <string>

namespace glorp::ui {

struct ImageDef {
  std::string file{};            // resource name of the picture
  double left = 0, top = 0;      // its top-left corner, in the parent's coordinates
  double width = 0, height = 0;  // shown size, in points
  double alpha = 1;
  std::string name{};  // "" : left unnamed
};

// A new picture as `def` says, its reference point at its top-left corner,
// not yet in any group.
std::shared_ptr<platform::ImageObject> topLeftImage(const ImageDef& def);

// The same picture, inserted on top of `parent`.
std::shared_ptr<platform::ImageObject> topLeftImage(platform::Group& parent, const ImageDef& def);

}  // namespace glorp::ui
