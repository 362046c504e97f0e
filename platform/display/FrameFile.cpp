/*
 * Turns sprite-sheet XML into frame rectangles. readSheetFrames asks readFrameDescriptions for one
 * record per child of the root, then hands each record to sheetFrameFromDescription, which reads
 * its fields through numberIn. The functions share no state and pass failure back as an empty
 * optional until readSheetFrames turns it into a fault. One unusable frame discards the whole
 * sheet, so a caller gets either every frame or none.
 */
#include "platform/display/FrameFile.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace platform {

Value collapseXMLTable(const platform::XmlElement& element) {
  Value record = Value::object();
  for (const auto& child : element.children) {
    if (!child.text.empty()) {
      record[child.name] = child.text;
    } else {
      record[child.name] = collapseXMLTable(child);
    }
  }
  return record;
}

std::optional<std::vector<Value>> readFrameDescriptions(std::string_view xmlText) {
  auto root = platform::XmlElement::parse(xmlText);
  if (!root) return std::nullopt;
  std::vector<Value> frames;
  frames.reserve(root->children.size());
  for (const auto& frame : root->children) frames.push_back(collapseXMLTable(frame));
  return frames;
}

namespace {

// A number written as text (blanks around it allowed), or a number value.
std::optional<double> numberIn(const Value& description, std::string_view key) {
  const Value* v = platform::find(description, key);
  if (!v) return std::nullopt;
  if (auto n = platform::asNumber(*v)) return std::isfinite(*n) ? n : std::nullopt;
  auto text = platform::asText(*v);
  if (!text) return std::nullopt;
  std::string_view s = *text;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // from_chars takes a minus sign but no plus, so "+5" needs its sign dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double out = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be one number, so "12px" fails because parsing stops before the end. The
  // finite test also turns away "inf" and "nan", which from_chars accepts.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(out)) return std::nullopt;
  return out;
}

}  // namespace

std::optional<platform::SheetFrame> sheetFrameFromDescription(const Value& description) {
  auto x = numberIn(description, "x");
  auto y = numberIn(description, "y");
  auto w = numberIn(description, "width");
  auto h = numberIn(description, "height");
  if (!x || !y || !w || !h || *w <= 0 || *h <= 0) return std::nullopt;
  platform::SheetFrame frame;
  frame.source = {*x, *y, *x + *w, *y + *h};
  frame.width = *w;
  frame.height = *h;
  for (auto [key, out] : {std::pair{"sourceWidth", &frame.width}, std::pair{"sourceHeight", &frame.height},
                          std::pair{"offsetX", &frame.offset.x}, std::pair{"offsetY", &frame.offset.y}}) {
    // An absent key keeps its default, but a present and unreadable one fails the frame.
    if (!platform::find(description, key)) continue;
    auto n = numberIn(description, key);
    if (!n) return std::nullopt;
    *out = *n;
  }
  // Checked again because sourceWidth or sourceHeight may have replaced the defaults with zero or
  // less.
  if (frame.width <= 0 || frame.height <= 0) return std::nullopt;
  return frame;
}

SheetFrames readSheetFrames(std::string_view xmlText) {
  SheetFrames out;
  auto descriptions = readFrameDescriptions(xmlText);
  if (!descriptions) {
    out.fault = FrameFileFault::NotXml;
    return out;
  }
  if (descriptions->empty()) {
    out.fault = FrameFileFault::NoFrames;
    return out;
  }
  out.frames.reserve(descriptions->size());
  for (const auto& d : *descriptions) {
    auto frame = sheetFrameFromDescription(d);
    if (!frame) {
      // Taken before the clear: with two good frames already stored, the bad one is number 3.
      out.badFrame = out.frames.size() + 1;
      out.frames.clear();
      out.fault = FrameFileFault::BadFrame;
      return out;
    }
    out.frames.push_back(*frame);
  }
  return out;
}

}  // namespace platform
