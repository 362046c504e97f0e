#pragma once
// Generated level files for the level caps (the caps test and the level-caps
// benchmark share them): a playable map with two creatures and a cake, and
// objects piled on one point.

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>

#include "level/build/LevelCaps.h"

namespace glorp::test::caps {

// The pile: every object below is centred on it.
inline constexpr int kPileX = 640, kPileY = 400;
// The creatures' starts and the cake, in every map.
inline constexpr size_t kFixedObjects = 3;

// A playable map of cols x rows 64-px cells: two creatures and a cake, then
// `objects` and `layers`.
inline std::string levelXml(const std::string& objects, int cols = 30, int rows = 12, const std::string& layers = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.2\" orientation=\"orthogonal\" width=\"" +
         std::to_string(cols) + "\" height=\"" + std::to_string(rows) +
         "\" tilewidth=\"64\" tileheight=\"64\"><properties><property name=\"twoStarScore\" value=\"100\"/>"
         "<property name=\"threeStarScore\" value=\"200\"/><property name=\"glorp1\" value=\"OLLY\"/>"
         "<property name=\"glorp2\" value=\"OLLY\"/><property name=\"cakeSprite\" value=\"cake_pink\"/></properties>"
         "<tileset firstgid=\"1\" source=\"grassy_fields.tsx\"/>" +
         layers +
         "<objectgroup name=\"Physics\"><object name=\"Player1\" type=\"PlayerStart\" x=\"200\" y=\"600\"/>"
         "<object name=\"Player2\" type=\"PlayerStart\" x=\"120\" y=\"600\"/>"
         "<object type=\"Cake\" x=\"800\" y=\"560\"/>" +
         objects + "</objectgroup></map>\n";
}

inline std::string repeat(size_t n, const std::function<std::string(size_t)>& one) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += one(i);
  return out;
}

inline std::string coinAt(int x, int y) {
  return "<object type=\"Coin\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>";
}
inline std::string coin(size_t) { return coinAt(kPileX, kPileY); }

// The caps level (levelAtTheCaps, below) is at every cap at once. The
// Physics layer is full: 66 cords (198 joints), their crate and the most
// crates a level may move (a cord or a crate is one moving shape), with the
// coins making up the objects.
inline constexpr size_t kCapsCords = 66;
inline constexpr size_t kCapsCrates = level::kLevelCaps.dynamicShapes - kCapsCords - 1;
inline constexpr size_t kCapsCoins =
    level::kLevelCaps.physicsObjects - kFixedObjects - 2 * kCapsCords - 2 - kCapsCrates - 1;
// It is this many 64-px cells wide. Right of the pile, crates and then coins
// are spread in rows of this many, 160 px apart: the crates' rows at the top
// of the map, 60 px apart, the coins' below them, the ground below the coins.
inline constexpr int kCapsCols = 200;
inline constexpr int kSpreadPerRow = (64 * kCapsCols - 1280) / 160;
inline constexpr int spreadRowsOf(size_t n) { return static_cast<int>((n + kSpreadPerRow - 1) / kSpreadPerRow); }
inline constexpr int kSpreadCoinsTop = 40 + 60 * spreadRowsOf(kCapsCrates) + 160;
// Coins in rows, 160 px apart: neither they nor their magnets overlap
// anything.
inline std::string spreadCoin(size_t i) {
  const int n = static_cast<int>(i);
  return coinAt(1280 + 160 * (n % kSpreadPerRow), kSpreadCoinsTop + 160 * (n / kSpreadPerRow));
}
// A crate, by default a moving one of 80 x 40.
inline std::string blockAt(int x, int y, int width = 80, int height = 40, bool fixed = false) {
  return "<object type=\"Block\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\"><properties><property name=\"spriteFile\" value=\"crate\"/>" +
         (fixed ? "<property name=\"static\" value=\"\"/>" : "") + "</properties></object>";
}
inline std::string block(size_t) { return blockAt(kPileX - 40, kPileY - 20); }
// Crates in rows above the coins, 160 px apart, the rows 60 px apart.
inline std::string spreadBlock(size_t i) {
  const int n = static_cast<int>(i);
  return blockAt(1280 + 160 * (n % kSpreadPerRow), 40 + 60 * (n / kSpreadPerRow));
}
// An outline body at x, y; the points ("x,y x,y ...") are from there.
inline std::string outlineAt(int x, int y, const std::string& points, const char* bodyType = "static") {
  return "<object type=\"Body\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\"><properties><property name=\"bodyType\" value=\"" + bodyType + "\"/></properties><polygon points=\"" +
         points + "\"/></object>";
}
// A moving L of 40 x 40 px on the pile: an outline the build cuts into four
// triangles.
inline std::string movingL(size_t) { return outlineAt(kPileX, kPileY, "0,0 40,0 40,20 20,20 20,40 0,40", "dynamic"); }
// A static outline body of n points around the pile.
inline std::string outline(size_t n) {
  std::string points;
  for (size_t i = 0; i < n; ++i) {
    const double a = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(n);
    points += (i ? " " : "") + std::to_string(40 * std::cos(a)) + "," + std::to_string(40 * std::sin(a));
  }
  return outlineAt(kPileX, kPileY, points);
}
// n cords from a static bar above the pile down to a crate on it, each with
// its two ends on the same two blocks: a cord is a dynamic body and three
// joints.
inline std::string cords(size_t n) {
  std::string out =
      "<object type=\"Block\" x=\"540\" y=\"280\" width=\"200\" height=\"40\"><properties><property name=\"spriteFile\" "
      "value=\"crate\"/><property name=\"static\" value=\"\"/></properties></object>"
      "<object type=\"Block\" x=\"610\" y=\"370\" width=\"60\" height=\"60\"><properties><property "
      "name=\"spriteFile\" value=\"crate\"/></properties></object>";
  for (size_t i = 0; i < n; ++i) {
    const std::string name = "rope" + std::to_string(i);
    for (const char* y : {"300", "400"})
      out += "<object type=\"Cord\" x=\"640\" y=\"" + std::string(y) +
             "\"><point/><properties><property name=\"cordName\" value=\"" + name + "\"/></properties></object>";
  }
  return out;
}
// A layer of cols x rows cells whose last `solid` cells are each a tile with
// a body (all of them when solid is negative).
inline std::string groundLayer(int cols, int rows, int solid = -1) {
  const int cells = cols * rows;
  const int first = solid < 0 ? 0 : cells - solid;
  std::string csv;
  for (int i = 0; i < cells; ++i) csv += std::string(i ? "," : "") + (i >= first ? "1" : "0");
  return "<layer name=\"Ground\" width=\"" + std::to_string(cols) + "\" height=\"" + std::to_string(rows) +
         "\"><data encoding=\"csv\">" + csv + "</data></layer>";
}

// The first row of spaced ground tiles, a row below the caps level's last
// row of coins.
inline constexpr int kFirstGroundRow = (kSpreadCoinsTop + 160 * spreadRowsOf(kCapsCoins)) / 64 + 1;
// A layer of cols x rows cells with `solid` tiles with a body from row
// `firstRow` on, in every other cell of every other row, so that no two of
// them overlap; the rows the tiles need.
inline int spacedRows(int cols, int solid) { return 2 * ((solid + cols / 2 - 1) / (cols / 2)); }
inline std::string spacedGroundLayer(int cols, int rows, int firstRow, int solid) {
  std::string csv;
  int left = solid;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const bool tile = left > 0 && r >= firstRow && (r - firstRow) % 2 == 0 && c % 2 == 0;
      left -= tile;
      csv += std::string(r || c ? "," : "") + (tile ? "1" : "0");
    }
  return "<layer name=\"Ground\" width=\"" + std::to_string(cols) + "\" height=\"" + std::to_string(rows) +
         "\"><data encoding=\"csv\">" + csv + "</data></layer>";
}

// A level at every cap at once: the cords, their crate and `piledCrates`
// crates piled on one point with an outline of the most points, the other
// crates and the coins spread out; so the cords and crates are the most
// moving shapes a level may have, and the pile holds the most overlapping
// pairs. Ground tiles below, none touching another, bring the bodies up to
// the cap.
// The crates the pile takes before its pairs pass their cap.
inline constexpr size_t kCapsPiledCrates = 60;
inline std::string levelAtTheCaps(size_t piledCrates = kCapsPiledCrates) {
  const level::LevelCaps& cap = level::kLevelCaps;
  const std::string objects = cords(kCapsCords) + repeat(piledCrates, block) + outline(cap.outlineVertices) +
                              repeat(kCapsCrates - piledCrates, spreadBlock) + repeat(kCapsCoins, spreadCoin);
  // The bodies the objects make: a crate one, a coin two (the coin and its
  // magnet), and 71 for the rest (the level's own, the cords and their
  // blocks, the outline).
  const size_t objectBodies = 71 + kCapsCrates + 2 * kCapsCoins;
  const int solid = static_cast<int>(cap.bodies - objectBodies);
  const int rows = kFirstGroundRow + spacedRows(kCapsCols, solid);
  return levelXml(objects, kCapsCols, rows, spacedGroundLayer(kCapsCols, rows, kFirstGroundRow, solid));
}

// A level whose crates start apart and end in one heap: `crates` moving
// crates of width x height (at most 80 wide), in rows 100 px apart over a
// funnel 3 840 px wide, which drops them into a pit 1 920 px wide and 2 000
// deep. Nothing overlaps at the start, so the start's checks see no pile; the
// heap forms a few seconds in. Thin crates (sticks) lie across many others
// there.
inline std::string levelWithAHeap(size_t crates, int width = 80, int height = 40) {
  constexpr int kLeft = 1280, kPerRow = 38, kWide = 3840, kSlope = 960, kPitDepth = 2000;
  const int pitch = height + 20;
  std::string objects = repeat(crates, [&](size_t i) {
    const int n = static_cast<int>(i);
    return blockAt(kLeft + 100 * (n % kPerRow), 40 + pitch * (n / kPerRow), width, height);
  });
  const int top = 40 + pitch * static_cast<int>((crates + kPerRow - 1) / kPerRow) + 100;
  const int pitTop = top + kSlope, floor = pitTop + kPitDepth;
  // The funnel's two sides, 40 px thick, at 45 degrees.
  const std::string slope = std::to_string(kSlope);
  objects += outlineAt(kLeft, top, "0,0 " + slope + "," + slope + " " + slope + "," + std::to_string(kSlope + 40) + " 0,40");
  objects += outlineAt(kLeft + kWide, top,
                       "0,0 -" + slope + "," + slope + " -" + slope + "," + std::to_string(kSlope + 40) + " 0,40");
  // The pit's walls and floor, thick enough that no falling crate passes
  // through them in one step.
  constexpr int kThick = 320;
  objects += blockAt(kLeft + kSlope - kThick, pitTop + 40, kThick, kPitDepth - 40, true);
  objects += blockAt(kLeft + kWide - kSlope, pitTop + 40, kThick, kPitDepth - 40, true);
  objects += blockAt(kLeft + kSlope - kThick, floor, kWide - 2 * kSlope + 2 * kThick, kThick, true);
  return levelXml(objects, (kLeft + kWide + 640) / 64, (floor + kThick + 200) / 64);
}

}  // namespace glorp::test::caps
