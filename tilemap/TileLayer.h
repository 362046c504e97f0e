#pragma once
// A grid of cells, `width` by `height`, read from a `layer` element: every
// cell is a Tile (empty cells included), in data order, row by row from the
// top-left cell. The layer's cells find it through the address their storage
// holds, so a layer stays where it was made.

#include "tilemap/Tile.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {
class XmlNode;
}

namespace tilemap {

class Map;

class TileLayer : public Element {
 public:
  explicit TileLayer(Map& map);
  TileLayer(const TileLayer&) = delete;
  TileLayer& operator=(const TileLayer&) = delete;

  // Reads a `layer` element: attributes, `data` (every encoding) and `properties`.
  static std::unique_ptr<TileLayer> read(Map& map, platform::XmlNode el);

  // Listed tiles (see nonBlankTileIndexes) that have a property of that name,
  // in data order (empty before the display is made and for XML-encoded layers).
  std::vector<Tile*> getTilesWithProperty(std::string_view name);
  // The tile at a grid cell (from 1): from tileGrid, or with searchList the
  // first of `tiles` with that row and column.
  Tile* getTileAt(Tile::GridPosition cell, bool searchList = false);
  // The tile at a map position in pixels: column = ceil(x / tile width), row likewise.
  Tile* getTileAt(platform::Point mapPosition, bool searchList = false);
  // The entry of `tiles` at position n (from 1), or null.
  Tile* tileAtEntry(int n);

  std::shared_ptr<platform::Group> create();
  // Builds the bodies of the non-blank tiles through the physics hook.
  void build();
  // Destroys every non-blank tile and forgets the tiles; removes the group.
  void destroy();

  void show();
  void hide();
  platform::Group* getVisual() const { return group.get(); }
  void swapTiles(Tile* a, Tile* b);
  void swapTilesAtPositions(Tile::GridPosition p, Tile::GridPosition q);
  void removeTileAt(Tile::GridPosition p);
  Tile* setTileAt(double gid, Tile::GridPosition p);
  // A new tile of gid appended to `tiles` and created (nothing when no tile set has gid).
  Tile* createTile(double gid);
  Tile* createAndBuildTile(double gid);
  // createTile, then placed at the cell's centre (grid) or at the map position, plus offset.
  Tile* createTileAt(double gid, Tile::GridPosition cell, platform::Point offset = {});
  Tile* createTileAt(double gid, platform::Point mapPosition);
  Tile* createAndBuildTileAt(double gid, Tile::GridPosition cell, platform::Point offset = {});
  Tile* createAndBuildTileAt(double gid, platform::Point mapPosition);
  platform::DisplayObject* addObject(std::shared_ptr<platform::DisplayObject> object);
  // Places the group at (x, y) times the layer's parallaxFactorX and
  // parallaxFactorY (default 1), floored; direct: at (x, y) as given.
  void setPosition(double x, double y, bool direct = false);
  void move(double dx, double dy);
  void drag(const platform::TouchEvent& event);
  void setRotation(double degrees);
  void rotate(double delta);
  void update() {}

  Map* map = nullptr;
  // One tile per cell; tiles[i] has index i + 1. Tile pointers stay valid
  // until the layer is destroyed.
  TileCells tiles{*this};
  // Positions (from 1) of the listed tiles: the cells whose gid is above 0 in
  // CSV and Base64 data, and tiles added above 0. Each tile knows whether it
  // is listed, so the list is made when asked for.
  std::vector<int> nonBlankTileIndexes() const;
  std::shared_ptr<platform::Group> group;
  double pixelwidth = 0, pixelheight = 0;

  // tileGrid: (column, row) to tile, filled as tiles get their display.
  void enterInGrid(Tile& tile, int column, int row);
  Tile* gridAt(int column, int row) const;

 private:
  static int64_t gridKey(int column, int row) { return (static_cast<int64_t>(column) << 32) ^ static_cast<uint32_t>(row); }
  // Grid cell to list position (from 0).
  std::unordered_map<int64_t, size_t> tileGrid_;
  std::optional<platform::Point> dragOffset_;
  friend class Tile;
};

}  // namespace tilemap
