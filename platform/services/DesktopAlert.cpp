/*
 * Turns an alert into SDL message box data, blocks until the box is answered, then posts the
 * callback with the button's index. That index doubles as the SDL button id, so the result needs
 * no mapping back.
 */
#include "platform/services/DesktopAlert.h"

#include <SDL.h>

#include <vector>

#include "platform/system/Log.h"

namespace platform {

DesktopAlert::DesktopAlert(Poster post) : post_(std::move(post)) {}

void DesktopAlert::show(AlertDef def, AlertCallback onButton) {
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < def.buttons.size(); ++i) {
    Uint32 flags = 0;
    // A single button gets both flags, so Return and Escape give the same answer.
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i + 1 == def.buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // Only the text's pointer is stored; it stays valid because def lives until show() returns.
    buttons.push_back({flags, static_cast<int>(i), def.buttons[i].c_str()});
  }
  // Gives an alert without buttons something to be dismissed by; pressing it is not reported.
  std::vector<SDL_MessageBoxButtonData> okOnly = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "OK"}};
  const auto& shown = buttons.empty() ? okOnly : buttons;
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.window = SDL_GL_GetCurrentWindow();
  box.title = def.title.c_str();
  box.message = def.message.c_str();
  box.numbuttons = static_cast<int>(shown.size());
  box.buttons = shown.data();
  int pressed = 0;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    std::string names;
    for (const auto& b : def.buttons) names += (names.empty() ? "" : " | ") + b;
    platform::log("alert", std::string(def.title) + ": " + def.message + " [" + names +
                               "] (no message box: " + SDL_GetError() + ")");
    pressed = 0;
  }
  // With three buttons, -1 becomes 2, the one flagged for Escape above.
  if (pressed < 0) pressed = static_cast<int>(shown.size()) - 1;  // closed without a button: the escape button
  if (!onButton || def.buttons.empty() || !post_) return;
  post_([onButton = std::move(onButton), pressed] { onButton(pressed); });
}

}  // namespace platform
