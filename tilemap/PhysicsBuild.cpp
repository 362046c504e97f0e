/*
 * Connects a map to the physics world through three hooks: one sets up the world from the map's
 * `Physics:` fields, the others give an object or a tile its body. A body needs a display object
 * to carry it. A tile uses its sprite, while an object uses its sprite, its debug shape or a new
 * shape put in the layer's group. Fields and position are settled on an object's carrier before
 * the body is added, and the carrier's owner is registered with the map.
 */
#include "tilemap/PhysicsBuild.h"

#include "tilemap/BodyRules.h"
#include "tilemap/DisplayRules.h"
#include "platform/system/Log.h"

#include <algorithm>
#include <cmath>

namespace tilemap {

namespace {

constexpr const char* kShapeExample = "[0,-37,37,-10,23,34,-23,34,-37,-10]";

// A numeric world setting: nothing when absent, false or not a number.
std::optional<double> numberSetting(const Map& map, std::string_view name) { return map.numberField(name); }

// Fractions are cut off, so 8.7 gives 8.
int iterations(const Map& map, std::string_view name, int fallback) {
  auto n = numberSetting(map, name);
  if (!n) return fallback;
  // The world keeps iterations within its own range; this only keeps the
  // conversion defined.
  return static_cast<int>(std::clamp(*n, -1e6, 1e6));
}

void startIfNeeded(platform::PhysicsWorld& world) {
  if (!world.isRunning()) world.start();
}

// The names an object's `points` text or list gives.
std::vector<Value> pointNames(const Value& points) {
  std::vector<Value> names;
  // List entries keep their own type, which matters because getObject compares decoded values: the
  // number 12 does not find an object named "12".
  if (points.is_array()) {
    for (const auto& v : points) names.push_back(v);
    return names;
  }
  std::string text = platform::toDisplayText(points);
  size_t start = 0;
  // The `<=` lets a trailing comma count: "a," gives "a" and an empty name, and an empty text
  // gives one empty name. Spaces are kept, so "a, b" looks for " b".
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    names.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  // Rebuilds the names as a list, [ "a", "b" ], purely for the log message.
  std::string list = "[ ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) list += ", ";
    list.append("\"").append(names[i].get<std::string>()).append("\"");
  }
  list += " ]";
  platform::log(
      "Zarn-Banana",
      std::string("Using strings to define the points of Object bodies is currently depreceated as Zarn 3.0 and beyond "
                  "is moving over to Json values for properties. The Json equivalent for this property is - ") +
          list);
  return names;
}

// A missing width or height becomes 1, so the box always gets a size.
std::shared_ptr<platform::DisplayObject> boxAt(platform::Group& group, const Object& object, double x, double y) {
  auto box = platform::RectShape::create(object.numberField("width").value_or(1), object.numberField("height").value_or(1));
  box->setPosition(x, y);
  group.insertObject(box);
  return box;
}

// The display object that will carry the object's body, by the first case
// that applies; null when the object's outline cannot be made.
std::shared_ptr<platform::DisplayObject> chooseCarrier(Object& object, platform::Group& group) {
  double x = object.numberField("x").value_or(0), y = object.numberField("y").value_or(0);
  // A sprite wins over every other case, even when a radius or points are given.
  if (object.sprite) return object.sprite;
  if (auto r = object.numberField("radius")) {
    auto circle = platform::CircleShape::create(*r);
    circle->setPosition(x, y);
    group.insertObject(circle);
    return circle;
  }
  const Value& points = object.field("points");
  if (!points.is_null() && (object.isPolygon || object.isPolyline)) {
    // Setting `shape` also tells buildObjectBody that the outline is laid out from (x, y), so it
    // skips the centring. The debug shape made by Object::create becomes the carrier; it is
    // missing when the point list came out empty.
    object.setField("shape", points);
    if (!object.debugImage)
      platform::log("Zarn-Banana", std::string("object ") + platform::toDisplayText(object.field("name")) +
                                       " has an outline without points; it gets no body");
    return object.debugImage;
  }
  if (!points.is_null()) {
    // Names are looked up in the object's own layer, the first match counts, and unknown names are
    // passed over. Two found objects are the least that make a line.
    std::vector<Object*> found;
    for (const Value& name : pointNames(points))
      if (Object* o = object.objectLayer->getObject(name)) found.push_back(o);
    if (found.size() < 2) {
      platform::log("Zarn-Banana", std::string("object ") + platform::toDisplayText(object.field("name")) +
                                       " names fewer than two objects of its layer in points; it gets no body");
      return nullptr;
    }
    platform::Point first = found.front()->getPosition();
    std::vector<platform::Point> line;
    Value shape = Value::array();
    // Coordinates are taken relative to the first object: (100, 50), (140, 50), (140, 90) become
    // 0,0, 40,0, 40,40, and the line is then placed at (100, 50).
    for (Object* o : found) {
      platform::Point p = o->getPosition();
      line.push_back({p.x - first.x, p.y - first.y});
      shape.push_back(p.x - first.x);
      shape.push_back(p.y - first.y);
    }
    // Closes the drawn line, unless the list already ends with the object it began with. The
    // closing point goes into the line only, not into `shape`.
    if (found.back() != found.front()) line.push_back({0, 0});
    auto outline = platform::LineShape::create(std::move(line));
    outline->width = 3;
    outline->color = object.objectLayer->layerColour();
    outline->setPosition(first.x, first.y);
    group.insertObject(outline);
    object.setField("shape", std::move(shape));
    object.shapeObjects = std::move(found);
    return outline;
  }
  const Value& shape = object.field("shape");
  // A shape given as text or a number is not parsed: the object gets a log message and no body. A
  // shape of another kind, or none, goes on to the box.
  if (shape.is_string() || shape.is_number()) {
    platform::log(
        "Zarn-Banana",
        std::string("Using strings to define the shapes of Object bodies is currently depreceated as Zarn 3.0 and "
                    "beyond is moving over to Json values for properties. Instead, define it similar to this - ") +
            kShapeExample);
    return nullptr;
  }
  return boxAt(group, object, x, y);
}

}  // namespace

// The hooks keep a reference to the world, so it must outlive the map that holds them.
PhysicsHooks makePhysicsHooks(platform::PhysicsWorld& world) {
  PhysicsHooks hooks;
  hooks.setUpWorld = [&world](Map& map) { setUpWorld(world, map); };
  hooks.buildObject = [&world](Object& object) { buildObjectBody(world, object); };
  hooks.buildTile = [&world](Tile& tile) { buildTileBody(world, tile); };
  return hooks;
}

void setUpWorld(platform::PhysicsWorld& world, Map& map) {
  bool debug = map.context().debug;
  startIfNeeded(world);
  platform::Point g = world.gravity();
  // An axis the map does not set keeps the world's present gravity, which may come from an earlier
  // map. Scale, draw mode and iterations go back to their defaults instead.
  world.setGravity({numberSetting(map, "Physics:GravityX").value_or(g.x),
                    numberSetting(map, "Physics:GravityY").value_or(g.y)});
  world.setScale(numberSetting(map, "Physics:Scale").value_or(platform::PhysicsWorld::kDefaultScale));
  platform::DrawMode mode = platform::DrawMode::Normal;
  const Value& drawMode = map.field("Physics:DrawMode");
  // An absent or false mode means normal without a message; only a value that cannot be parsed is
  // logged.
  if (platform::truthy(drawMode)) {
    auto text = platform::asText(drawMode);
    if (auto m = text ? platform::parseDrawMode(*text) : std::nullopt) {
      mode = *m;
    } else {
      platform::log("Zarn-Banana", std::string("Physics:DrawMode ") + platform::toDisplayText(drawMode) +
                                       " is none of normal, hybrid, debug; normal is used");
    }
  }
  world.setDrawMode(mode);
  world.setPositionIterations(
      iterations(map, "Physics:PositionIterations", platform::PhysicsWorld::kDefaultPositionIterations));
  world.setVelocityIterations(
      iterations(map, "Physics:VelocityIterations", platform::PhysicsWorld::kDefaultVelocityIterations));
  if (debug) {
    // The values are read back from the world, so the log shows what it really holds.
    platform::log("Zarn-Banana", "Physics gravity - " + platform::formatNumber(world.gravity().x) + ", " +
                                     platform::formatNumber(world.gravity().y));
    platform::log("Zarn-Banana", "Physics scale - " + platform::formatNumber(world.scale()));
    platform::log("Zarn-Banana", std::string("Physics draw mode - ") + platform::drawModeName(world.drawMode()));
    platform::log("Zarn-Banana", "Physics position iterations - " + std::to_string(world.positionIterations()));
    platform::log("Zarn-Banana", "Physics velocity iterations - " + std::to_string(world.velocityIterations()));
  }
}

// Copies the properties that are not body parameters; names the display object has no member for
// end up in `fields`. The sensor step needs a body and a name that isBodyParameter lets through.
void copyOntoCarrier(platform::DisplayObject& carrier, const Element& element, Value& fields,
                     const platform::Body& body) {
  element.forEachPropertyValue([&](const std::string& name, const Value& value) {
    if (isBodyParameter(name)) return;
    copyField(carrier, name, value, fields);
    if (name == "isSensor" && body)
      if (auto on = flagValue(value)) body.setSensor(*on);
  });
}

void buildObjectBody(platform::PhysicsWorld& world, Object& object) {
  ObjectLayer& layer = *object.objectLayer;
  if (!layer.group) return;
  auto carrier = chooseCarrier(object, *layer.group);
  if (!carrier) return;
  if (object.context().debug)
    platform::log("Zarn-Banana", std::string("Building body - ") + platform::toDisplayText(object.field("name")));

  // Runs before there is a body, so none is passed and the sensor step is skipped.
  copyOntoCarrier(*carrier, object, object.bodyFields());
  // Carriers made only to hold a body stay unseen; a sprite keeps its visibility.
  if (object.field("gid").is_null() && !object.sprite) carrier->setVisible(false);
  // filter and rotation have to be in the fields before bodyDefOf reads the object further down.
  if (auto filter = filterRecord(object)) object.setField("filter", std::move(*filter));

  if (object.field("rotation").is_null()) object.setField("rotation", Value(0));
  carrier->name = platform::toDisplayText(object.field("name"));
  // Written after the properties, so the object's own type and name replace copied properties of
  // the same name.
  for (const char* name : {"type", "name"}) {
    const Value& v = object.field(name);
    if (!v.is_null()) object.bodyFields()[name] = v;
  }
  // Centred on the object's box, unless an outline laid out from (x, y) was
  // given. Placed before the body is made, which then starts there.
  if (object.field("shape").is_null()) {
    // Without a width or height the carrier's displayed size is used. A 64 x 32 box made at (32,
    // 64) moves to (64, 80).
    double w = object.numberField("width").value_or(displayWidth(*carrier));
    double h = object.numberField("height").value_or(displayHeight(*carrier));
    double x = carrier->x() + w / 2, y = carrier->y() + h / 2;
    if (!object.field("gid").is_null()) y -= h;
    carrier->setPosition(x, y);
  }

  platform::Body body = world.addBody(*carrier, bodyDefOf(object));
  // If no body was made the flags are skipped, but the carrier is still recorded, so
  // Object::destroy takes it off the screen.
  if (body) applyBodyFlags(body, object);
  object.body = carrier;
  object.map->setBodyOwner(*carrier, object);
}

void buildTileBody(platform::PhysicsWorld& world, Tile& tile) {
  auto sprite = tile.sprite();
  if (!sprite) return;
  Map& map = *tile.layer()->map;
  map.setBodyOwner(*sprite, tile);
  const Value& shape = tile.field("shape");
  // Unlike for an object, a shape given as text or a number is only reported here and the build
  // goes on.
  if (shape.is_string() || shape.is_number()) {
    platform::log(
        "Zarn-Banana",
        std::string("Using strings to define the shapes of Tile bodies is currently depreceated as Zarn 3.0 and beyond "
                    "is moving over to Json values for properties. Instead, define it similar to this - ") +
            kShapeExample);
  }
  startIfNeeded(world);
  // Leaves either a real boolean or no field at all.
  if (auto sensor = strictBool(tile.field("isSensor"))) tile.setField("isSensor", Value(*sensor));
  else tile.clearField("isSensor");
  const Element& element = tile.element();
  if (auto filter = filterRecord(element)) tile.setField("filter", std::move(*filter));

  platform::Body body = world.addBody(*sprite, bodyDefOf(element));
  if (body) applyBodyFlags(body, element);
  // Copied after the body is made, unlike for objects, because this call passes the body on for
  // the sensor step.
  copyOntoCarrier(*sprite, element, tile.spriteFields(), body);
}

}  // namespace tilemap
