#include "app/Notices.h"

#include <cstdio>

#include "platform/services/Alert.h"

namespace glorp {

bool Notices::tell(Kind kind, const std::string& message) {
  if (!told_.insert(kind).second) return false;
  std::fprintf(stderr, "notice: %s\n", message.c_str());
  if (alert_) alert_->show({.title = kTitle, .message = message, .buttons = {"OK"}}, nullptr);
  return true;
}

}  // namespace glorp
