#include "platform/services/DesktopAlert.h"

#include <cstdio>

namespace platform {

DesktopAlert::DesktopAlert(Poster post) : post_(std::move(post)) {}

void DesktopAlert::show(AlertDef def, AlertCallback onButton) {
  std::string buttons;
  for (const auto& b : def.buttons) buttons += (buttons.empty() ? "" : " | ") + b;
  std::fprintf(stderr, "alert: %s: %s [%s]\n", def.title.c_str(), def.message.c_str(), buttons.c_str());
  if (!onButton || def.buttons.empty() || !post_) return;
  post_([onButton = std::move(onButton)] { onButton(0); });
}

}  // namespace platform
