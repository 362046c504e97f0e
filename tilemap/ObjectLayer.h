#pragma once
// An object layer (`objectgroup`): the map's objects in file order.

#include "tilemap/Object.h"

#include <memory>
#include <optional>
#include <vector>

namespace tilemap {

class ObjectLayer : public Element {
 public:
  explicit ObjectLayer(Map& map);

  static std::unique_ptr<ObjectLayer> read(Map& map, platform::XmlNode el);

  // The first object whose name equals name and, when type is given, whose
  // type equals type (compared as decoded values: the number 12 is no "12").
  Object* getObject(const Value& name, const Value& type = Value()) const;
  std::vector<Object*> getObjects(const Value& name, const Value& type = Value()) const;
  std::vector<Object*> getObjectsWithName(const Value& name) const;
  std::vector<Object*> getObjectsWithType(const Value& type) const;
  std::vector<Object*> getObjectsWithProperty(std::string_view name) const;

  // Makes the group, the layer colour and every object's display.
  void create();
  // Builds the bodies through the physics hook.
  void build();
  void destroy();
  // Takes the object out of `objects` and destroys it.
  void destroyObject(Object* object);

  platform::DisplayObject* addObject(std::shared_ptr<platform::DisplayObject> object);
  void show();
  void hide();
  platform::Group* getVisual() const { return group.get(); }
  // Places the group at (x, y) times the layer's parallaxFactorX and
  // parallaxFactorY (default 1), floored; direct: at (x, y) as given.
  void setPosition(double x, double y, bool direct = false);
  void move(double dx, double dy);
  void drag(const platform::TouchEvent& event);
  void setRotation(double degrees);
  void rotate(double delta);
  void showDebugImages();
  void hideDebugImages();
  void toggleDebugImagesVisibility();

  // The debug colour (from `color`, else 160, 160, 164).
  platform::Color layerColour() const;

  Map* map = nullptr;
  std::vector<std::unique_ptr<Object>> objects;
  std::shared_ptr<platform::Group> group;

 private:
  std::optional<platform::Point> dragOffset_;
};

}  // namespace tilemap
