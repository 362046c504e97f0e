#pragma once
// The platform's alert dialog: a title, a message and buttons; the callback
// hears the index (from 0) of the button pressed, through the poster, never
// inside show().

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct AlertDef {
  std::string title = {};
  std::string message = {};
  std::vector<std::string> buttons = {};
};
using AlertCallback = std::function<void(int buttonIndex)>;

class Alert {
 public:
  virtual ~Alert() = default;
  // Shows the alert; onButton (optional) is called once, when a button is
  // pressed. An alert without buttons is never answered.
  virtual void show(AlertDef def, AlertCallback onButton) = 0;
};

}  // namespace platform
