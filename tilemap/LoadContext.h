#pragma once
// What every element of one loaded map can reach: the platform services the
// loader uses, the guards' limits and the list of things a load refused.

#include "platform/codec/Value.h"
#include "tilemap/Property.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform {
class Random;
class Runtime;
class Stage;
class System;
}  // namespace platform

namespace tilemap {

// Bounds that keep a hostile level file from costing unbounded time or memory.
struct LoadLimits {
  size_t maxFileBytes = 32u << 20;       // a level, tile-set or config file
  double maxMapCells = 1u << 20;         // declared width x height of the map
  size_t maxLayerCells = 1u << 20;       // cells decoded for one layer
  size_t maxTotalCells = 1u << 21;       // cells decoded for the whole map
  int maxSheetFrames = 1 << 16;          // frames of one tile-set image sheet
  int maxTileSetNesting = 4;             // external tile-set files within each other
  int maxConfigNesting = 8;              // property config files within each other
  size_t maxConfigFileBytes = 1u << 20;
};

// The property and field names of one map's elements, each kept once; a
// kept name stays where it is until the pool goes. A copy starts empty (the
// elements of a map refer to their own map's names); a moved pool keeps them.
class NamePool {
 public:
  NamePool() = default;
  NamePool(const NamePool&) {}
  NamePool& operator=(const NamePool&) { return *this; }
  NamePool(NamePool&& other) noexcept : names_(std::move(other.names_)), recent_(std::exchange(other.recent_, {})) {}
  NamePool& operator=(NamePool&& other) noexcept;

  const std::string* keep(std::string_view name);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_set<std::string, Hash, std::equal_to<>> names_;
  // Names kept lately, by a cheap mix of their length and letters: a file
  // repeats the same few names, which are then found without hashing them.
  std::array<const std::string*, 64> recent_{};
};

struct LoadContext {
  platform::Random* random = nullptr;    // seed values (null: seed texts stay texts)
  const platform::System* system = nullptr;  // resource and documents directories
  platform::Runtime* runtime = nullptr;  // clock for animated tiles (may be null)
  platform::Stage* stage = nullptr;      // screen origin for the clamping bounds (may be null)
  bool debug = false;                    // progress lines on stderr
  LoadLimits limits = {};

  // One line per thing the load refused or could not read, with its reason.
  std::vector<std::string> problems;
  void note(std::string line);

  // Cells still allowed for this map.
  size_t cellBudget = 0;
  // Config files read during this load, by resolved path (nothing: missing or refused).
  std::map<std::string, platform::Value> configCache;
  // The Property records the loader reads from the map's files.
  PropertyStore properties;
  // The names of the map's properties and fields.
  NamePool names;
};

}  // namespace tilemap
