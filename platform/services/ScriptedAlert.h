#pragma once
// An alert that tests drive: it records every alert shown and answers the
// oldest open one when the test presses a button.

#include <deque>
#include <functional>
#include <vector>

#include "platform/services/Alert.h"
#include "platform/services/Poster.h"

namespace platform {

class ScriptedAlert final : public Alert {
 public:
  // onShow (optional) hears every alert as it is shown.
  explicit ScriptedAlert(Poster post, std::function<void(const AlertDef&)> onShow = nullptr);
  void show(AlertDef def, AlertCallback onButton) override;

  // Presses button `index` of the oldest open alert, which closes; its
  // callback runs through the poster. False when no alert is open or it has
  // no such button.
  bool press(int index);

  // Every alert shown, oldest first.
  const std::vector<AlertDef>& shown() const { return shown_; }
  size_t openCount() const { return open_.size(); }

 private:
  struct Open {
    AlertDef def;
    AlertCallback onButton;
  };
  Poster post_;
  std::function<void(const AlertDef&)> onShow_;
  std::vector<AlertDef> shown_;
  std::deque<Open> open_;
};

}  // namespace platform
