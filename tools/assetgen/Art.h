// Placeholder art for every "art" style of the manifest: pictures (Art.cpp)
// and sprite-sheet frames (SheetArt.cpp). The drawing reads only the expanded
// manifest entry, so the same entry always gives the same pixels.
#pragma once

#include "tools/assetgen/Canvas.h"

#include <nlohmann/json.hpp>

#include <string>

namespace glorp::assets {

// Draws an image asset of w x h pixels onto a cleared canvas of that size.
void drawImage(Canvas& c, const nlohmann::json& desc, int w, int h);

// Draws frame `index` (0-based, of `count`) in local space 0..fw x 0..fh;
// the caller has translated and clipped the canvas to the frame's cell.
void drawFrame(Canvas& c, const nlohmann::json& desc, int index, int count, int fw, int fh);

// Small helpers shared by both.
std::string descText(const nlohmann::json& desc, const char* key, const std::string& fallback = "");
Color descColor(const nlohmann::json& desc, const char* key, Color fallback = {200, 200, 200, 255});
double descNumber(const nlohmann::json& desc, const char* key, double fallback);
bool descFlag(const nlohmann::json& desc, const char* key);
// A named symbol (arrows, pause, replay, music, sound, lock, star, map, creature) centred at (cx, cy).
void drawSymbol(Canvas& c, const std::string& name, double cx, double cy, double r, Color color);
// Text with a dark outline so it reads on any background.
void outlinedText(Canvas& c, const std::string& s, double x, double y, double w, double h, double size, Color color);
// A stable number from a name, for variations that must not change between runs.
unsigned stableHash(const std::string& s);

}  // namespace glorp::assets
