#include "platform/services/DesktopWebPopup.h"

#include <SDL.h>

#include <cstdio>

namespace platform {

void DesktopWebPopup::show(const WebPopupDef& def) {
  if (def.url.empty()) return;
  if (SDL_OpenURL(def.url.c_str()) != 0) std::fprintf(stderr, "web popup: could not open the browser: %s\n", SDL_GetError());
}

}  // namespace platform
