#pragma once
// Rules the loader's display code shares: boolean readings of texts, the
// fill colour, copying properties onto display objects, the move and drag
// rules and the grid conversions.

#include "platform/codec/Value.h"
#include "platform/display/Display.h"

#include <optional>
#include <string>

namespace tilemap {

using platform::Value;

// "true"/"false" in any case give the boolean; anything else (JSON booleans
// included) gives nothing.
std::optional<bool> strictBool(const Value& v);
// As strict for such texts; any other value passes unchanged.
Value lenientBool(const Value& v);

// fillColor: a list of 1 to 4 numbers (grey; grey, alpha; r, g, b; r, g, b,
// alpha) or one number (grey), each 0 to 255. Anything else does nothing.
void applyFillColor(platform::DisplayObject& object, const Value& fillColor);

// Sets a field on a display object: x, y, width, height, rotation, alpha,
// xScale, yScale, isVisible and name reach the object itself; every field
// is also recorded in sideFields (which keeps what the object has no member for).
void copyField(platform::DisplayObject& object, const std::string& name, const Value& value, Value& sideFields);

// The object's drawn size (images, sprites, shapes), or 0.
double displayWidth(const platform::DisplayObject& object);
double displayHeight(const platform::DisplayObject& object);

// Move rule: x becomes floor(x - dx), y floor(y + dy).
void moveByRule(platform::DisplayObject& object, double dx, double dy);
// Drag rule: "began" remembers the touch's offset from the object; "moved"
// puts the object at the touch minus the offset (taken from this event when
// none is remembered); other phases change nothing.
void dragByRule(platform::DisplayObject& object, const platform::TouchEvent& event,
                std::optional<platform::Point>& offset);

// Isometric conversion of an object position (map header height in cells,
// tile width and height).
platform::Point isometricPosition(platform::Point p, double mapHeightCells, double tileWidth, double tileHeight);

}  // namespace tilemap
