/*
 * Turns a map's XML element into tile sets, tile layers and object layers, answers lookups over
 * them, and drives their display and bodies. read fills the vectors and the lookups walk them in
 * file order; create then makes the world group and the layer displays, build runs the physics
 * setup and the layers' builds, and destroy takes the display down while the vectors stay. Lookups
 * answer raw pointers to elements the map owns, so a result must not outlive its element.
 */
#include "tilemap/Map.h"

#include "tilemap/DisplayRules.h"
#include "tilemap/PropertyReads.h"
#include "tilemap/ReadProperties.h"

#include "platform/codec/XmlView.h"
#include "platform/display/Display.h"
#include "platform/system/Log.h"

#include <algorithm>
#include <cmath>

namespace tilemap {

// ContextHolder comes first in the base list, so ownedContext_ is already constructed when Element
// receives it; swapping the bases would hand Element a member that does not exist yet.
Map::Map(LoadContext c) : detail::ContextHolder(std::move(c)), Element(ownedContext_, MirrorRule::Map) {
  ownedContext_.cellBudget = ownedContext_.limits.maxTotalCells;
}

Map::~Map() = default;

void Map::read(platform::XmlNode root) {
  for (platform::XmlAttribute a : root.attributes()) {
    setPropertyFromText(a.name(), a.value());
    // The raw text is kept beside the decoded field, so headerHeightCells can answer the file's
    // value even after the height field has changed.
    header.emplace_back(a.name(), a.value());
  }
  for (platform::XmlNode child : root.children()) {
    std::string_view name = child.name();
    if (name == "tileset") {
      // A set that yields null is left out, so positions for getTileSet count the kept sets, not
      // the tileset elements in the file.
      if (auto set = TileSet::read(*this, child)) tileSets.push_back(std::move(set));
    } else if (name == "layer") {
      tileLayers.push_back(TileLayer::read(*this, child));
    } else if (name == "objectgroup") {
      objectLayers.push_back(ObjectLayer::read(*this, child));
    } else if (name == "properties") {
      readProperties(*this, child);
    }
  }
  for (const auto& set : tileSets) {
    widestTile = std::max(widestTile, set->tileWidth());
    tallestTile = std::max(tallestTile, set->tileHeight());
  }
  screenClampingEnabled = true;
}

const std::string* Map::getHeaderValue(std::string_view name) const {
  for (const auto& [k, v] : header)
    if (k == name) return &v;
  return nullptr;
}

namespace {

// A numeric key is final: out of range or fractional gives null and is not tried as a name. With
// three entries, 2 gives list[1], while 0, 4 and 1.5 give null. Of entries with equal names the
// first in file order wins.
template <class T>
T* byKey(const std::vector<std::unique_ptr<T>>& list, const Value& key) {
  if (auto n = platform::asNumber(key)) {
    // The range test has to precede the cast, since converting a negative or too large double to
    // size_t is undefined.
    if (*n >= 1 && *n <= static_cast<double>(list.size()) && *n == std::floor(*n))
      return list[static_cast<size_t>(*n) - 1].get();
    return nullptr;
  }
  if (key.is_string())
    for (const auto& e : list)
      if (e->field("name") == key) return e.get();
  return nullptr;
}

}  // namespace

TileLayer* Map::getTileLayer(const Value& key) const { return byKey(tileLayers, key); }
ObjectLayer* Map::getObjectLayer(const Value& key) const { return byKey(objectLayers, key); }
TileSet* Map::getTileSet(const Value& key) const { return byKey(tileSets, key); }

// Relies on tileSets being in ascending firstgid order, as it stops at the first set that starts
// beyond gid and answers the one before. With firstgids 1, 101 and 201, gid 150 passes 101, stops
// at 201 and gives the second set; gid 0 gives null and gid 5000 the last set.
TileSet* Map::getTileSetFromGID(const Value& gidValue) const {
  auto gid = platform::asNumber(gidValue);
  if (!gid || tileSets.empty() || tileSets.front()->firstgid > *gid) return nullptr;
  for (size_t i = 1; i < tileSets.size(); ++i)
    if (tileSets[i]->firstgid > *gid) return tileSets[i - 1].get();
  return tileSets.back().get();
}

std::vector<TileLayer*> Map::getTileLayersWithProperty(std::string_view name) const {
  notePropertyRead(name);
  std::vector<TileLayer*> out;
  for (const auto& l : tileLayers)
    if (l->hasProperty(name)) out.push_back(l.get());
  return out;
}

std::vector<ObjectLayer*> Map::getObjectLayersWithProperty(std::string_view name) const {
  notePropertyRead(name);
  std::vector<ObjectLayer*> out;
  for (const auto& l : objectLayers)
    if (l->hasProperty(name)) out.push_back(l.get());
  return out;
}

std::vector<Tile*> Map::getTilesWithProperty(std::string_view name) const {
  notePropertyRead(name);
  std::vector<Tile*> out;
  for (const auto& l : tileLayers) {
    auto found = l->getTilesWithProperty(name);
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

std::vector<Object*> Map::getObjectsWithProperty(std::string_view name) const {
  notePropertyRead(name);
  std::vector<Object*> out;
  for (const auto& l : objectLayers) {
    auto found = l->getObjectsWithProperty(name);
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

std::vector<Object*> Map::getObjectsWithName(const Value& name) const {
  std::vector<Object*> out;
  for (const auto& l : objectLayers) {
    auto found = l->getObjectsWithName(name);
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

std::vector<Object*> Map::getObjectsWithType(const Value& type) const {
  std::vector<Object*> out;
  for (const auto& l : objectLayers) {
    auto found = l->getObjectsWithType(type);
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

std::vector<Value> Map::findValuesByTilePropertyName(std::string_view name) const {
  std::vector<Value> out;
  for (Tile* t : getTilesWithProperty(name)) out.push_back(t->getPropertyValue(name));
  return out;
}

// An empty Value can mean that no set was found for gid or that the tile lacks the property. The
// set is asked with the full gid, not with the index inside the set.
Value Map::getTilePropertyValueForGID(const Value& gid, std::string_view name) const {
  notePropertyRead(name);
  TileSet* set = getTileSetFromGID(gid);
  if (!set) return Value();
  for (const auto& p : set->getPropertiesForTile(gid.get<double>()))
    if (p->name == name) return p->value;
  return Value();
}

// For a set Trees with firstgid 101, the key "Trees:3" gives 104 and 3, and the key "Trees" with
// id 5 gives 106 and 5.
std::pair<Value, Value> Map::getGIDForTileNameID(const Value& key, const Value& id) const {
  if (key.is_number()) return {Value(), key};
  auto text = platform::asText(key);
  if (!text) return {Value(), Value()};
  if (auto n = platform::asNumber(decodeText(*text))) return {Value(), Value(*n)};
  std::string setName = *text;
  Value index = id.is_number() ? id : Value(0);
  // The split is at the first colon. A numeric suffix overrides id; a suffix that is no number
  // leaves id, or 0, in force.
  if (auto colon = text->find(':'); colon != std::string::npos) {
    setName = text->substr(0, colon);
    if (auto n = platform::asNumber(decodeText(text->substr(colon + 1)))) index = Value(*n);
  }
  for (const auto& set : tileSets)
    if (set->field("name") == Value(setName)) return {Value(set->firstgid + index.get<double>()), index};
  return {Value(), index};
}

// The reverse of getGIDForTileNameID: gid 104 in a set starting at 101 gives its name and 3. The
// difference is not checked against the set's size.
std::pair<Value, Value> Map::getTileNameIDForGID(const Value& gid) const {
  TileSet* set = getTileSetFromGID(gid);
  if (!set) return {Value(), Value()};
  return {set->field("name"), Value(gid.get<double>() - set->firstgid)};
}

std::vector<Tile*> Map::getTilesAt(Tile::GridPosition cell, std::optional<size_t> count, bool searchList) const {
  std::vector<Tile*> out;
  for (const auto& l : tileLayers) {
    // A layer adds at most one tile, so testing before each lookup keeps the result within count
    // and spares the remaining layers. A count of 0 gives nothing; no count means all layers.
    if (count && out.size() >= *count) break;
    if (Tile* t = l->getTileAt(cell, searchList)) out.push_back(t);
  }
  return out;
}

std::vector<Tile*> Map::getTilesAt(platform::Point p, std::optional<size_t> count, bool searchList) const {
  std::vector<Tile*> out;
  for (const auto& l : tileLayers) {
    if (count && out.size() >= *count) break;
    if (Tile* t = l->getTileAt(p, searchList)) out.push_back(t);
  }
  return out;
}

Tile* Map::getTileAt(Tile::GridPosition cell, bool searchList) const {
  auto found = getTilesAt(cell, 1, searchList);
  return found.empty() ? nullptr : found.front();
}

Tile* Map::getTileAt(platform::Point p, bool searchList) const {
  auto found = getTilesAt(p, 1, searchList);
  return found.empty() ? nullptr : found.front();
}

// Like the three creators after it, resolves layerKey by position or name and gives null when no
// layer matches.
Tile* Map::createTile(double gid, const Value& layerKey) {
  TileLayer* l = getTileLayer(layerKey);
  return l ? l->createTile(gid) : nullptr;
}

Tile* Map::createAndBuildTile(double gid, const Value& layerKey) {
  TileLayer* l = getTileLayer(layerKey);
  return l ? l->createAndBuildTile(gid) : nullptr;
}

Tile* Map::createTileAt(double gid, const Value& layerKey, Tile::GridPosition cell) {
  TileLayer* l = getTileLayer(layerKey);
  return l ? l->createTileAt(gid, cell) : nullptr;
}

Tile* Map::createAndBuildTileAt(double gid, const Value& layerKey, Tile::GridPosition cell) {
  TileLayer* l = getTileLayer(layerKey);
  return l ? l->createAndBuildTileAt(gid, cell) : nullptr;
}

platform::DisplayObject* Map::addObject(std::shared_ptr<platform::DisplayObject> object) {
  if (!world || !object) return nullptr;
  world->insertObject(object);
  return object.get();
}

void Map::addObjectListener(const std::string& type, ObjectListener listener) {
  // An empty std::function throws when called, so it is turned away here and the firing loops need
  // no test.
  if (type.empty() || !listener) return;
  objectListeners[type].push_back(std::move(listener));
}

void Map::fireObjectListener(Object& object) {
  auto type = platform::asText(object.field("type"));
  if (!type) return;
  auto it = objectListeners.find(*type);
  if (it == objectListeners.end()) return;
  // A copy: a listener may register further listeners.
  auto listeners = it->second;
  for (auto& l : listeners) l(object);
}

void Map::addPropertyListener(const std::string& name, PropertyListener listener) {
  if (name.empty() || !listener) return;
  propertyListeners[name].push_back(std::move(listener));
}

void Map::firePropertyListeners(Element& element, std::string_view kind) {
  if (propertyListeners.empty()) return;
  // Copies: listeners may change the element's table or the listener table.
  std::vector<std::pair<std::string, std::shared_ptr<Property>>> table;
  table.reserve(element.getPropertyCount());
  // The shared_ptr copies keep each Property alive even if a listener removes it from the element.
  for (const auto& [name, property] : element.getProperties()) table.emplace_back(name, property);
  for (const auto& [name, property] : table) {
    // Looked up afresh for each property, so a listener registered meanwhile for a name still to
    // come is called in this same pass.
    auto it = propertyListeners.find(name);
    if (it == propertyListeners.end()) continue;
    auto listeners = it->second;
    for (auto& l : listeners) l(*property, kind, element);
  }
}

platform::Group& Map::ensureWorld() {
  if (!world) world = platform::Group::create();
  return *world;
}

// Whatever is not exactly "isometric", a missing orientation included, counts as orthogonal.
bool Map::isOrthogonal() const { return field("orientation") != Value("isometric"); }
double Map::tileWidth() const { return numberField("tilewidth").value_or(0); }
double Map::tileHeight() const { return numberField("tileheight").value_or(0); }

double Map::headerHeightCells() const {
  const std::string* h = getHeaderValue("height");
  return h ? platform::asNumber(decodeText(*h)).value_or(0) : 0;
}

std::shared_ptr<platform::Group> Map::create() {
  if (ownedContext_.debug) platform::log("Zarn-Coconut", std::string("Creating map - ") + filename);
  world = platform::Group::create();
  for (const auto& l : tileLayers) world->insertObject(l->create());
  for (const auto& l : objectLayers) l->create();
  firePropertyListeners(*this, "map");
  // Computed after the map's property listeners have run, so changes they make to the size fields
  // count. 40 cells of 32 give 1280.
  pixelwidth = numberField("width").value_or(0) * tileWidth();
  pixelheight = numberField("height").value_or(0) * tileHeight();

  // Needs the pixel size just set and, on an isometric map, the sprites of the first tile layer,
  // so it can't move further up.
  view_.makeBounds();
  visualCreated = true;
  for (const auto& l : tileLayers) l->show();
  if (ownedContext_.debug) platform::log("Zarn-Coconut", std::string("Map Created - ") + filename);
  return world;
}

void Map::build() {
  if (ownedContext_.debug) platform::log("Zarn-Banana", std::string("Building map - ") + filename);
  if (physics.setUpWorld) physics.setUpWorld(*this);
  for (const auto& l : objectLayers) l->build();
  for (const auto& l : tileLayers) l->build();
  physicalCreated = true;
  if (ownedContext_.debug) platform::log("Zarn-Banana", std::string("Map Built - ") + filename);
}

void Map::show() {
  for (const auto& l : tileLayers) l->show();
  if (world) world->setVisible(true);
}

void Map::hide() {
  for (const auto& l : tileLayers) l->hide();
  if (world) world->setVisible(false);
}

void Map::showDebugImages() {
  for (const auto& l : objectLayers) l->showDebugImages();
}

void Map::hideDebugImages() {
  for (const auto& l : objectLayers) l->hideDebugImages();
}

void Map::toggleDebugImagesVisibility() {
  for (const auto& l : objectLayers) l->toggleDebugImagesVisibility();
}

void Map::destroy() {
  if (!world) return;
  // Must come before the layers and the world go, or a running slide or fade would go on working
  // on a display being torn down.
  view_.cancelTransitions();
  for (const auto& l : tileLayers) l->destroy();
  for (const auto& l : objectLayers) l->destroy();
  for (const auto& s : tileSets) s->destroy();
  world->removeSelf();
  world.reset();
  bodyOwners_.clear();
}

BodyOwner Map::bodyOwner(const platform::DisplayObject& carrier) const {
  auto it = bodyOwners_.find(&carrier);
  if (it == bodyOwners_.end()) return {};
  auto live = it->second.carrier.lock();
  // The table is keyed by address, and a new display object can get the address of a freed one.
  // The old weak_ptr then no longer locks, so its entry isn't taken for the newcomer's.
  if (live.get() != &carrier || live->isRemoved()) return {};
  const OwnerEntry& e = it->second;
  if (e.object) return {e.object, nullptr, &std::as_const(*e.object).bodyFields()};
  Tile* tile = e.layer ? e.layer->tileAtEntry(e.tileIndex) : nullptr;
  // The entry may hold another tile or sprite by now, so it counts only while the tile's current
  // sprite is this very carrier.
  if (!tile || tile->sprite().get() != &carrier) return {};
  return {nullptr, tile, &std::as_const(*tile).spriteFields()};
}

void Map::setBodyOwner(platform::DisplayObject& carrier, Object& object) {
  bodyOwners_[&carrier] = OwnerEntry{carrier.weak_from_this(), &object, nullptr, 0};
}

void Map::setBodyOwner(platform::DisplayObject& carrier, Tile& tile) {
  // Stores layer and index instead of a Tile pointer, so bodyOwner looks the tile up anew on each
  // call.
  bodyOwners_[&carrier] = OwnerEntry{carrier.weak_from_this(), nullptr, tile.layer(), tile.index()};
}

}  // namespace tilemap
