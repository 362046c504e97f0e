// Each world's own look, in one style: the scenery of its pages, its island on
// the world map and its tiles. A look is named by the manifest's "look" field:
// "grassy", "licorice", "snowy", "caverns" or "lab" (anything else: grassy).
#pragma once

#include "tools/assetgen/Canvas.h"

#include <string>

namespace glorp::assets {

// The world's ground colour, sky colours and accent.
struct WorldPalette {
  Color skyTop, skyBottom, ground, surface, accent;
};
WorldPalette paletteOf(const std::string& look);

// A landscape filling the box: sky, far shapes (hills, trees, peaks, cave
// walls, lab panels) and a foreground strip along the bottom.
void drawScenery(Canvas& c, const std::string& look, double x, double y, double w, double h);

// The world's island for the map, centred at (cx, cy), r across half its
// width; a closed world is drawn grey and dim.
void drawIsland(Canvas& c, const std::string& look, double cx, double cy, double r, bool open);

// Tile `id` of the shared 8-column layout (see the tile-set files) in the
// world's look, in the cell at (x, y) of size t x t.
void drawWorldTile(Canvas& c, const std::string& look, int id, double x, double y, double t);

}  // namespace glorp::assets
