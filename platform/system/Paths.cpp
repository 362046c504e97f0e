#include "platform/system/Paths.h"

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// Whether every part of s between slashes is a plain name: none empty (no
// doubled or trailing slash), none "." or "..". A leading slash is allowed.
bool plainParts(std::string_view s) {
  if (s.empty()) return false;
  size_t at = s.front() == '/' ? 1 : 0;
  if (at == s.size()) return false;  // the root alone
  for (;;) {
    const size_t end = std::min(s.find('/', at), s.size());
    const std::string_view part = s.substr(at, end - at);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == s.size()) return true;
    at = end + 1;
  }
}

}  // namespace

std::string normalPathString(const std::filesystem::path& p) {
  if (plainParts(p.native())) return p.native();
  return p.lexically_normal().string();
}

std::optional<std::filesystem::path> resolveSafe(const std::filesystem::path& root, std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
      name.find(':') != std::string_view::npos || name.front() == '/')
    return std::nullopt;
  // Plain parts under a root in normal form: the joined path is normal and
  // stays under the root as it is.
  if (plainParts(name) && plainParts(root.native())) return root / name;
  std::filesystem::path rel{std::string(name)};
  for (const auto& part : rel) {
    if (part == "..") return std::nullopt;
  }
  auto result = (root / rel).lexically_normal();
  auto base = root.lexically_normal();
  auto r = result.lexically_relative(base);
  if (r.empty() || r == "." || *r.begin() == "..") return std::nullopt;
  return result;
}

std::optional<std::string> readFile(const std::filesystem::path& p, size_t maxBytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  auto size = std::filesystem::file_size(p, ec);
  if (ec || size > maxBytes) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return std::move(ss).str();
}

bool writeFile(const std::filesystem::path& p, std::string_view data) {
  auto tmp = p;
  tmp += ".tmp";
  // Owner-only from the start, not only once written.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    return false;
  }
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = (std::fflush(f) == 0) && ok;
  ok = (fsync(fileno(f)) == 0) && ok;
  std::fclose(f);
  std::error_code ec;
  std::filesystem::permissions(tmp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
  if (!ok) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  std::filesystem::rename(tmp, p, ec);
  if (!ec) return true;
  std::filesystem::remove(tmp, ec);  // nothing half-done left beside the file
  return false;
}

}  // namespace platform
