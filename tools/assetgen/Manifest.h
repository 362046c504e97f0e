// The asset manifest (assets/manifest.json): every picture, frame file, sound
// and font the game names, with patterns expanded. The generator draws from it,
// the check test compares the code's names with it, and a strict run can ask
// it whether a lookup names a real asset.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glorp::assets {

// One asset after pattern expansion. Sizes are pixels; 0 where not applicable.
struct AssetEntry {
  std::string name;     // resource path without file ending, e.g. "sprites/OLLY_ROLL"
  std::string kind;     // "image", "sheet", "sound", "music" or "font"
  std::string pattern;  // the manifest name it came from ("sprites/<outfit>_ROLL"), or name
  int width = 0;        // image size; for a sheet the whole picture
  int height = 0;
  int frameWidth = 0;   // sheets only
  int frameHeight = 0;
  int frameCount = 0;
  int sequenceTime = 0; // ms per cycle of the sheet's one sequence
  nlohmann::json desc;  // the expanded manifest entry (art fields for the generator)

  // Files the asset consists of, relative to the resource root ("sprites/OLLY_ROLL.xml", ...).
  std::vector<std::string> files() const;
};

// Frames of a sheet are laid out row by row, at most this many a row.
inline constexpr int kSheetColumns = 8;

class Manifest {
 public:
  // Reads and expands a manifest; nothing (and the reason in *error) when the
  // file is missing, not JSON, or names an unknown set.
  static std::optional<Manifest> load(const std::string& path, std::string* error = nullptr);
  static std::optional<Manifest> parse(std::string_view text, std::string* error = nullptr);

  // True when name is an asset name or one of its files, or matches a glob of
  // committed (authored) files such as "levelobjects/*.tmx". Exact case.
  bool contains(std::string_view name) const;
  // True when a sound name (any case) plays a file we ship: a start-up bank
  // name or audiofx/<lower-case name>.
  bool hasSound(std::string_view soundName) const;
  // The file ("audiofx/<file>.ogg") a sound name plays, or nothing.
  std::optional<std::string> soundFile(std::string_view soundName) const;

  const std::vector<AssetEntry>& assets() const { return assets_; }
  const AssetEntry* find(std::string_view nameOrFile) const;
  // The manifest names as written, patterns included, in manifest order.
  const std::vector<std::string>& patterns() const { return patterns_; }
  const std::vector<std::string>& authoredGlobs() const { return authored_; }
  const nlohmann::json& document() const { return doc_; }

 private:
  nlohmann::json doc_;
  std::vector<AssetEntry> assets_;
  std::vector<std::string> patterns_;
  std::vector<std::string> authored_;
  std::unordered_map<std::string, size_t> byName_;  // names and files -> index
  std::unordered_map<std::string, std::string> soundNames_;
};

// Glob match where '*' stands for any run of characters except '/'.
bool globMatch(std::string_view glob, std::string_view text);

}  // namespace glorp::assets
