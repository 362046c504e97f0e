#pragma once
// One cell of a tile layer: its gid, and once its display is made, its tile
// set, grid position, sprite and the per-tile properties of its gid.

#include "tilemap/Element.h"

#include "platform/display/Display.h"

#include <functional>
#include <memory>
#include <optional>

namespace tilemap {

class TileLayer;
class TileSet;

class Tile : public Element {
 public:
  // A bare cell: layer, gid (with the editor's flip bits) and 1-based index.
  Tile(TileLayer& layer, double gid, int index);
  Tile(Tile&&) = default;
  Tile& operator=(Tile&&) = default;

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

  TileLayer* layer = nullptr;
  double gid = 0;  // without the flip bits once created; 0 for an empty cell
  int index = 0;   // position in the layer's tiles, from 1

  // Made by create(); nothing (or defaults) for a bare cell.
  TileSet* tileSet() const { return state_ ? state_->tileSet : nullptr; }
  bool isFlipped() const { return state_ && state_->isFlipped; }
  int row() const { return state_ ? state_->row : 0; }
  int column() const { return state_ ? state_->column : 0; }
  const std::shared_ptr<platform::DisplayObject>& sprite() const;
  // Fields copied onto the sprite that the display object has no member for
  // (noPanIfMoving, onPreviewOnly, HasBody as decoded, xOrigin ...).
  const Value& spriteFields() const;
  Value& spriteFields();

 private:
  struct State {
    TileSet* tileSet = nullptr;
    bool isFlipped = false;
    int row = 0, column = 0;
    std::shared_ptr<platform::DisplayObject> sprite;
    Value spriteFields = Value::object();
    std::optional<platform::Point> dragOffset;  // remembered between "began" and "moved"
  };
  State& state();
  // Created on first need, so the bare cells of a large layer stay small.
  std::unique_ptr<State> state_;
  friend class TileLayer;
};

}  // namespace tilemap
