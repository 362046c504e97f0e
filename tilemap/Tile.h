#pragma once
// One cell of a tile layer: its gid and its position in the layer's list, and
// once its display is made, its tile set, grid position, sprite and the
// per-tile properties of its gid.
//
// A layer holds a tile for every cell, empty cells included, so a tile is
// just its gid: its layer, index, listing and record are found from its
// address, in the block of cells it lies in (see TileCells). The tile's own
// record (properties, fields, display) is made on its first write or when
// its display is made.

#include "tilemap/Element.h"

#include "platform/display/Display.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <optional>
#include <span>
#include <vector>

namespace tilemap {

class TileLayer;
class TileSet;

namespace detail {
struct CellChunk;
}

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
  friend struct detail::CellChunk;
  struct Record;
  // Trivial, so that a block of cells holds tiles as soon as their gids are written.
  Tile() = default;
  detail::CellChunk& chunk() const;
  // Place in its chunk, from 0.
  size_t offset() const;
  Record* record() const;
  Record& ensureRecord();
  // The bare cell of newGid in this tile's place; its record, if any, is gone.
  void resetTo(uint32_t newGid);
  void setGridPosition(GridPosition cell);
  const Element& readable() const;
  uint32_t gid_;
};

namespace detail {
// A block of a layer's cells, at an address that is a multiple of its size,
// so a tile finds the block's head from its own address.
struct CellChunk {
  static constexpr size_t kBytes = size_t{1} << 16;
  static constexpr size_t kCells = 15872;
  TileLayer* layer;
  size_t first;  // index of cells[0], from 1
  // One entry a cell once any cell here has a record; null before.
  Tile::Record** records;
  uint64_t listed[kCells / 64];  // a bit a cell
  Tile cells[kCells];
};
}  // namespace detail

inline detail::CellChunk& Tile::chunk() const {
  return *reinterpret_cast<detail::CellChunk*>(reinterpret_cast<uintptr_t>(this) & ~(detail::CellChunk::kBytes - 1));
}
inline size_t Tile::offset() const { return static_cast<size_t>(this - chunk().cells); }
inline Tile::Record* Tile::record() const {
  const detail::CellChunk& c = chunk();
  return c.records ? c.records[offset()] : nullptr;
}
inline uint32_t Tile::gid() const { return gid_; }
inline int Tile::index() const { return static_cast<int>(chunk().first + offset()); }
inline TileLayer* Tile::layer() const { return chunk().layer; }
inline bool Tile::isListed() const {
  size_t k = offset();
  return (chunk().listed[k / 64] >> (k % 64) & 1) != 0;
}

// The cells of a tile layer, in data order: tiles[i] has index i + 1. They
// lie in blocks (chunks) that hold the layer's address, the cells' listing
// bits and, once made, their records; a layer of bare cells is torn down
// without a walk over its cells. Tile pointers stay valid until the cells
// are cleared or cut to fit (which the loader does, if at all, before any
// tile is handed out).
class TileCells {
 public:
  template <bool Const>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Tile;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const Tile*, Tile*>;
    using reference = std::conditional_t<Const, const Tile&, Tile&>;
    Iterator() = default;
    Iterator(detail::CellChunk* const* chunk, size_t at) : chunk_(chunk), at_(at) {}
    reference operator*() const { return (*chunk_)->cells[at_]; }
    pointer operator->() const { return &**this; }
    Iterator& operator++() {
      if (++at_ == detail::CellChunk::kCells) {
        ++chunk_;
        at_ = 0;
      }
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const Iterator& o) const { return chunk_ == o.chunk_ && at_ == o.at_; }

   private:
    detail::CellChunk* const* chunk_ = nullptr;
    size_t at_ = 0;
  };

  explicit TileCells(TileLayer& layer) : layer_(&layer) {}
  TileCells(const TileCells&) = delete;
  TileCells& operator=(const TileCells&) = delete;
  ~TileCells() { clear(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return chunks_.size() * detail::CellChunk::kCells; }
  Tile& operator[](size_t i) { return at(i); }
  const Tile& operator[](size_t i) const { return at(i); }
  Iterator<false> begin() { return {chunks_.data(), 0}; }
  Iterator<false> end() { return endAt(); }
  Iterator<true> begin() const { return {chunks_.data(), 0}; }
  Iterator<true> end() const { return endAt(); }

  // Room for n cells in all (at most Tile::kMaxCells).
  void reserve(size_t n);
  // Bare cells of gids appended, listed when the gid is above 0.
  void append(std::span<const uint32_t> gids);
  // One bare cell appended; null when the layer is full.
  Tile* append(uint32_t gid, bool listed);
  // Every tile and record gone, the storage freed.
  void clear();
  // The storage cut to the cells held (tiles move).
  void shrinkToFit();

 private:
  Tile& at(size_t i) const {
    return chunks_[i / detail::CellChunk::kCells]->cells[i % detail::CellChunk::kCells];
  }
  template <bool Const>
  Iterator<Const> endAtImpl() const {
    return {chunks_.data() + size_ / detail::CellChunk::kCells, size_ % detail::CellChunk::kCells};
  }
  Iterator<true> endAt() const { return endAtImpl<true>(); }
  Iterator<false> endAt() { return endAtImpl<false>(); }
  // Room for count more chunks, in one allocation.
  void addChunks(size_t count);
  // The chunk cell at (from 0) goes in; its head is set when at starts it.
  detail::CellChunk& chunkFor(size_t at);
  size_t chunksInUse() const;
  static uint64_t nonZero(const uint32_t* gids, size_t n);
  static void writeCells(detail::CellChunk& c, size_t k, const uint32_t* gids, size_t n);

  TileLayer* layer_;
  // In order: those in use (the last may be partly used), then room not yet
  // used, whose heads are not set.
  std::vector<detail::CellChunk*> chunks_;
  std::vector<void*> blocks_;               // the allocations holding the chunks
  size_t size_ = 0;
};

}  // namespace tilemap
