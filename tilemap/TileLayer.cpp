/*
 * Reads a tile layer from its XML element, keeps its cells in data order and turns them into
 * sprites and bodies. read() fills the cell list within the load limits, create() makes the group
 * and the tile sprites, and build() adds bodies to tiles that have sprites, so the three run in
 * that order. Lookup by column and row goes through tileGrid_, which stores places in the cell
 * list rather than pointers, so list and grid have to be cleared together. Tiles added later go to
 * the end of the list.
 */
#include "tilemap/TileLayer.h"

#include "tilemap/DisplayRules.h"
#include "tilemap/LayerData.h"
#include "tilemap/Map.h"
#include "tilemap/ReadProperties.h"

#include "platform/codec/XmlView.h"

#include <algorithm>
#include <cmath>

namespace tilemap {

// The map is held as a plain pointer, so it must outlive the layer.
TileLayer::TileLayer(Map& owner) : Element(owner.context(), MirrorRule::Fixed), map(&owner) {}

namespace {

// Cells declared by an element's width and height, when both are numbers.
std::optional<double> declaredCells(const Element& e) {
  // Fractions are cut and negatives count as 0: 10.7 by 5 gives 50 cells, -3 by 5 gives none.
  auto w = e.numberField("width"), h = e.numberField("height");
  if (!w || !h) return std::nullopt;
  return std::max(0.0, std::floor(*w)) * std::max(0.0, std::floor(*h));
}

// Cells this layer may hold: within the limits and the map's remaining
// budget, at most the map's declared cells (a tile's place is computed with
// the map's width, so cells beyond the map have none), and at most the
// layer's own declared size when that is smaller.
size_t cellCap(const TileLayer& layer, LoadContext& ctx) {
  size_t cap = std::min({ctx.limits.maxLayerCells, ctx.cellBudget, Tile::kMaxCells - layer.tiles.size()});
  // Compared as doubles before the cast, so a huge declared size cannot overflow size_t. With
  // ample limits, a 100 by 100 map and a 50 by 50 layer give a cap of 2500; a missing size leaves
  // the cap as it was.
  for (auto declared : {declaredCells(*layer.map), declaredCells(layer)})
    if (declared && *declared < static_cast<double>(cap)) cap = static_cast<size_t>(*declared);
  return cap;
}

void readData(TileLayer& layer, platform::XmlNode data) {
  auto& ctx = layer.context();
  auto enc = data.attribute("encoding");
  auto comp = data.attribute("compression");
  size_t cap = cellCap(layer, ctx);
  std::string_view encoding = enc.value_or(std::string_view());
  std::string layerName = platform::toDisplayText(layer.field("name"));

  if (!enc || encoding == "xml") {
    size_t cells = 0;
    // Counted first so that the room is reserved in one step; counting stops at the cap, however
    // many elements follow.
    for (platform::XmlNode cell = data.firstChild(); cell && cells < cap; cell = cell.nextSibling()) ++cells;
    layer.tiles.reserve(layer.tiles.size() + cells);
    for (platform::XmlNode cell : data.children()) {
      if (layer.tiles.size() >= cap) {
        ctx.note("layer " + layerName + ": more cells than it can hold, rest dropped");
        break;
      }
      // A cell with a missing or non-numeric gid still takes its place as an empty cell, which
      // keeps the index of the cells after it right.
      double gid = 0;
      if (auto g = cell.attribute("gid")) gid = platform::asNumber(decodeText(*g)).value_or(0);
      // Cells given as elements are appended unlisted whatever their gid, so the loops that test
      // isListed() pass over them.
      Tile& tile = *layer.tiles.append(Tile::gidFrom(gid), false);
      for (platform::XmlAttribute a : cell.attributes())
        if (a.name() != "gid") tile.element().setPropertyFromText(a.name(), a.value());
    }
    // The budget is unsigned, and the min stops it from wrapping below 0.
    ctx.cellBudget -= std::min(ctx.cellBudget, layer.tiles.size());
    return;
  }
  // A layer that declares its size holds that many cells when its data is sound.
  if (declaredCells(layer)) layer.tiles.reserve(layer.tiles.size() + cap);
  std::string joined;
  auto cells = decodeCells(encoding, comp.value_or(std::string_view()), data.text(joined), cap,
                           [&](std::span<const uint32_t> gids) { layer.tiles.append(gids); });
  if (cells.damaged) ctx.note("layer " + layerName + ": data damaged or larger than the layer, cells kept: " +
                              std::to_string(cells.cells));
  if (cells.notGids > 0)
    ctx.note("layer " + layerName + ": numbers that are no tile id read as empty cells: " +
             std::to_string(cells.notGids));
  // Shrinking moves tiles, so it has to happen here, before a tile pointer is handed out. Capacity
  // comes in chunks of 15872 cells, so a layer in one chunk is cut when it holds fewer than 7936.
  if (layer.tiles.size() < layer.tiles.capacity() / 2) layer.tiles.shrinkToFit();
  ctx.cellBudget -= std::min(ctx.cellBudget, cells.cells);
}

}  // namespace

std::unique_ptr<TileLayer> TileLayer::read(Map& map, platform::XmlNode el) {
  auto layer = std::make_unique<TileLayer>(map);
  // Attributes come before the children because readData takes the layer's name, width and height
  // from its fields.
  readAttributes(*layer, el);
  for (platform::XmlNode child : el.children()) {
    if (child.name() == "data") readData(*layer, child);
    else if (child.name() == "properties") readProperties(*layer, child);
  }
  return layer;
}

Tile* TileLayer::tileAtEntry(int n) {
  if (n < 1 || static_cast<size_t>(n) > tiles.size()) return nullptr;
  return &tiles[static_cast<size_t>(n - 1)];
}

std::vector<int> TileLayer::nonBlankTileIndexes() const {
  std::vector<int> out;
  for (const auto& t : tiles)
    if (t.isListed()) out.push_back(t.index());
  return out;
}

std::vector<Tile*> TileLayer::getTilesWithProperty(std::string_view name) {
  std::vector<Tile*> out;
  for (auto& t : tiles)
    if (t.isListed() && t.hasProperty(name)) out.push_back(&t);
  return out;
}

// A later tile entered at the same column and row takes over the entry.
void TileLayer::enterInGrid(Tile& tile, int column, int row) {
  if (tile.index() >= 1) tileGrid_[gridKey(column, row)] = static_cast<size_t>(tile.index() - 1);
}

Tile* TileLayer::gridAt(int column, int row) const {
  auto it = tileGrid_.find(gridKey(column, row));
  if (it == tileGrid_.end() || it->second >= tiles.size()) return nullptr;
  return const_cast<Tile*>(&tiles[it->second]);
}

// The grid answers with the tile last entered at the cell. The list search compares each tile's
// current row and column and answers the one with the lowest index, at the cost of a walk over the
// cells.
Tile* TileLayer::getTileAt(Tile::GridPosition cell, bool searchList) {
  if (!searchList) return gridAt(cell.column, cell.row);
  for (auto& t : tiles)
    if (t.row() == cell.row && t.column() == cell.column) return &t;
  return nullptr;
}

Tile* TileLayer::getTileAt(platform::Point p, bool searchList) {
  double tw = map->tileWidth(), th = map->tileHeight();
  if (tw <= 0 || th <= 0) return nullptr;
  // With tiles 32 wide, x = 32 falls in column 1 and x = 33 in column 2.
  double c = std::ceil(p.x / tw), r = std::ceil(p.y / th);
  constexpr double kLimit = 1 << 30;
  // Written as a negated test so that NaN is refused too; casting such values to int would be
  // undefined.
  if (!(std::abs(c) < kLimit && std::abs(r) < kLimit)) return nullptr;
  return getTileAt(Tile::GridPosition{static_cast<int>(r), static_cast<int>(c)}, searchList);
}

std::shared_ptr<platform::Group> TileLayer::create() {
  map->ensureWorld();
  group = platform::Group::create();
  if (tiles.size() > 1)
    for (auto& t : tiles) t.create();
  // Listeners run after the tiles are made and before IsStatic is read, so a property they set
  // still counts.
  map->firePropertyListeners(*this, "layer");
  if (hasProperty("IsStatic") && platform::truthy(getPropertyValue("IsStatic")) && tiles.size() > 1) {
    for (auto& t : tiles) {
      if (!t.isListed()) continue;
      // Set ahead of build(), which makes bodies for tiles with HasBody.
      t.setField("HasBody", Value("true"));
      t.setField("bodyType", Value("static"));
    }
  }
  if (auto opacity = numberField("opacity")) group->setAlpha(*opacity);
  pixelwidth = numberField("width").value_or(0) * map->tileWidth();
  pixelheight = numberField("height").value_or(0) * map->tileHeight();
  // Absent or 1 becomes true and other values false; show() relies on this boolean, so a layer
  // declared hidden stays hidden.
  const Value& visible = field("visible");
  setField("visible", Value(visible.is_null() || visible == Value(1)));
  return group;
}

void TileLayer::build() {
  for (auto& t : tiles)
    if (t.isListed()) t.build();
}

void TileLayer::destroy() {
  if (std::any_of(tiles.begin(), tiles.end(), [](const Tile& t) { return t.isListed(); })) {
    for (auto& t : tiles)
      if (t.isListed()) t.destroy();
    tiles.clear();
    tileGrid_.clear();
  }
  if (group) {
    group->removeSelf();
    group.reset();
  }
}

void TileLayer::show() {
  if (group && field("visible") == Value(true)) group->setVisible(true);
}

// The visible field is left alone, so show() can bring the group back.
void TileLayer::hide() {
  if (group) group->setVisible(false);
}

void TileLayer::swapTiles(Tile* a, Tile* b) {
  if (!a || !b || !a->sprite() || !b->sprite()) return;
  auto& sa = *a->sprite();
  auto& sb = *b->sprite();
  double ax = sa.x(), ay = sa.y();
  sa.setPosition(sb.x(), sb.y());
  sb.setPosition(ax, ay);
  // Both positions are copied before either tile changes. The two grid entries are then
  // overwritten crosswise, while each tile keeps its index in the list.
  Tile::GridPosition pa = a->getGridPosition(), pb = b->getGridPosition();
  enterInGrid(*b, pa.column, pa.row);
  enterInGrid(*a, pb.column, pb.row);
  a->setGridPosition(pb);
  b->setGridPosition(pa);
}

void TileLayer::swapTilesAtPositions(Tile::GridPosition p, Tile::GridPosition q) { swapTiles(getTileAt(p), getTileAt(q)); }

void TileLayer::removeTileAt(Tile::GridPosition p) {
  if (Tile* t = getTileAt(p)) t->destroy();
}

Tile* TileLayer::setTileAt(double gid, Tile::GridPosition p) {
  Tile* t = getTileAt(p);
  return t ? t->setImage(gid) : nullptr;
}

Tile* TileLayer::createTile(double gid) {
  // Checked before the append, so a gid without a tile set leaves the list unchanged.
  if (!map->getTileSetFromGID(Value(gid))) return nullptr;
  if (!group) group = platform::Group::create();
  Tile* added = tiles.append(Tile::gidFrom(gid), gid > 0);
  if (!added) return nullptr;
  Tile& tile = *added;
  // The gid's per-tile properties come with create().
  tile.create();
  // create() places the tile by its index, so the grid position is worked out again from where the
  // sprite stands.
  tile.updateGridPosition();
  if (auto& sp = tile.sprite()) {
    if (auto* parent = sp->parent()) parent->toFront(sp.get());
    sp->setVisible(true);
  }
  return &tile;
}

Tile* TileLayer::createAndBuildTile(double gid) {
  Tile* t = createTile(gid);
  if (t) t->build();
  return t;
}

Tile* TileLayer::createTileAt(double gid, Tile::GridPosition cell, platform::Point offset) {
  Tile* t = createTile(gid);
  if (!t) return nullptr;
  double tw = map->tileWidth(), th = map->tileHeight();
  double sx = map->world ? map->world->xScale() : 1, sy = map->world ? map->world->yScale() : 1;
  platform::Point p;
  if (map->isOrthogonal()) {
    // Centre of the cell: with 32 by 32 tiles at scale 1, column 3 and row 2 give x = 64 + 16 = 80
    // and y = 64 - 16 = 48.
    p = {(cell.column - 1) * tw * sx + tw * sx / 2, cell.row * th * sy - th * sy / 2};
  } else {
    // The same cell here gives x = (3 - 2) * 32 / 2 = 16 and y = (3 + 2) * 32 / 2 = 80.
    p = {(cell.column - cell.row) * tw / 2, (cell.column + cell.row) * th / 2};
  }
  t->setPosition(p.x + offset.x, p.y + offset.y);
  return t;
}

Tile* TileLayer::createTileAt(double gid, platform::Point mapPosition) {
  Tile* t = createTile(gid);
  if (t) t->setPosition(mapPosition.x, mapPosition.y);
  return t;
}

Tile* TileLayer::createAndBuildTileAt(double gid, Tile::GridPosition cell, platform::Point offset) {
  Tile* t = createTileAt(gid, cell, offset);
  // The body is built after the tile has been moved to its cell.
  if (t) t->build();
  return t;
}

Tile* TileLayer::createAndBuildTileAt(double gid, platform::Point mapPosition) {
  Tile* t = createTileAt(gid, mapPosition);
  if (t) t->build();
  return t;
}

platform::DisplayObject* TileLayer::addObject(std::shared_ptr<platform::DisplayObject> object) {
  if (!group || !object) return nullptr;
  group->insertObject(object);
  return object.get();
}

void TileLayer::setPosition(double x, double y, bool direct) {
  if (!group) return;
  if (direct) {
    group->setPosition(x, y);
    return;
  }
  // Missing factors count as 1. With a factor of 0.5, x = 101 becomes floor(50.5) = 50; a direct
  // call skips both factor and rounding.
  group->setPosition(std::floor(x * numberField("parallaxFactorX").value_or(1)),
                     std::floor(y * numberField("parallaxFactorY").value_or(1)));
}

void TileLayer::move(double dx, double dy) {
  if (group) moveByRule(*group, dx, dy);
}

void TileLayer::drag(const platform::TouchEvent& event) {
  if (group) dragByRule(*group, event, dragOffset_);
}

void TileLayer::setRotation(double degrees) {
  if (group) group->setRotation(degrees);
}

void TileLayer::rotate(double delta) {
  if (group) group->setRotation(group->rotation() + delta);
}

}  // namespace tilemap
