#pragma once
// The alert of this desktop: it writes the alert to the log and presses the
// first button on the next frame.

#include "platform/services/Alert.h"
#include "platform/services/Poster.h"

namespace platform {

class DesktopAlert final : public Alert {
 public:
  explicit DesktopAlert(Poster post);
  void show(AlertDef def, AlertCallback onButton) override;

 private:
  Poster post_;
};

}  // namespace platform
