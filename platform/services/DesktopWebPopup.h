#pragma once
// The web pop-up of this desktop: the page opens in the player's own browser
// (SDL_OpenURL), outside the game's window, so the rectangle is not used and
// closing the pop-up leaves that browser as it is.

#include "platform/services/WebPopup.h"

namespace platform {

class DesktopWebPopup final : public WebPopup {
 public:
  void show(const WebPopupDef& def) override;
  void close() override {}
};

}  // namespace platform
