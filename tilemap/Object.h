#pragma once
// One object of an object layer: a named, typed rectangle, point, polygon,
// polyline or tile object. Its attributes and properties are its fields
// (`name`, `type`, `x`, `y`, `width`, `height`, `gid`, `points` ...).

#include "tilemap/Element.h"

#include "platform/display/Display.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class XmlNode;
}

namespace tilemap {

class Map;
class ObjectLayer;
class TileSet;

class Object : public Element {
 public:
  Object(Map& map, ObjectLayer& layer);

  // Reads an `object` element: attributes, `properties`, `polygon` or `polyline`.
  static std::unique_ptr<Object> read(Map& map, ObjectLayer& layer, platform::XmlNode el);

  // The display: a tile image, an image named by `image`, and the hidden debug
  // shape; then the object and property listeners are called.
  void create();
  // The body, through the physics hook (nothing without one).
  void build();
  // Removes the debug shape and the body carrier.
  void destroy();

  platform::Point getPosition() const;
  void setPosition(double x, double y);
  void move(double dx, double dy);
  void drag(const platform::TouchEvent& event);
  void show();
  void hide();
  double getRotation() const;
  void setRotation(double degrees);
  void rotate(double delta);
  void showDebugImage();
  void hideDebugImage();
  bool isDebugImageVisible() const;
  void toggleDebugImageVisibility();
  // The field of that name when it holds a value other than false, else the
  // per-tile property of the object's gid.
  Value getObjectTilePropertyValue(std::string_view name) const;

  Map* map = nullptr;
  ObjectLayer* objectLayer = nullptr;
  bool isPolygon = false;
  bool isPolyline = false;
  // Display, made by create().
  TileSet* tileSet = nullptr;
  std::shared_ptr<platform::DisplayObject> sprite;
  std::shared_ptr<platform::DisplayObject> debugImage;
  // The display object carrying the body, set by the physics build.
  std::shared_ptr<platform::DisplayObject> body;
  // Fields copied onto the sprite that the display object has no member for:
  // a record (empty until the first is written).
  const Value& spriteFields() const;
  Value& spriteFields();
  // Fields copied onto the body carrier by the physics build (every property
  // but the body parameters, then the object's type and name).
  const Value& bodyFields() const;
  Value& bodyFields();
  // The objects whose positions give the outline of a named-points body.
  std::vector<Object*> shapeObjects;

 private:
  std::optional<platform::Point> dragOffset_;
  // Null until written: most objects have neither a sprite nor a body.
  Value spriteFields_;
  Value bodyFields_;
};

}  // namespace tilemap
