#pragma once
// The web pop-up of this desktop: it has no browser, so it only writes
// "web popup: <url>" to the log.

#include "platform/services/WebPopup.h"

namespace platform {

class DesktopWebPopup final : public WebPopup {
 public:
  void show(const WebPopupDef& def) override;
  void close() override {}
};

}  // namespace platform
