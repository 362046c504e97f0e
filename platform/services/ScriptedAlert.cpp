/*
 * Queues each shown alert with its callback; press() answers them first in, first out, and a
 * refused press leaves the queue unchanged.
 */
#include "platform/services/ScriptedAlert.h"

namespace platform {

ScriptedAlert::ScriptedAlert(Poster post, std::function<void(const AlertDef&)> onShow)
    : post_(std::move(post)), onShow_(std::move(onShow)) {}

void ScriptedAlert::show(AlertDef def, AlertCallback onButton) {
  shown_.push_back(def);
  if (onShow_) onShow_(def);
  open_.push_back({std::move(def), std::move(onButton)});
}

bool ScriptedAlert::press(int index) {
  if (open_.empty() || index < 0 || static_cast<size_t>(index) >= open_.front().def.buttons.size()) return false;
  // Moved out before pop_front() destroys the entry that holds it.
  AlertCallback onButton = std::move(open_.front().onButton);
  open_.pop_front();
  if (onButton && post_) post_([onButton = std::move(onButton), index] { onButton(index); });
  return true;
}

}  // namespace platform
