#pragma once
// A web pop-up for tests and headless runs: it records what was shown and
// whether it is open, and opens nothing.

#include <functional>
#include <string>
#include <vector>

#include "platform/services/WebPopup.h"

namespace platform {

class RecordingWebPopup final : public WebPopup {
 public:
  // onShow, when given, hears the address of every pop-up shown.
  explicit RecordingWebPopup(std::function<void(const std::string& url)> onShow = {}) : onShow_(std::move(onShow)) {}
  void show(const WebPopupDef& def) override;
  void close() override;

  // Every pop-up shown, oldest first.
  const std::vector<WebPopupDef>& shown() const { return shown_; }
  bool isOpen() const { return open_; }
  int closeCount() const { return closes_; }

 private:
  std::function<void(const std::string&)> onShow_;
  std::vector<WebPopupDef> shown_;
  bool open_ = false;
  int closes_ = 0;
};

}  // namespace platform
