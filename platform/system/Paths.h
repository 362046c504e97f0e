#pragma once
// Files and safe paths. Every path made from a name that a level file, a
// settings value or a server supplies goes through resolveSafe: it refuses
// absolute names, "..", backslashes and NUL, and keeps the result under its
// root. A refused name behaves as a missing file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// root / name, or nothing when the name is unsafe (empty, absolute, holding
// "..", a backslash, a NUL or a drive colon) or would leave root.
std::optional<std::filesystem::path> resolveSafe(const std::filesystem::path& root, std::string_view name);

// p.lexically_normal().string(), without the work when p is already in
// normal form (no empty, "." or ".." part, no trailing slash), the common case.
std::string normalPathString(const std::filesystem::path& p);

// Reads a whole file; nothing when it is missing or unreadable. maxBytes caps
// what is read (a larger file answers nothing).
std::optional<std::string> readFile(const std::filesystem::path& p, size_t maxBytes = 64u << 20);
// Writes a whole file atomically (temporary file, then rename), owner-only.
bool writeFile(const std::filesystem::path& p, std::string_view data);

}  // namespace platform
