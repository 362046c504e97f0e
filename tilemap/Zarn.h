#pragma once
// The tile-map loader: one instance for the whole run. It reads level files
// into Map documents and makes their display; the physics layer installs the
// hooks that make their bodies.

#include "tilemap/Map.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class PhysicsWorld;
}

namespace tilemap {

// The platform services a loader uses. random, runtime, stage and physics may
// be null (seed texts then stay texts; animated tiles start at time 0, slides
// and fades of the map view complete at once; the screen origin is taken as
// 0, 0; buildPhysical makes no world settings and no body). Each must outlive
// the loader and every map it loads.
struct ZarnSetup {
  const platform::System* system = nullptr;
  platform::Random* random = nullptr;
  platform::Runtime* runtime = nullptr;
  platform::Stage* stage = nullptr;
  platform::PhysicsWorld* physics = nullptr;
  LoadLimits limits = {};
};

// Options of a community level: where its tile-set pictures and external
// tile-set files come from.
struct CustomMapOptions {
  std::optional<std::filesystem::path> tilesetBaseDirectory;
  std::optional<std::string> tilesetRootDirectory;
};

class Zarn {
 public:
  explicit Zarn(ZarnSetup setup);
  Zarn(const Zarn&) = delete;
  Zarn& operator=(const Zarn&) = delete;

  // Reads the level file at path inside baseDirectory (default: the resource
  // directory). Answers null for a file it cannot read, with the reason in
  // *error; Map::context().problems lists what a successful load refused.
  std::unique_ptr<Map> loadMap(std::string_view path, std::optional<std::filesystem::path> baseDirectory = {},
                               std::string* error = nullptr);
  std::unique_ptr<Map> loadCustomMap(std::string_view path, std::optional<std::filesystem::path> baseDirectory,
                                     const CustomMapOptions& options, std::string* error = nullptr);
  // Reads a level file from its text (path is the name it is known by).
  std::unique_ptr<Map> loadMapFromText(std::string_view text, std::string_view path,
                                       const std::filesystem::path& baseDirectory, const CustomMapOptions* options,
                                       std::string* error = nullptr);

  // Reads map's file again into a new map in the states map had reached
  // (displayed, built) with its listeners; map is destroyed first. The
  // tile-set directory options are kept. Null when the file cannot be read.
  std::unique_ptr<Map> reload(Map& map, std::string* error = nullptr);

  // Makes the map's display (world group, layer groups, sprites), calls the
  // object and property listeners, and answers the world group.
  std::shared_ptr<platform::Group> createVisual(Map& map);
  // The physics settings and bodies, through the installed hooks.
  void buildPhysical(Map& map);
  // One layer's display: the tile layer's group, or nothing.
  std::shared_ptr<platform::Group> createTileLayer(Map& map, const Value& key);
  void createObjectLayer(Map& map, const Value& key);

  // Hooks given to every map loaded afterwards (replacing those that
  // ZarnSetup::physics installed).
  void setPhysicsHooks(PhysicsHooks hooks) { physics_ = std::move(hooks); }

  void enableDebugMode() { debug_ = true; }
  void disableDebugMode() { debug_ = false; }
  bool isDebugModeEnabled() const { return debug_; }
  // The loader's modules are built together, so their versions always match.
  bool verifyVersion() const { return true; }

 private:
  ZarnSetup setup_;
  PhysicsHooks physics_;
  bool debug_ = false;
};

}  // namespace tilemap
