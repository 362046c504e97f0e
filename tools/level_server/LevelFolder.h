#pragma once
// The level files a server shares: every regular "*.tmx" file directly in
// one folder, with titles and authors from the folder's "index.json".
//
// index.json: {"levels": [{"file": "bridge.tmx", "name": "The Bridge",
// "author": "Ann"}, ...]}. Files listed there come first, in its order; the
// others follow by file name, titled by their file name without ".tmx" and
// by the author "unknown". An entry whose file is missing or is not a plain
// name in the folder is skipped and reported.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace glorp::levelserver {

// Caps on what a folder may offer.
inline constexpr size_t kMaxLevels = 500;               // the game shows no more
inline constexpr uintmax_t kMaxLevelBytes = 4u << 20;   // one level file
inline constexpr uintmax_t kMaxIndexBytes = 1u << 20;   // index.json
inline constexpr size_t kMaxTitleBytes = 100;           // a name or an author

struct LevelFile {
  std::string file{};    // the plain file name, e.g. "bridge.tmx"
  std::string name{};    // its title
  std::string author{};
  std::string md5{};     // of the file's bytes, lower-case hex
  int64_t modified = 0;  // the file's time (only compared)
};

// The result of a look at the folder: the levels, and one line for each
// thing refused.
struct FolderScan {
  std::vector<LevelFile> levels;
  std::vector<std::string> refused;
};

class LevelFolder {
 public:
  // The folder must exist; it is resolved once, here.
  explicit LevelFolder(const std::filesystem::path& dir);
  LevelFolder(const LevelFolder&) = delete;
  LevelFolder& operator=(const LevelFolder&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  // Looks at the folder again (files may be added or changed while the
  // server runs); a file's hash is computed again only when its size or
  // time has changed. Safe from several threads.
  FolderScan scan();
  // The text of a level file by its plain name, or nothing when the name is
  // not a shared level of the folder (a name with a "/", "..", a link that
  // leads out of the folder, a file too large...).
  std::optional<std::string> read(const std::string& file) const;

  // Whether a name may name a level file: a plain name ending in ".tmx",
  // not hidden, without path separators or control characters.
  static bool isLevelFileName(const std::string& name);

 private:
  // The file's resolved path when it is a regular file inside the folder.
  std::optional<std::filesystem::path> resolve(const std::string& file) const;

  std::filesystem::path dir_;
  struct Cached {
    uintmax_t size = 0;
    int64_t stamp = 0;  // the file time, at the clock's own resolution
    std::string md5{};
  };
  std::mutex mutex_;
  std::vector<std::pair<std::string, Cached>> hashes_;
};

// At most max bytes of text, cut at a whole UTF-8 character.
std::string clipUtf8(const std::string& text, size_t max);

}  // namespace glorp::levelserver
