#pragma once
// A web pop-up for tests: it records what was shown and whether it is open.

#include <vector>

#include "platform/services/WebPopup.h"

namespace platform {

class RecordingWebPopup final : public WebPopup {
 public:
  void show(const WebPopupDef& def) override;
  void close() override;

  // Every pop-up shown, oldest first.
  const std::vector<WebPopupDef>& shown() const { return shown_; }
  bool isOpen() const { return open_; }
  int closeCount() const { return closes_; }

 private:
  std::vector<WebPopupDef> shown_;
  bool open_ = false;
  int closes_ = 0;
};

}  // namespace platform
