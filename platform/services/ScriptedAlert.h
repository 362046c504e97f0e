#pragma once
// An alert that tests drive: it records every alert shown and answers the
// oldest open one when the test presses a button.

#include <deque>
#include <vector>

#include "platform/services/Alert.h"
#include "platform/services/Poster.h"

namespace platform {

class ScriptedAlert final : public Alert {
 public:
  explicit ScriptedAlert(Poster post);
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
  std::vector<AlertDef> shown_;
  std::deque<Open> open_;
};

}  // namespace platform
