#pragma once
// The reader of sprite-sheet frame files ("sprites/<name>.xml"): the root
// element's children are the frames in play order, each collapsed into a
// record of text values, which become the frame rectangles of an image sheet.
// Pure functions: no files, no display.

#include "platform/codec/Value.h"
#include "platform/codec/XmlElement.h"
#include "platform/display/Sprite.h"

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// An element as a plain record: each child element becomes a field named after
// it, holding the child's text when it has any, else the child collapsed in
// turn (a nested record). Of two children with one name the later one wins.
// Attributes are not part of the record.
platform::Value collapseXMLTable(const platform::XmlElement& element);

// The frame descriptions of a frame file's text: every child element of the
// root, collapsed, in document order. Nothing when the text is not XML.
std::optional<std::vector<platform::Value>> readFrameDescriptions(std::string_view xmlText);

// The sheet frame a description gives: x, y, width, height (the rectangle in
// the picture, px; required, width and height above 0), sourceWidth and
// sourceHeight (the untrimmed size; default the rectangle's), offsetX and
// offsetY (the rectangle's place in the untrimmed frame; default 0). Values
// are numbers written as text. Nothing when a required value is missing or a
// value is not a finite number.
std::optional<platform::SheetFrame> sheetFrameFromDescription(const platform::Value& description);

// Why a frame file's text gives no frames.
enum class FrameFileFault { NotXml, NoFrames, BadFrame };

// The sheet frames of a frame file's text, in document order, or the fault
// (with `badFrame` the 1-based number of the first unusable frame).
struct SheetFrames {
  std::vector<platform::SheetFrame> frames;
  std::optional<FrameFileFault> fault;
  size_t badFrame = 0;
};
SheetFrames readSheetFrames(std::string_view xmlText);

}  // namespace platform
