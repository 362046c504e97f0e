/*
 * Applies loosely typed property values to display objects. Fill colours and numeric fields that
 * do not read as numbers leave the object as it was. Members that differ by kind are reached by
 * switching on kind() and casting, so each static_cast relies on kind() telling the object's real
 * class. No state is kept here: the drag offset belongs to the caller, who passes the same one for
 * every event of a drag.
 */
#include "tilemap/DisplayRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tilemap {

std::optional<bool> strictBool(const Value& v) {
  auto text = platform::asText(v);
  // Only lengths 4 and 5 can match, so longer texts are turned away before they are copied.
  if (!text || (text->size() != 4 && text->size() != 5)) return std::nullopt;
  std::string lower = *text;
  // tolower is undefined for negative values, which a plain char can hold, hence the cast.
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "true") return true;
  if (lower == "false") return false;
  return std::nullopt;
}

Value lenientBool(const Value& v) {
  // This tests whether there is a reading, not what it is: "False" enters the branch and comes
  // back as boolean false, not as text.
  if (auto b = strictBool(v)) return Value(*b);
  return v;
}

namespace {

// Maps 0..255 to 0..1, clamping first: 51 gives 0.2, 300 gives 1 and -5 gives 0.
double channel(const Value& v) { return std::clamp(platform::asNumber(v).value_or(0), 0.0, 255.0) / 255.0; }

void setTint(platform::DisplayObject& object, platform::Color c) {
  using platform::ObjectKind;
  switch (object.kind()) {
    case ObjectKind::Image: static_cast<platform::ImageObject&>(object).tint = c; break;
    case ObjectKind::Sprite: static_cast<platform::SpriteObject&>(object).tint = c; break;
    case ObjectKind::Rect: static_cast<platform::RectShape&>(object).style.fill = c; break;
    case ObjectKind::Circle: static_cast<platform::CircleShape&>(object).style.fill = c; break;
    case ObjectKind::Line: static_cast<platform::LineShape&>(object).color = c; break;
    case ObjectKind::Text: static_cast<platform::TextObject&>(object).color = c; break;
    // A group has no colour of its own, and its children are not visited.
    case ObjectKind::Group: break;
  }
}

// A dimension without a value keeps its present size, which lets copyField set width and height
// one at a time. Circles, lines, texts and groups are left alone.
void setSize(platform::DisplayObject& object, std::optional<double> w, std::optional<double> h) {
  using platform::ObjectKind;
  auto apply = [&](double& tw, double& th) {
    if (w) tw = *w;
    if (h) th = *h;
  };
  switch (object.kind()) {
    case ObjectKind::Image: {
      auto& o = static_cast<platform::ImageObject&>(object);
      apply(o.width, o.height);
      break;
    }
    case ObjectKind::Sprite: {
      auto& o = static_cast<platform::SpriteObject&>(object);
      apply(o.width, o.height);
      break;
    }
    case ObjectKind::Rect: {
      auto& o = static_cast<platform::RectShape&>(object);
      apply(o.width, o.height);
      break;
    }
    default: break;
  }
}

}  // namespace

void applyFillColor(platform::DisplayObject& object, const Value& fill) {
  if (fill.is_number()) {
    double g = channel(fill);
    setTint(object, {g, g, g, 1});
    return;
  }
  if (!fill.is_array() || fill.empty() || fill.size() > 4) return;
  // The whole list is checked before any colour is set, so one text among the numbers leaves the
  // old colour in place.
  for (const auto& v : fill)
    if (!v.is_number()) return;
  switch (fill.size()) {
    case 1: setTint(object, {channel(fill[0]), channel(fill[0]), channel(fill[0]), 1}); break;
    // Grey with alpha: [255, 127.5] gives white at alpha 0.5.
    case 2: setTint(object, {channel(fill[0]), channel(fill[0]), channel(fill[0]), channel(fill[1])}); break;
    case 3: setTint(object, {channel(fill[0]), channel(fill[1]), channel(fill[2]), 1}); break;
    default: setTint(object, {channel(fill[0]), channel(fill[1]), channel(fill[2]), channel(fill[3])}); break;
  }
}

void copyField(platform::DisplayObject& object, const std::string& name, const Value& value, Value& sideFields) {
  // Recorded before any check, so a value the object cannot use is still kept here.
  sideFields[name] = value;
  auto n = platform::asNumber(value);
  // A numeric name whose value is no number matches no branch and falls out at the end. isVisible
  // needs a real boolean; a text such as "false" has to go through lenientBool first.
  if (name == "x" && n) object.setX(*n);
  else if (name == "y" && n) object.setY(*n);
  else if (name == "width" && n) setSize(object, n, std::nullopt);
  else if (name == "height" && n) setSize(object, std::nullopt, n);
  else if (name == "rotation" && n) object.setRotation(*n);
  else if (name == "alpha" && n) object.setAlpha(*n);
  else if (name == "xScale" && n) object.setXScale(*n);
  else if (name == "yScale" && n) object.setYScale(*n);
  else if (name == "isVisible" && value.is_boolean()) object.setVisible(value.get<bool>());
  else if (name == "name") object.name = platform::toDisplayText(value);
}

// Scale is not read for the kinds with their own size members; a circle of radius 8 gives 16.
// Lines, texts and groups are measured by their local bounds.
double displayWidth(const platform::DisplayObject& object) {
  using platform::ObjectKind;
  switch (object.kind()) {
    case ObjectKind::Image: return static_cast<const platform::ImageObject&>(object).width;
    case ObjectKind::Sprite: return static_cast<const platform::SpriteObject&>(object).width;
    case ObjectKind::Rect: return static_cast<const platform::RectShape&>(object).width;
    case ObjectKind::Circle: return 2 * static_cast<const platform::CircleShape&>(object).radius;
    default: return object.localBounds().width();
  }
}

double displayHeight(const platform::DisplayObject& object) {
  using platform::ObjectKind;
  switch (object.kind()) {
    case ObjectKind::Image: return static_cast<const platform::ImageObject&>(object).height;
    case ObjectKind::Sprite: return static_cast<const platform::SpriteObject&>(object).height;
    case ObjectKind::Rect: return static_cast<const platform::RectShape&>(object).height;
    case ObjectKind::Circle: return 2 * static_cast<const platform::CircleShape&>(object).radius;
    default: return object.localBounds().height();
  }
}

void moveByRule(platform::DisplayObject& object, double dx, double dy) {
  // floor rounds towards minus infinity, so fractions act differently on the axes: from (10, 10),
  // a dx and dy of 0.25 give 9.75 and 10.25, hence (9, 10).
  object.setPosition(std::floor(object.x() - dx), std::floor(object.y() + dy));
}

void dragByRule(platform::DisplayObject& object, const platform::TouchEvent& event,
                std::optional<platform::Point>& offset) {
  if (event.phase == platform::TouchPhase::Began) {
    // With the object at x 100 and the touch at 130 the offset is 30; a move to 150 then puts the
    // object at 120, so it does not jump to the finger.
    offset = platform::Point{event.x - object.x(), event.y - object.y()};
  } else if (event.phase == platform::TouchPhase::Moved) {
    // Without a remembered offset the first move leaves the object where it is, and later moves
    // follow from there.
    if (!offset) offset = platform::Point{event.x - object.x(), event.y - object.y()};
    object.setPosition(event.x - offset->x, event.y - offset->y);
  }
}

platform::Point isometricPosition(platform::Point p, double mapHeightCells, double tileWidth, double tileHeight) {
  constexpr double kViewW = platform::Stage::kContentWidth, kViewH = platform::Stage::kContentHeight;
  // The x formula divides by the tile height.
  if (tileHeight == 0) return p;
  // For p (64, 32), 10 cells and 64 by 32 tiles, the first term is (1 + 10 - 1) * 64 / 2 = 320,
  // from which the longer view side less 32 is taken; y is 48 + 64 = 112.
  double x = ((p.x - p.y) / tileHeight + mapHeightCells - 1) * tileWidth / 2 - (std::max(kViewH, kViewW) - tileHeight);
  double y = (p.x + p.y) / 2 + tileWidth;
  return {x, y};
}

}  // namespace tilemap
