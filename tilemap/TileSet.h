#pragma once
// A run of global tile ids from `firstgid`: one picture cut into equal tiles
// numbered row by row, with optional properties per tile.

#include "tilemap/Element.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ImageSheet;
class XmlNode;
}  // namespace platform

namespace tilemap {

class Map;

struct MaskColour {
  int r = 0, g = 0, b = 0;
};

class TileSet : public Element {
 public:
  explicit TileSet(Map& map);

  // Reads a `tileset` element (or an external tile-set file's root). firstgid
  // and rootDir come from the referring element when it is an external file.
  // Answers nothing when the element gives no tile set (no numeric firstgid,
  // a missing or refused external file).
  static std::unique_ptr<TileSet> read(Map& map, platform::XmlNode el, std::optional<double> firstgid = {},
                                       std::optional<std::string> rootDir = {}, int nesting = 0);

  // The per-tile properties of gid in file order, or an empty list.
  const std::vector<std::shared_ptr<Property>>& getPropertiesForTile(double gid) const;
  // Drops the image sheet.
  void destroy();

  // The sheet of tileCount frames, made on first use; null without a usable
  // picture (refused name, zero or huge sizes).
  std::shared_ptr<platform::ImageSheet> imageSheet();
  // The frame size in pixels (the tile set's tilewidth and tileheight).
  double tileWidth() const;
  double tileHeight() const;

  Map* map = nullptr;
  double firstgid = 0;
  std::map<double, std::vector<std::shared_ptr<Property>>> tileProperties;
  std::string baseDir;       // where the picture or external file is read from
  std::string rootDir;       // the folder put before the source
  double tileCount = 0;      // (image w / tile w) x (image h / tile h), as computed
  std::string imagePath;     // the resolved picture; empty when refused
  std::optional<MaskColour> maskColour;

 private:
  std::shared_ptr<platform::ImageSheet> sheet_;
  bool sheetTried_ = false;
};

}  // namespace tilemap
