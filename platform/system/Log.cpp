#include "platform/system/Log.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

void log(std::string_view module, std::string_view text) {
  std::string line;
  line.reserve(module.size() + text.size() + 3);
  if (!module.empty()) line.append(module).append(": ");
  line.append(text).push_back('\n');
  // One write holds the whole line; only a short write (a full pipe, a
  // signal) continues with the rest.
  const char* at = line.data();
  size_t left = line.size();
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    at += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace platform
