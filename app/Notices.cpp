/*
 * Drops a repeated kind of notice before it is logged or shown, even when its message differs.
 */
#include "app/Notices.h"

#include "platform/services/Alert.h"
#include "platform/system/Log.h"

namespace glorp {

bool Notices::tell(Kind kind, const std::string& message) {
  if (!told_.insert(kind).second) return false;
  platform::log("notice", message);
  if (alert_) alert_->show({.title = kTitle, .message = message, .buttons = {"OK"}}, nullptr);
  return true;
}

}  // namespace glorp
