/*
 * Turns one folder into a list of shared levels and hands out the text of a level by name. Reads
 * by name and the scan go through the same gate, a plain-name test followed by resolving links, so
 * both accept the same files. A scan gathers names, orders them by the index, cuts the list to its
 * cap and only then hashes. The hashes are kept between scans under a mutex, while the resolved
 * folder path is set once at construction and then only read.
 */
#include "tools/level_server/LevelFolder.h"

#include "platform/codec/Value.h"
#include "tools/level_server/Secrets.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace glorp::levelserver {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexFile = "index.json";

// The size is checked before anything is allocated, so an oversized file costs no memory. Exactly
// that many bytes must then arrive: a file that shrinks in between yields nothing rather than a
// padded text. An empty file gives an empty text, not a failure.
std::optional<std::string> readCapped(const fs::path& p, uintmax_t max) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(p, ec);
  if (ec || size > max) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  if (static_cast<uintmax_t>(in.gcount()) != size) return std::nullopt;
  return text;
}

// Needs a name that passed isLevelFileName, since the last four bytes are dropped unseen.
std::string stem(const std::string& file) { return file.substr(0, file.size() - 4); }

// A title from the index: a text, clipped; nothing otherwise.
std::optional<std::string> titleMember(const platform::Value& entry, const char* key) {
  const platform::Value* v = platform::find(entry, key);
  auto text = v ? platform::asText(*v) : std::nullopt;
  if (!text) return std::nullopt;
  return clipUtf8(*text, kMaxTitleBytes);
}

}  // namespace

std::string clipUtf8(const std::string& text, size_t max) {
  if (text.size() <= max) return text;
  // text[end] is in range because the text is longer than max. With "aé€" (1, 2 and 3 bytes) and
  // max 4, byte 4 is inside the last character, so end steps back to 3 and "aé" is left.
  size_t end = max;
  // Step back over continuation bytes to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

LevelFolder::LevelFolder(const fs::path& dir) {
  std::error_code ec;
  // resolve() compares parent paths with dir_, which works only when dir_ itself is free of links
  // and dots.
  dir_ = fs::canonical(dir, ec);
  if (ec || !fs::is_directory(dir_, ec)) throw std::runtime_error("no folder " + dir.string());
}

bool LevelFolder::isLevelFileName(const std::string& name) {
  // Five bytes is the shortest possible name, such as "a.tmx".
  if (name.size() < 5 || name.size() > 255 || name.front() == '.') return false;
  if (name.compare(name.size() - 4, 4, ".tmx") != 0) return false;
  for (char c : name) {
    // Where char is signed, UTF-8 bytes would be negative and fail the control character test; as
    // unsigned they pass.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::optional<fs::path> LevelFolder::resolve(const std::string& file) const {
  if (!isLevelFileName(file)) return std::nullopt;
  std::error_code ec;
  fs::path real = fs::canonical(dir_ / file, ec);
  // A link may point anywhere: only a regular file that is itself in the folder counts.
  if (ec || real.parent_path() != dir_ || !fs::is_regular_file(real, ec)) return std::nullopt;
  return real;
}

std::optional<std::string> LevelFolder::read(const std::string& file) const {
  auto path = resolve(file);
  if (!path) return std::nullopt;
  return readCapped(*path, kMaxLevelBytes);
}

FolderScan LevelFolder::scan() {
  FolderScan out;
  // The level files, by name.
  std::vector<std::string> files;
  std::error_code ec;
  // A listing that fails part way ends the loop; the names found so far are still used and the
  // failure is reported below.
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!isLevelFileName(name)) continue;
    if (!resolve(name)) {
      out.refused.push_back(name + ": not a regular file inside the folder");
      continue;
    }
    files.push_back(name);
  }
  if (ec) out.refused.push_back(dir_.string() + ": " + ec.message());
  // Gives the order of unlisted files, and the binary search on index entries depends on it.
  std::sort(files.begin(), files.end());

  // The index's order and titles.
  std::vector<LevelFile> ordered;
  std::set<std::string> indexed;
  const fs::path indexPath = dir_ / kIndexFile;
  // A folder without an index is normal and reports nothing.
  if (fs::exists(indexPath, ec)) {
    auto text = readCapped(indexPath, kMaxIndexBytes);
    auto doc = text ? platform::parseJson(*text) : std::nullopt;
    const platform::Value* list = doc ? platform::find(*doc, "levels") : nullptr;
    if (!list || !list->is_array()) {
      out.refused.push_back(std::string(kIndexFile) + ": not a record with a \"levels\" list (or larger than 1 MB)");
    } else {
      for (const auto& entry : *list) {
        const platform::Value* f = platform::find(entry, "file");
        auto file = f ? platform::asText(*f) : std::nullopt;
        if (!file || !std::binary_search(files.begin(), files.end(), *file) || indexed.count(*file)) {
          out.refused.push_back(std::string(kIndexFile) + ": entry " + (file ? "\"" + clipUtf8(*file, 80) + "\"" : entry.dump().substr(0, 80)) +
                                " names no level file of the folder (or names one twice)");
          continue;
        }
        indexed.insert(*file);
        ordered.push_back(LevelFile{.file = *file,
                                    .name = titleMember(entry, "name").value_or(stem(*file)),
                                    .author = titleMember(entry, "author").value_or("unknown")});
      }
    }
  }
  for (const auto& file : files)
    if (!indexed.count(file)) ordered.push_back(LevelFile{.file = file, .name = stem(file), .author = "unknown"});
  // Indexed files stand first, so the cut falls on the unlisted ones before it touches them: with
  // 3 indexed of 520 files, those 3 and the first 497 others stay.
  if (ordered.size() > kMaxLevels) {
    out.refused.push_back("more than " + std::to_string(kMaxLevels) + " levels: the rest are not shared");
    ordered.resize(kMaxLevels);
  }

  // Hashes, computed again only for files that changed.
  std::lock_guard<std::mutex> lock(mutex_);
  // Built afresh on each scan, so entries of files that have gone are dropped when it replaces
  // hashes_.
  std::vector<std::pair<std::string, Cached>> hashes;
  for (auto& level : ordered) {
    const fs::path path = dir_ / level.file;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxLevelBytes) {
      out.refused.push_back(level.file + ": unreadable or larger than 4 MB");
      continue;
    }
    // Taken before the file is read, so a write landing in between normally shows as a new time or
    // size at the next scan and the file is hashed again.
    const int64_t stamp = fs::last_write_time(path, ec).time_since_epoch().count();
    level.modified = stamp;
    auto old = std::find_if(hashes_.begin(), hashes_.end(), [&](const auto& h) { return h.first == level.file; });
    if (old != hashes_.end() && old->second.size == size && old->second.stamp == stamp) {
      level.md5 = old->second.md5;
    } else {
      auto text = read(level.file);
      if (!text) {
        out.refused.push_back(level.file + ": unreadable");
        continue;
      }
      level.md5 = md5Hex(*text);
    }
    // Must come before the move below, which empties level.
    hashes.push_back({level.file, Cached{.size = size, .stamp = stamp, .md5 = level.md5}});
    out.levels.push_back(std::move(level));
  }
  hashes_ = std::move(hashes);
  return out;
}

}  // namespace glorp::levelserver
