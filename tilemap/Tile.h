#pragma once
// One cell of a tile layer: its gid and its position in the layer's list, and
// once its display is made, its tile set, grid position, sprite and the
// per-tile properties of its gid.
//
// A layer holds a tile for every cell, empty cells included, so a tile is
// kept to 16 bytes: the gid, the index and one pointer. A bare cell points at
// a link its layer shares among its cells; the tile's own record (properties,
// fields, display) takes that place on its first write or when its display is
// made.

#include "tilemap/Element.h"

#include "platform/display/Display.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tilemap {

class TileLayer;
class TileSet;

namespace detail {
// What a tile's pointer leads to first: its layer, and whether the layer
// lists the tile among its non-blank cells.
struct TileLink {
  TileLayer* layer = nullptr;
  bool listed = false;
  bool ownRecord = false;  // the tile's own record, deleted with the tile
};
}  // namespace detail

class Tile {
 public:
  // A bare cell of layer: gid (with the editor's flip bits), 1-based index,
  // and whether the layer lists it among its non-blank cells.
  // (Defined in TileLayer.h, where the layer's links are known.)
  inline Tile(TileLayer& layer, uint32_t gid, int index, bool listed);
  ~Tile() {
    if (link_->ownRecord) release();
  }
  Tile(const Tile&) = delete;
  Tile& operator=(const Tile&) = delete;
  Tile(Tile&& other) noexcept;
  Tile& operator=(Tile&& other) noexcept;

  // A gid given as a number: a whole number from 0 to 0xFFFFFFFF, else 0
  // (an empty cell).
  static uint32_t gidFrom(double number);

  // Makes the tile's display for list position index (from 1): flip bits,
  // tile set, per-tile properties, sprite, placement, grid entry. An empty
  // cell or a gid of no tile set makes nothing.
  void create(int index);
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

  TileLayer* layer() const { return link_->layer; }
  // Listed among the layer's non-blank cells (CSV and Base64 cells above 0,
  // and tiles added above 0).
  bool isListed() const { return link_->listed; }

  uint32_t gid = 0;  // without the flip bits once created; 0 for an empty cell
  int index = 0;     // position in the layer's tiles, from 1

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
  struct Record;
  Record* record() const;
  Record& ensureRecord();
  void setGridPosition(GridPosition cell);
  const Element& readable() const;
  void release();
  detail::TileLink* link_;
  friend class TileLayer;
};

}  // namespace tilemap
