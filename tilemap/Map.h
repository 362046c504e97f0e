#pragma once
// A loaded level file: its tile sets, tile layers and object layers in file
// order, with every attribute and property decoded. Made by Zarn::loadMap;
// not displayed until Zarn::createVisual. Elements point back at their map,
// so a Map stays where it was made (held by unique_ptr, never copied or moved).

#include "tilemap/LoadContext.h"
#include "tilemap/MapView.h"
#include "tilemap/ObjectLayer.h"
#include "tilemap/TileLayer.h"
#include "tilemap/TileSet.h"

#include "platform/display/Display.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
class XmlNode;
}

namespace tilemap {

// Called with each object of its type right after the object's display exists.
using ObjectListener = std::function<void(Object&)>;
// Called with a property, its element's kind ("tile", "layer", "objectLayer",
// "object" or "map") and the element, while the display is made.
using PropertyListener = std::function<void(const Property&, std::string_view kind, Element& element)>;
// The physics build, installed by the physics layer. The loader decides which
// elements get a body and in which order; the hooks make the bodies.
struct PhysicsHooks {
  // Starts the world when needed and applies the map's "Physics:" settings.
  std::function<void(Map&)> setUpWorld;
  // The body of an object of type "Body" or with a HasBody property.
  std::function<void(Object&)> buildObject;
  // The body of a tile whose HasBody is set and that has a sprite.
  std::function<void(Tile&)> buildTile;
};

// What a body carrier made by the physics build stands for: an object or a
// tile, and the fields copied onto the carrier. All null for any other
// display object. Valid until the map changes.
struct BodyOwner {
  Object* object = nullptr;
  Tile* tile = nullptr;
  const Value* fields = nullptr;
};

namespace detail {
struct ContextHolder {
  explicit ContextHolder(LoadContext c) : ownedContext_(std::move(c)) {}
  LoadContext ownedContext_;
};
}  // namespace detail

class Map : private detail::ContextHolder, public Element {
 public:
  explicit Map(LoadContext ctx);
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;
  Map(Map&&) = delete;
  Map& operator=(Map&&) = delete;
  ~Map();

  // Reads the children of the root `map` element (attributes first).
  void read(platform::XmlNode root);

  // --- Lookups. A number key is a position from 1; a text key a name.
  const std::string* getHeaderValue(std::string_view name) const;
  TileLayer* getTileLayer(const Value& key) const;
  ObjectLayer* getObjectLayer(const Value& key) const;
  TileSet* getTileSet(const Value& key) const;
  // By firstgid order: nothing below the first set's firstgid; past every
  // set's range the last set.
  TileSet* getTileSetFromGID(const Value& gid) const;
  std::vector<TileLayer*> getTileLayersWithProperty(std::string_view name) const;
  std::vector<ObjectLayer*> getObjectLayersWithProperty(std::string_view name) const;
  std::vector<Tile*> getTilesWithProperty(std::string_view name) const;
  std::vector<Object*> getObjectsWithProperty(std::string_view name) const;
  std::vector<Object*> getObjectsWithName(const Value& name) const;
  std::vector<Object*> getObjectsWithType(const Value& type) const;
  std::vector<Value> findValuesByTilePropertyName(std::string_view name) const;
  Value getTilePropertyValueForGID(const Value& gid, std::string_view name) const;
  // gid of "setName:index" (index else id else 0) and the index; for a
  // numeric key nothing and the key as a number.
  std::pair<Value, Value> getGIDForTileNameID(const Value& key, const Value& id = Value()) const;
  // The name of gid's tile set and gid minus its firstgid (nothing, nothing without a set).
  std::pair<Value, Value> getTileNameIDForGID(const Value& gid) const;
  // Tiles at a cell or map position over all tile layers, in file order.
  std::vector<Tile*> getTilesAt(Tile::GridPosition cell, std::optional<size_t> count = {}, bool searchList = false) const;
  std::vector<Tile*> getTilesAt(platform::Point mapPosition, std::optional<size_t> count = {},
                                bool searchList = false) const;
  Tile* getTileAt(Tile::GridPosition cell, bool searchList = false) const;
  Tile* getTileAt(platform::Point mapPosition, bool searchList = false) const;
  Tile* createTile(double gid, const Value& layerKey);
  Tile* createAndBuildTile(double gid, const Value& layerKey);
  Tile* createTileAt(double gid, const Value& layerKey, Tile::GridPosition cell);
  Tile* createAndBuildTileAt(double gid, const Value& layerKey, Tile::GridPosition cell);
  // Puts a display object into the world group and answers it (null before createVisual).
  platform::DisplayObject* addObject(std::shared_ptr<platform::DisplayObject> object);

  // --- Listeners (register before createVisual).
  void addObjectListener(const std::string& type, ObjectListener listener);
  const std::map<std::string, std::vector<ObjectListener>>& getObjectListeners() const { return objectListeners; }
  void fireObjectListener(Object& object);
  void addPropertyListener(const std::string& name, PropertyListener listener);
  const std::map<std::string, std::vector<PropertyListener>>& getPropertyListeners() const {
    return propertyListeners;
  }
  // Calls the listeners of each property of element with kind.
  void firePropertyListeners(Element& element, std::string_view kind);

  // --- Display (Zarn::createVisual), bodies (Zarn::buildPhysical) and tear-down.
  std::shared_ptr<platform::Group> create();
  // World settings, then object layers' bodies, then tile layers'.
  void build();
  void show();
  void hide();
  platform::Group* getVisual() const { return world.get(); }
  void showDebugImages();
  void hideDebugImages();
  void toggleDebugImagesVisibility();
  // Removes the display of every layer and the world group. A second call does nothing.
  void destroy();
  // Makes world when missing.
  platform::Group& ensureWorld();

  // The camera: position, drag, zoom, focus, slides and fades.
  MapView& view() { return view_; }
  const MapView& view() const { return view_; }

  // The owner of a body carrier (set by the physics build).
  BodyOwner bodyOwner(const platform::DisplayObject& carrier) const;
  void setBodyOwner(platform::DisplayObject& carrier, Object& object);
  void setBodyOwner(platform::DisplayObject& carrier, Tile& tile);

  bool isOrthogonal() const;
  // The raw header height in cells (the isometric conversion uses it).
  double headerHeightCells() const;
  // The map's tile size (tilewidth, tileheight fields; 0 when not numbers).
  double tileWidth() const;
  double tileHeight() const;

  std::string filename;
  std::filesystem::path baseDirectory;
  std::string rootDir;
  std::optional<std::filesystem::path> tilesetBaseDirectory;
  std::optional<std::string> tilesetRootDirectory;
  std::vector<std::pair<std::string, std::string>> header;
  std::vector<std::unique_ptr<TileSet>> tileSets;
  std::vector<std::unique_ptr<TileLayer>> tileLayers;
  std::vector<std::unique_ptr<ObjectLayer>> objectLayers;
  std::map<std::string, std::vector<ObjectListener>> objectListeners;
  std::map<std::string, std::vector<PropertyListener>> propertyListeners;
  double widestTile = 0, tallestTile = 0;
  bool screenClampingEnabled = true;
  std::shared_ptr<platform::Group> world;
  double pixelwidth = 0, pixelheight = 0;
  bool visualCreated = false;
  bool physicalCreated = false;
  std::optional<ClampBounds> bounds, unscaledBounds;
  PhysicsHooks physics;

 private:
  struct OwnerEntry {
    std::weak_ptr<platform::DisplayObject> carrier;
    Object* object = nullptr;
    TileLayer* layer = nullptr;
    int tileIndex = 0;
  };
  std::unordered_map<const platform::DisplayObject*, OwnerEntry> bodyOwners_;
  MapView view_{*this};
};

}  // namespace tilemap
