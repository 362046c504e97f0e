#pragma once
// One cell of a tile layer: its gid and its position in the layer's list, and
// once its display is made, its tile set, grid position, sprite and the
// per-tile properties of its gid.
//
// A layer holds a tile for every cell, empty cells included, so a bare cell
// is one 64-bit word: the gid, the index and whether the layer lists it. Its
// layer is found in front of the layer's first cell (see TileCells). The
// tile's own record (properties, fields, display) takes the word's place on
// its first write or when its display is made; the record then holds the
// gid, the index and the layer.

#include "tilemap/Element.h"

#include "platform/display/Display.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tilemap {

class TileLayer;
class TileSet;

class Tile {
 public:
  // Tiles live in their layer's TileCells only.
  Tile(const Tile&) = delete;
  Tile& operator=(const Tile&) = delete;

  // The most cells one layer holds.
  static constexpr size_t kMaxCells = (size_t{1} << 30) - 1;

  // A gid given as a number: a whole number from 0 to 0xFFFFFFFF, else 0
  // (an empty cell).
  static uint32_t gidFrom(double number);

  // Makes the tile's display: flip bits, tile set, per-tile properties,
  // sprite, placement (from its index), grid entry. An empty cell or a gid of
  // no tile set makes nothing.
  void create();
  // Makes the tile's body through the physics hook, when HasBody is set and
  // the tile has a sprite. Without a hook only the sprite's owner is set.
  void build();

  // The sprite, or null.
  platform::DisplayObject* getVisual() const { return sprite().get(); }
  void show();
  void hide();
  // Forgets the properties and removes the sprite (with its body); the tile
  // stays in its layer with its gid. A second call does nothing.
  void destroy();
  void setAlpha(double alpha);
  void adjustAlpha(double delta);
  void setPosition(double x, double y);
  // x becomes floor(x - dx), y floor(y + dy); then the grid position follows.
  void move(double dx, double dy);
  void drag(const platform::TouchEvent& event);
  // column = floor(sprite x / tile width) + 1, row likewise (map tile size).
  void updateGridPosition();
  struct GridPosition {
    int row = 0;
    int column = 0;
  };
  GridPosition getGridPosition() const { return {row(), column()}; }
  void setRotation(double degrees);
  void rotate(double delta);
  // Sprite position plus the world group's, when the sprite is shown; else nothing.
  std::optional<platform::Point> getWorldPosition() const;
  // Nothing without a sprite or world position.
  std::optional<bool> isOnScreen() const;
  // Replaces this tile (same index, same place in the layer's list) with a new
  // tile of gid, made and built, in front and visible. Answers the new tile
  // (this same object), or null when the tile had no sprite.
  Tile* setImage(double gid);

  // The property operations of every map element (see Element); a bare cell
  // answers no properties and gets its record on the first write.
  std::shared_ptr<Property> setProperty(const std::string& name, const Value& raw) {
    return element().setProperty(name, raw);
  }
  std::shared_ptr<Property> getProperty(std::string_view name) const { return readable().getProperty(name); }
  Value getPropertyValue(std::string_view name) const { return readable().getPropertyValue(name); }
  PropertyTable getProperties() const { return readable().getProperties(); }
  size_t getPropertyCount() const { return readable().getPropertyCount(); }
  bool hasProperty(std::string_view name) const { return readable().hasProperty(name); }
  std::shared_ptr<Property> addProperty(std::shared_ptr<Property> property) {
    return element().addProperty(std::move(property));
  }
  void removeProperty(std::string_view name) { element().removeProperty(name); }
  const Value& field(std::string_view name) const { return readable().field(name); }
  std::optional<double> numberField(std::string_view name) const { return readable().numberField(name); }
  void setField(std::string_view name, Value v) { element().setField(name, std::move(v)); }
  void clearField(std::string_view name) { element().clearField(name); }
  LoadContext& context() const;
  // The tile's own element, made on first need: what property listeners,
  // config files and the body build receive for this tile.
  Element& element();

  TileLayer* layer() const;
  // Listed among the layer's non-blank cells (CSV and Base64 cells above 0,
  // and tiles added above 0).
  bool isListed() const;

  // Without the flip bits once created; 0 for an empty cell.
  uint32_t gid() const;
  // Position in the layer's tiles, from 1.
  int index() const;

  // Made by create(); nothing (or defaults) for a bare cell.
  TileSet* tileSet() const;
  bool isFlipped() const;
  int row() const;
  int column() const;
  const std::shared_ptr<platform::DisplayObject>& sprite() const;
  // Fields copied onto the sprite that the display object has no member for
  // (noPanIfMoving, onPreviewOnly, HasBody as decoded, xOrigin ...).
  const Value& spriteFields() const;
  Value& spriteFields();

 private:
  friend class TileCells;
  friend class TileLayer;
  struct Record;
  static constexpr uint64_t kRecordBit = 1, kListedBit = 2;
  static uint64_t bareWord(uint32_t gid, size_t index, bool listed) {
    return uint64_t{gid} << 32 | uint64_t{index} << 2 | (listed ? kListedBit : 0);
  }
  // Trivial, so that the cells' storage holds tiles as soon as their words are written.
  Tile() = default;
  explicit Tile(uint64_t word) : word_(word) {}
  Record* record() const {
    return word_ & kRecordBit ? reinterpret_cast<Record*>(static_cast<uintptr_t>(word_ & ~kRecordBit)) : nullptr;
  }
  Record& ensureRecord();
  // The bare cell of newGid in this tile's place; its record, if any, is gone.
  void resetTo(uint32_t newGid);
  void setGridPosition(GridPosition cell);
  const Element& readable() const;
  // A bare cell: gid << 32 | index << 2 | listed << 1. With a record: the
  // record's address | 1.
  uint64_t word_;
};

// The cells of a tile layer, in data order: tiles[i] has index i + 1. Holds
// the layer's address in front of the first cell, so a bare cell finds its
// layer from its own index, and a list of the tiles' records, so a layer of
// bare cells goes without a walk over its cells. Tile pointers stay valid
// until a tile is appended or the cells are cleared.
class TileCells {
 public:
  explicit TileCells(TileLayer& layer) : layer_(&layer) {}
  TileCells(const TileCells&) = delete;
  TileCells& operator=(const TileCells&) = delete;
  ~TileCells() { clear(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return capacity_; }
  Tile& operator[](size_t i) { return first()[i]; }
  const Tile& operator[](size_t i) const { return first()[i]; }
  Tile* begin() { return first(); }
  Tile* end() { return first() + size_; }
  const Tile* begin() const { return first(); }
  const Tile* end() const { return first() + size_; }

  // Room for n cells in all (at most Tile::kMaxCells).
  void reserve(size_t n);
  // Bare cells of gids appended, listed when the gid is above 0.
  void append(std::span<const uint32_t> gids);
  // One bare cell appended; null when the layer is full.
  Tile* append(uint32_t gid, bool listed);
  // Every tile and record gone, the storage freed.
  void clear();
  // The storage cut to the cells held.
  void shrinkToFit();

 private:
  friend class Tile;
  Tile* first() const { return storage_ ? storage_ + 1 : nullptr; }
  void grow(size_t atLeast);
  void reallocate(size_t capacity);
  void adopt(Tile::Record* record);
  void forget(Tile::Record* record);

  TileLayer* layer_;
  // storage_[0] holds the layer's address; the cells follow.
  Tile* storage_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
  std::vector<Tile::Record*> records_;
};

}  // namespace tilemap
