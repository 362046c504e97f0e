/*
 * Turns one `object` element of the map file into a table of fields, and that table into things on
 * the screen. Reading fills the fields without touching the display; creation works from the
 * fields and inserts into the layer's group, which has to exist by then. An object with a gid gets
 * a tile sprite, another gets an optional image and a debug shape. The fields x and y hold the
 * position that getPosition reports, so moving code writes them as well as shifting the display
 * objects.
 */
#include "tilemap/Object.h"

#include "platform/codec/PngSize.h"
#include "platform/codec/XmlView.h"
#include "platform/system/Paths.h"
#include "platform/system/System.h"
#include "tilemap/DisplayRules.h"
#include "tilemap/Map.h"
#include "tilemap/ReadProperties.h"

#include <cmath>
#include <cstdlib>

namespace tilemap {

namespace {

// "x1,y1 x2,y2 ..." as [x1, y1, x2, y2, ...]; points that are not two numbers are passed over.
Value readPoints(std::string_view text) {
  // "0,0 32,16" gives [0, 0, 32, 16]. A doubled space yields an empty piece without a comma, which
  // is skipped.
  Value out = Value::array();
  size_t start = 0;
  while (start < text.size()) {
    size_t space = text.find(' ', start);
    if (space == std::string_view::npos) space = text.size();
    std::string point(text.substr(start, space - start));
    start = space + 1;
    auto comma = point.find(',');
    if (comma == std::string::npos) continue;
    char* end = nullptr;
    std::string xs = point.substr(0, comma), ys = point.substr(comma + 1);
    double x = std::strtod(xs.c_str(), &end);
    // strtod accepts an empty text, "inf" and "nan", hence the extra tests; a leftover character
    // such as the x in "3x" also drops the point. In "1,2,3" the second part is "2,3", so that
    // point is dropped too.
    if (xs.empty() || *end != '\0' || !std::isfinite(x)) continue;
    double y = std::strtod(ys.c_str(), &end);
    if (ys.empty() || *end != '\0' || !std::isfinite(y)) continue;
    out.push_back(x);
    out.push_back(y);
  }
  return out;
}

// Tells a coordinate list from a `points` value that names other objects; a list too short for one
// point is refused as well.
bool allNumbers(const Value& list) {
  if (!list.is_array() || list.size() < 2) return false;
  for (const auto& v : list)
    if (!v.is_number()) return false;
  return true;
}

// Returned by the const getters while a record is still null, so that reading does not create one.
const Value kNoFields = Value::object();

// The first write turns the null into an empty record; the non-const getters go through here.
Value& recordIn(Value& fields) {
  if (fields.is_null()) fields = Value::object();
  return fields;
}

void styleDebug(platform::FillStyle& style, platform::Color colour) {
  style.fill = {colour.r, colour.g, colour.b, 50 / 255.0};
  style.hasFill = true;
  style.stroke = colour;
  style.strokeWidth = 2;
}

}  // namespace

Object::Object(Map& owner, ObjectLayer& layer)
    : Element(owner.context(), MirrorRule::Fixed), map(&owner), objectLayer(&layer) {}

// Every `properties` child is counted first, then the children are read in file order.
std::unique_ptr<Object> Object::read(Map& map, ObjectLayer& layer, platform::XmlNode el) {
  auto object = std::make_unique<Object>(map, layer);
  // Room for the attributes and properties in one go, so the table grows once.
  size_t properties = 0;
  for (platform::XmlNode child : el.children())
    if (child.name() == "properties")
      for ([[maybe_unused]] platform::XmlNode p : child.children()) ++properties;
  readAttributes(*object, el, properties);
  bool shaped = false;
  for (platform::XmlNode child : el.children()) {
    if (child.name() == "properties") {
      readProperties(*object, child);
    } else if ((child.name() == "polygon" || child.name() == "polyline") && !shaped) {
      // The first polygon or polyline decides the outline; later ones are ignored.
      shaped = true;
      Value points = readPoints(child.attribute("points").value_or(std::string_view()));
      if (child.name() == "polygon") {
        object->isPolygon = true;
        // A polygon is closed by repeating its first point: [0,0, 32,0, 32,32] gains a final 0,0.
        // A polyline stays open. When no point was readable the list is stored empty, which is not
        // null: create then draws no fallback circle for it.
        if (points.size() >= 2) {
          Value first0 = points[0], first1 = points[1];
          points.push_back(first0);
          points.push_back(first1);
        }
      } else {
        object->isPolyline = true;
      }
      object->setField("points", std::move(points));
    }
  }
  return object;
}

// Dereferences the layer's group, so ObjectLayer::create makes the group before it calls this.
void Object::create() {
  auto& group = *objectLayer->group;
  platform::Color colour = objectLayer->layerColour();
  double x = numberField("x").value_or(0), y = numberField("y").value_or(0);

  if (hasProperty("gid")) {
    tileSet = map->getTileSetFromGID(field("gid"));
    auto sheet = tileSet ? tileSet->imageSheet() : nullptr;
    // Frames count from 1: with firstgid 65, gid 70 is frame 6. Without a tile set the frame is 0,
    // which fails the range test below, and the object then has neither sprite nor debug shape.
    double frame = tileSet ? numberField("gid").value_or(0) - tileSet->firstgid + 1 : 0;
    if (sheet && frame >= 1 && frame <= sheet->frameCount()) {
      const platform::SheetFrame* f = sheet->frame(static_cast<int>(frame));
      auto image = platform::ImageObject::create(sheet->path(), f->width, f->height);
      image->source = f->source;
      sprite = image;
      forEachPropertyValue([&](const std::string& name, const Value& value) { copyField(*sprite, name, value, spriteFields()); });
      applyFillColor(*sprite, field("fillColor"));
      group.insertObject(sprite);
      if (map->isOrthogonal()) {
        // A tile object's (x, y) is its bottom-left corner while the sprite is placed by its
        // centre: a 32 x 32 tile at (64, 96) is centred on (80, 80).
        sprite->setPosition(x + displayWidth(*sprite) / 2, y - displayHeight(*sprite) / 2);
      } else {
        auto p = isometricPosition({x, y}, map->headerHeightCells(),
                                   map->tileWidth(), map->tileHeight());
        sprite->setPosition(p.x, p.y);
      }
    }
  } else {
    if (auto image = platform::asText(field("image"))) {
      auto* system = context().system;
      auto path = system ? platform::resolveSafe(system->resourceRoot(), *image) : std::nullopt;
      // Without a system, or when resolveSafe yields no path, the image is left out with a note;
      // the debug shape below is still made.
      if (!path) {
        context().note("object image refused: " + *image);
      } else {
        auto iw = numberField("imageWidth"), ih = numberField("imageHeight");
        double w = 0, h = 0;
        // The two size fields count only as a pair. Otherwise the size comes from pngSize, and if
        // that fails too the image is made 0 by 0.
        if (iw && ih) {
          w = *iw;
          h = *ih;
        } else if (auto size = platform::pngSize(*path)) {
          w = size->width;
          h = size->height;
        }
        sprite = platform::ImageObject::create(path->string(), w, h);
        forEachPropertyValue([&](const std::string& name, const Value& value) { copyField(*sprite, name, value, spriteFields()); });
        applyFillColor(*sprite, field("fillColor"));
        group.insertObject(sprite);
      }
    }

    auto w = numberField("width"), h = numberField("height");
    const Value& points = field("points");
    // The shape is chosen by the first case that fits: a full size, then a list of coordinates,
    // then a small circle as a marker. A `points` value of names, with no width or height, gets no
    // debug shape.
    if (w && h) {
      if (map->isOrthogonal()) {
        auto rect = platform::RectShape::create(*w, *h);
        // A 64 x 32 rectangle at (32, 64) is centred on (64, 80).
        rect->setPosition(x + *w / 2, y + *h / 2);
        styleDebug(rect->style, colour);
        debugImage = rect;
      } else {
        double cells = map->headerHeightCells();
        std::vector<platform::Point> corners;
        // The first corner comes again at the end to close the line. The corners are converted one
        // by one because a map rectangle is slanted on the screen, and the results are final
        // positions, so the line needs no setPosition.
        for (auto c : {platform::Point{x, y}, {x + *w, y}, {x + *w, y + *h}, {x, y + *h}, {x, y}})
          corners.push_back(isometricPosition(c, cells, map->tileWidth(), map->tileHeight()));
        auto line = platform::LineShape::create(corners);
        line->width = 3;
        line->color = colour;
        debugImage = line;
      }
    } else if (allNumbers(points)) {
      std::vector<platform::Point> pts;
      // Points are relative to the object, which is why the line is then placed at (x, y). An odd
      // last number is ignored.
      for (size_t i = 0; i + 1 < points.size(); i += 2) pts.push_back({points[i].get<double>(), points[i + 1].get<double>()});
      auto line = platform::LineShape::create(std::move(pts));
      line->width = 2;
      line->color = colour;
      line->setPosition(x, y);
      debugImage = line;
    } else if (points.is_null() || w || h) {
      auto circle = platform::CircleShape::create(10);
      styleDebug(circle->style, colour);
      circle->setPosition(x, y);
      debugImage = circle;
    }
    if (debugImage) {
      group.insertObject(debugImage);
      debugImage->setVisible(strictBool(map->field("Objects:DisplayDebug")) == true);
    }
  }
  // Listeners run last, so they find the sprite and debug shape already in the group.
  map->fireObjectListener(*this);
  map->firePropertyListeners(*this, "object");
}

const Value& Object::spriteFields() const { return spriteFields_.is_null() ? kNoFields : spriteFields_; }
Value& Object::spriteFields() { return recordIn(spriteFields_); }
const Value& Object::bodyFields() const { return bodyFields_.is_null() ? kNoFields : bodyFields_; }
Value& Object::bodyFields() { return recordIn(bodyFields_); }

void Object::build() {
  if (map->physics.buildObject) map->physics.buildObject(*this);
}

void Object::destroy() {
  if (debugImage) debugImage->removeSelf();
  if (body) body->removeSelf();
  debugImage.reset();
  body.reset();
}

platform::Point Object::getPosition() const { return {numberField("x").value_or(0), numberField("y").value_or(0)}; }

void Object::setPosition(double x, double y) {
  setField("x", Value(x));
  setField("y", Value(y));
  if (sprite) sprite->setPosition(x, y);
  if (debugImage) debugImage->setPosition(x, y);
}

void Object::move(double dx, double dy) {
  // dx is subtracted and dy added, as in MapView::move: (100, 50) moved by (10.5, 4) becomes (89,
  // 54). If either coordinate is not a number, both fields stay as they are.
  if (numberField("x") && numberField("y")) {
    setField("x", Value(std::floor(*numberField("x") - dx)));
    setField("y", Value(std::floor(*numberField("y") + dy)));
  }
  for (auto* d : {body.get(), debugImage.get(), sprite.get()})
    if (d) moveByRule(*d, dx, dy);
}

void Object::drag(const platform::TouchEvent& event) {
  auto x = numberField("x"), y = numberField("y");
  if (!x || !y) return;
  if (event.phase == platform::TouchPhase::Began) {
    // Remembers where the object was gripped: a touch at 110 on an object at 100 keeps 10, so a
    // later touch at 150 puts x at 140.
    dragOffset_ = platform::Point{event.x - *x, event.y - *y};
    return;
  }
  if (event.phase != platform::TouchPhase::Moved) return;
  // A move that had no began takes its grip here, so this first event leaves the object where it
  // is.
  if (!dragOffset_) dragOffset_ = platform::Point{event.x - *x, event.y - *y};
  double nx = event.x - dragOffset_->x, ny = event.y - dragOffset_->y;
  double dx = nx - *x, dy = ny - *y;
  setField("x", Value(nx));
  setField("y", Value(ny));
  for (auto* d : {body.get(), debugImage.get(), sprite.get()})
    if (d) d->setPosition(d->x() + dx, d->y() + dy);
}

void Object::show() {
  if (sprite) sprite->setVisible(true);
  if (debugImage) debugImage->setVisible(true);
}

void Object::hide() {
  if (sprite) sprite->setVisible(false);
  if (debugImage) debugImage->setVisible(false);
}

// The first display object that exists answers; setRotation gives them all the same angle.
double Object::getRotation() const {
  if (debugImage) return debugImage->rotation();
  if (sprite) return sprite->rotation();
  if (body) return body->rotation();
  return 0;
}

void Object::setRotation(double degrees) {
  for (auto* d : {debugImage.get(), body.get(), sprite.get()})
    if (d) d->setRotation(degrees);
}

void Object::rotate(double delta) {
  for (auto* d : {debugImage.get(), body.get(), sprite.get()})
    if (d) d->setRotation(d->rotation() + delta);
}

void Object::showDebugImage() {
  if (debugImage) debugImage->setVisible(true);
}

void Object::hideDebugImage() {
  if (debugImage) debugImage->setVisible(false);
}

bool Object::isDebugImageVisible() const { return debugImage && debugImage->isVisible(); }

void Object::toggleDebugImageVisibility() {
  if (debugImage) debugImage->setVisible(!debugImage->isVisible());
}

// An own value of false does not hide the tile's value, because only a truthy field ends the
// search here.
Value Object::getObjectTilePropertyValue(std::string_view name) const {
  const Value& own = field(name);
  if (platform::truthy(own)) return own;
  return map->getTilePropertyValueForGID(field("gid"), name);
}

}  // namespace tilemap
