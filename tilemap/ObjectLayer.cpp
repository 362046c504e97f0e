/*
 * Owns the objects of one layer and the display group they are drawn in, and passes layer-wide
 * operations on to them. The objects are read first; create or build makes the group if it is not
 * there yet, and the objects then insert their display into it. Lookups return plain pointers into
 * the owned list, which are valid until the object or the layer is destroyed.
 */
#include "tilemap/ObjectLayer.h"

#include "tilemap/DisplayRules.h"
#include "tilemap/Map.h"
#include "tilemap/ReadProperties.h"

#include "platform/codec/XmlView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tilemap {

ObjectLayer::ObjectLayer(Map& owner) : Element(owner.context(), MirrorRule::Fixed), map(&owner) {}

// The layer is on the heap before its objects are read, since each of them keeps a pointer to it.
std::unique_ptr<ObjectLayer> ObjectLayer::read(Map& map, platform::XmlNode el) {
  auto layer = std::make_unique<ObjectLayer>(map);
  readAttributes(*layer, el);
  for (platform::XmlNode child : el.children()) {
    if (child.name() == "object") layer->objects.push_back(Object::read(map, *layer, child));
    else if (child.name() == "properties") readProperties(*layer, child);
  }
  return layer;
}

Object* ObjectLayer::getObject(const Value& name, const Value& type) const {
  // Without this test a null name would match the objects that have no name.
  if (name.is_null()) return nullptr;
  for (const auto& o : objects)
    if (o->field("name") == name && (type.is_null() || o->field("type") == type)) return o.get();
  return nullptr;
}

std::vector<Object*> ObjectLayer::getObjects(const Value& name, const Value& type) const {
  std::vector<Object*> out;
  if (name.is_null()) return out;
  for (const auto& o : objects)
    if (o->field("name") == name && (type.is_null() || o->field("type") == type)) out.push_back(o.get());
  return out;
}

// Has no test for null, unlike getObjects: a null name lists the objects without a name.
std::vector<Object*> ObjectLayer::getObjectsWithName(const Value& name) const {
  std::vector<Object*> out;
  for (const auto& o : objects)
    if (o->field("name") == name) out.push_back(o.get());
  return out;
}

std::vector<Object*> ObjectLayer::getObjectsWithType(const Value& type) const {
  std::vector<Object*> out;
  for (const auto& o : objects)
    if (o->field("type") == type) out.push_back(o.get());
  return out;
}

std::vector<Object*> ObjectLayer::getObjectsWithProperty(std::string_view name) const {
  std::vector<Object*> out;
  for (const auto& o : objects)
    if (o->hasProperty(name)) out.push_back(o.get());
  return out;
}

// Takes either a record of r, g and b, which is what create stores, or a text with a hash sign. In
// a record a missing channel counts as 0.
platform::Color ObjectLayer::layerColour() const {
  const Value& colour = field("color");
  if (colour.is_object()) {
    auto c = [&](const char* k) { return static_cast<int>(platform::asNumber(colour.value(k, Value())).value_or(0)); };
    return platform::Color::rgb255(c("r"), c("g"), c("b"));
  }
  std::string hex = "A0A0A4";
  if (auto text = platform::asText(colour)) {
    auto hash = text->find('#');
    // "#FF8000" gives 255, 128, 0. Without the hash, or with fewer than six characters after it,
    // the default grey stays.
    if (hash != std::string::npos && text->size() - hash - 1 >= 6) hex = text->substr(hash + 1, 6);
  }
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    std::string piece = hex.substr(static_cast<size_t>(i) * 2, 2);
    char* end = nullptr;
    long v = std::strtol(piece.c_str(), &end, 16);
    // A pair that is not wholly hexadecimal, such as "1G", counts as 0 and leaves the other two
    // channels alone.
    parts[i] = *end == '\0' ? static_cast<int>(v) : 0;
  }
  return platform::Color::rgb255(parts[0], parts[1], parts[2]);
}

void ObjectLayer::create() {
  auto& world = map->ensureWorld();
  // Has to come before the objects are created, because they insert their display into this group.
  if (!group) group = platform::Group::create();
  platform::Color colour = layerColour();
  // Adding 0.5 rounds to the nearest whole number; plain truncation could turn a channel of 160
  // into 159 after the trip through fractions.
  Value record = {{"r", static_cast<int>(colour.r * 255 + 0.5)},
                  {"g", static_cast<int>(colour.g * 255 + 0.5)},
                  {"b", static_cast<int>(colour.b * 255 + 0.5)}};
  setField("color", std::move(record));
  for (const auto& o : objects) o->create();
  world.insertObject(group);
  if (auto opacity = numberField("opacity")) group->setAlpha(*opacity);
  map->firePropertyListeners(*this, "objectLayer");
  // Read after the listeners, so a listener can still change it. A missing value or the number 1
  // shows the layer, anything else hides it, and the field is then rewritten as a boolean.
  const Value& visible = field("visible");
  bool shown = visible.is_null() || visible == Value(1);
  setField("visible", Value(shown));
  group->setVisible(shown);
}

// The group is ensured here too, because buildObjectBody does nothing without one. Objects qualify
// by the type "Body" or by having a HasBody property, whatever its value.
void ObjectLayer::build() {
  auto& world = map->ensureWorld();
  if (!group) group = platform::Group::create();
  for (const auto& o : objects)
    if (o->field("type") == Value("Body") || o->hasProperty("HasBody")) o->build();
  world.insertObject(group);
}

void ObjectLayer::destroy() {
  // Objects are destroyed only while there is a group; a layer that was never displayed keeps its
  // list.
  if (group && !objects.empty()) {
    for (const auto& o : objects) o->destroy();
    objects.clear();
  }
  if (group) {
    group->removeSelf();
    group.reset();
  }
}

// Matches by address and ignores an object of another layer. The entry leaves the list before
// destroy runs, and the object is deleted on return, so the caller's pointer must not be used
// again.
void ObjectLayer::destroyObject(Object* object) {
  auto it = std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.get() == object; });
  if (it == objects.end()) return;
  auto owned = std::move(*it);
  objects.erase(it);
  owned->destroy();
}

// Gives null before the group exists. The added object joins the group but not `objects`, so
// lookups do not find it.
platform::DisplayObject* ObjectLayer::addObject(std::shared_ptr<platform::DisplayObject> object) {
  if (!group || !object) return nullptr;
  group->insertObject(object);
  return object.get();
}

// Object::show also reveals debug shapes, even those that create had hidden.
void ObjectLayer::show() {
  for (const auto& o : objects) o->show();
  if (group) group->setVisible(true);
}

void ObjectLayer::hide() {
  for (const auto& o : objects) o->hide();
  if (group) group->setVisible(false);
}

void ObjectLayer::setPosition(double x, double y, bool direct) {
  if (!group) return;
  if (direct) {
    group->setPosition(x, y);
    return;
  }
  // With a factor of 0.5, x = -101 becomes floor(-50.5) = -51.
  group->setPosition(std::floor(x * numberField("parallaxFactorX").value_or(1)),
                     std::floor(y * numberField("parallaxFactorY").value_or(1)));
}

void ObjectLayer::move(double dx, double dy) {
  if (group) moveByRule(*group, dx, dy);
  for (const auto& o : objects) o->move(dx, dy);
}

void ObjectLayer::drag(const platform::TouchEvent& event) {
  if (group) dragByRule(*group, event, dragOffset_);
  for (const auto& o : objects) o->drag(event);
}

// Turns the objects one by one; the group itself keeps its angle.
void ObjectLayer::setRotation(double degrees) {
  for (const auto& o : objects) o->setRotation(degrees);
}

void ObjectLayer::rotate(double delta) {
  for (const auto& o : objects) o->rotate(delta);
}

void ObjectLayer::showDebugImages() {
  for (const auto& o : objects) o->showDebugImage();
}

void ObjectLayer::hideDebugImages() {
  for (const auto& o : objects) o->hideDebugImage();
}

void ObjectLayer::toggleDebugImagesVisibility() {
  for (const auto& o : objects) o->toggleDebugImageVisibility();
}

}  // namespace tilemap
