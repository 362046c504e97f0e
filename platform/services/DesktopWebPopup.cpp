#include "platform/services/DesktopWebPopup.h"

#include <cstdio>

namespace platform {

void DesktopWebPopup::show(const WebPopupDef& def) { std::fprintf(stderr, "web popup: %s\n", def.url.c_str()); }

}  // namespace platform
