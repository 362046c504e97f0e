/*
 * Showing again while open adds another record, but close() counts only when a pop-up is open.
 */
#include "platform/services/RecordingWebPopup.h"

namespace platform {

void RecordingWebPopup::show(const WebPopupDef& def) {
  shown_.push_back(def);
  open_ = true;
  if (onShow_) onShow_(def.url);
}

void RecordingWebPopup::close() {
  if (!open_) return;
  open_ = false;
  ++closes_;
}

}  // namespace platform
