#pragma once
// The alert of this desktop: a modal message box over the game's window
// (SDL's), with the alert's buttons. The button pressed is heard on the next
// frame, through the poster. When no message box can be shown (no display),
// the alert goes to the log and its first button is pressed.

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
