#pragma once
// The platform's web pop-up: a web page shown over the game in a rectangle of
// content points, until closed.

#include <string>

namespace platform {

struct WebPopupDef {
  double x = 0, y = 0;
  double width = 960, height = 640;
  std::string url = {};
};

class WebPopup {
 public:
  virtual ~WebPopup() = default;
  // Shows the page (a pop-up already open is replaced).
  virtual void show(const WebPopupDef& def) = 0;
  // Closes the pop-up; nothing when none is open.
  virtual void close() = 0;
};

}  // namespace platform
