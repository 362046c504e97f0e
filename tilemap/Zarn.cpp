/*
 * Loads a map in a chain of steps, from path to file text to XML to Map, where a step that fails
 * ends the load with null and a reason for the caller. loadMap and loadCustomMap both end in
 * loadMapFromText, which copies the loader's services, limits and debug state into the map's
 * context before the map reads itself. Display and body building are separate later calls that
 * forward to the map, and reload runs the whole sequence again for a map that already exists.
 */
#include "tilemap/Zarn.h"

#include "tilemap/PhysicsBuild.h"

#include "platform/codec/XmlView.h"
#include "platform/system/Paths.h"
#include "platform/system/System.h"
#include "platform/system/Log.h"

#include <cmath>

namespace tilemap {

Zarn::Zarn(ZarnSetup setup) : setup_(std::move(setup)) {
  if (setup_.physics) physics_ = makePhysicsHooks(*setup_.physics);
}

namespace {

// Callers that do not want the reason pass a null error; the reason is then dropped.
bool fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

}  // namespace

std::unique_ptr<Map> Zarn::loadMap(std::string_view path, std::optional<std::filesystem::path> baseDirectory,
                                   std::string* error) {
  return loadCustomMap(path, std::move(baseDirectory), CustomMapOptions{}, error);
}

std::unique_ptr<Map> Zarn::loadCustomMap(std::string_view path, std::optional<std::filesystem::path> baseDirectory,
                                         const CustomMapOptions& options, std::string* error) {
  std::filesystem::path base = baseDirectory ? *baseDirectory
                               : setup_.system ? setup_.system->resourceRoot()
                                               : std::filesystem::path();
  if (debug_) platform::log("Zarn-Lychee", "Loading Map - " + std::string(path));
  auto full = platform::resolveSafe(base, path);
  if (!full) {
    fail(error, "file name refused: " + std::string(path));
    return nullptr;
  }
  auto text = platform::readFile(*full, setup_.limits.maxFileBytes);
  if (!text) {
    fail(error, "cannot read file (missing or larger than " + std::to_string(setup_.limits.maxFileBytes) +
                    " bytes): " + std::string(path));
    return nullptr;
  }
  // With neither option set, null is passed on and the map's overrides stay empty, so tile sets
  // fall back to the map's own directories.
  bool hasOptions = options.tilesetBaseDirectory || options.tilesetRootDirectory;
  return loadMapFromText(*text, path, base, hasOptions ? &options : nullptr, error);
}

std::unique_ptr<Map> Zarn::loadMapFromText(std::string_view text, std::string_view path,
                                           const std::filesystem::path& baseDirectory,
                                           const CustomMapOptions* options, std::string* error) {
  auto doc = platform::XmlDocument::parse(text);
  if (!doc) {
    fail(error, "not well-formed XML: " + std::string(path));
    return nullptr;
  }
  platform::XmlNode root = doc->root();
  if (root.name() != "map") {
    fail(error, "root element is not a map: " + std::string(path));
    return nullptr;
  }
  // Refuse sizes no level needs before anything is allocated for them.
  auto declared = [&](const char* name) {
    auto v = root.attribute(name);
    return v ? platform::asNumber(decodeText(*v)) : std::nullopt;
  };
  auto w = declared("width"), h = declared("height");
  // Negative sizes count as 0, so -500 x -500 does not pass for 250000 cells. A size that is
  // absent or not a number skips this check.
  if (w && h && std::max(0.0, *w) * std::max(0.0, *h) > setup_.limits.maxMapCells) {
    fail(error, "map too large: " + platform::formatNumber(*w) + "x" + platform::formatNumber(*h) + " cells");
    return nullptr;
  }

  LoadContext ctx;
  ctx.random = setup_.random;
  ctx.system = setup_.system;
  ctx.runtime = setup_.runtime;
  ctx.stage = setup_.stage;
  // Copied at load time: switching debug mode later does not reach maps already loaded.
  ctx.debug = debug_;
  ctx.limits = setup_.limits;
  auto map = std::make_unique<Map>(std::move(ctx));
  map->filename = std::string(path);
  map->baseDirectory = baseDirectory;
  auto slash = path.rfind('/');
  // The trailing slash is kept because tile sets join folder and source by plain concatenation:
  // "levels/one.tmx" gives "levels/", and a bare file name gives an empty text.
  map->rootDir = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
  if (options) {
    map->tilesetBaseDirectory = options->tilesetBaseDirectory;
    if (options->tilesetRootDirectory) {
      const std::string& r = *options->tilesetRootDirectory;
      auto s = r.rfind('/');
      // Everything after the last slash is cut, so "packs/sky/" stays whole but "packs/sky"
      // becomes "packs/".
      map->tilesetRootDirectory = s == std::string::npos ? std::string() : r.substr(0, s + 1);
    }
  }
  map->physics = physics_;
  // Reading comes after the directories and hooks are in place, since TileSet::read takes its
  // directories from the map.
  map->read(root);
  if (debug_)
    for (const auto& p : map->context().problems) platform::log("Zarn-Lychee", p);
  return map;
}

std::shared_ptr<platform::Group> Zarn::createVisual(Map& map) { return map.create(); }

void Zarn::buildPhysical(Map& map) { map.build(); }

std::shared_ptr<platform::Group> Zarn::createTileLayer(Map& map, const Value& key) {
  TileLayer* layer = map.getTileLayer(key);
  if (!layer) return nullptr;
  return layer->create();
}

// States and listeners are copied out before old is destroyed; its file name and directories are
// still read from it afterwards. When the new load fails, old is already gone from the display, so
// the caller is left without either map.
std::unique_ptr<Map> Zarn::reload(Map& old, std::string* error) {
  bool displayed = old.visualCreated, built = old.physicalCreated;
  auto objectListeners = old.objectListeners;
  auto propertyListeners = old.propertyListeners;
  CustomMapOptions options{old.tilesetBaseDirectory, old.tilesetRootDirectory};
  old.destroy();
  auto map = loadCustomMap(old.filename, old.baseDirectory, options, error);
  if (!map) return nullptr;
  // Listeners must be added before createVisual, which is what calls them.
  for (auto& [type, list] : objectListeners)
    for (auto& l : list) map->addObjectListener(type, l);
  for (auto& [name, list] : propertyListeners)
    for (auto& l : list) map->addPropertyListener(name, l);
  if (displayed) createVisual(*map);
  if (built) buildPhysical(*map);
  return map;
}

void Zarn::createObjectLayer(Map& map, const Value& key) {
  if (ObjectLayer* layer = map.getObjectLayer(key)) layer->create();
}

}  // namespace tilemap
