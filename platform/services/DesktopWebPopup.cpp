/*
 * Passes a non-empty address to SDL_OpenURL; an empty one is ignored, and a failure is only
 * logged.
 */
#include "platform/services/DesktopWebPopup.h"

#include <SDL.h>

#include "platform/system/Log.h"

namespace platform {

void DesktopWebPopup::show(const WebPopupDef& def) {
  if (def.url.empty()) return;
  if (SDL_OpenURL(def.url.c_str()) != 0)
    platform::log("web popup", std::string("could not open the browser: ") + SDL_GetError());
}

}  // namespace platform
