// Stage 2, steps 3 to 6: the tiles that keep a toss going while they move,
// then Orbs, Blocks and Polygons with every property check of their shared
// vocabulary. Each failed check reports its level error and the step answers
// false at once; what was built before stays in gameObjects.

#include "level/build/Breakables.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "level/build/Factories.h"
#include "level/build/LevelBuild.h"
#include "level/build/LevelResources.h"
#include "level/build/ObjectSounds.h"
#include "level/errors/LevelErrors.h"
#include "level/record/LevelScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "tilemap/Map.h"
#include "tilemap/Object.h"
#include "tilemap/ObjectLayer.h"
#include "tilemap/TileLayer.h"
#include "platform/system/Log.h"

namespace glorp::level {

using platform::Value;

namespace {

// Used for each body property the object does not carry; a property that is present but not a
// number is an error instead.
constexpr double kDefaultDensity = 0.5;
constexpr double kDefaultFriction = 0.1;
constexpr double kDefaultBounce = 0;
constexpr double kBalloonFactor = 0.00035;
// Both limits count the PolygonStart as a vertex, so a set needs at least points 1 and 2 and may
// go up to point 7.
constexpr size_t kMinVertices = 3;
constexpr size_t kMaxVertices = 8;

// Selects the body's shape in addBody, and with it the area that a floating object's force is
// worked out from.
enum class Outline { Circle, Rect, Polygon };

// Lets the three kinds share one build path. For Orbs and Blocks the name is also the kind of map
// object that buildRectangular looks up; a Polygon is found by its PolygonStart instead.
struct Kind {
  const char* name;             // the error prefix: "Orb", "Block", "Polygon"
  const char* breakSoundError;  // the one error whose prefix differs
  Outline outline;
};
constexpr Kind kOrb{"Orb", "Orb_bad_breakSound", Outline::Circle};
constexpr Kind kBlock{"Block", "Block_bad_breakSound", Outline::Rect};
constexpr Kind kPolygon{"Polygon", "PolygonStart_bad_breakSound", Outline::Polygon};

// For example, kBlock with "bad_popSpriteFile" gives "Block_bad_popSpriteFile".
std::string errorType(const Kind& kind, const char* suffix) { return std::string(kind.name) + "_" + suffix; }

// False for null and for numbers, so a caller that must refuse an absent value tests that
// separately. The type is checked before the string reference is taken.
bool isEmptyText(const Value& v) { return v.is_string() && v.get_ref<const std::string&>().empty(); }

// What one object of the three kinds is made from once its shape is known.
struct BodyInput {
  // Borrowed from the map and dereferenced unchecked by the helpers below, so it must be set
  // before any of them runs.
  const tilemap::Object* object = nullptr;
  Value position;                 // the error parameter a
  double width = 0, height = 0;   // the size the image covers (map px)
  platform::Point centre{};       // the image centre (map px)
  // Stays empty for Orbs and Blocks, whose shapes come from the image's size.
  std::vector<platform::Point> outline{};  // Polygon: vertices about the centre
};

// A number property with its default: false after reporting the error.
bool readNumber(LevelScene& scene, const BodyInput& input, std::string_view name, double fallback,
                const std::string& error, double& out) {
  // The default goes in first, so an absent property is a success and out holds a usable number
  // whatever the answer.
  out = fallback;
  if (!input.object->hasProperty(name)) return true;
  Value v = input.object->getPropertyValue(name);
  auto n = platform::asNumber(v);
  if (!n) {
    scene.errorOut(error, input.position, v);
    return false;
  }
  out = *n;
  return true;
}

// breakSound: a sound name that loads.
bool readSound(LevelScene& scene, const BodyInput& input, std::string_view property, const std::string& error,
               std::optional<std::string>& out) {
  // An absent property succeeds and leaves out as it was.
  if (!input.object->hasProperty(property)) return true;
  Value v = input.object->getPropertyValue(property);
  auto name = platform::asText(v);
  // Text is required before the load is tried; a value that is not text and a name that does not
  // load report the same error.
  if (!name || !levelSoundLoads(scene, v)) {
    scene.errorOut(error, input.position, v);
    return false;
  }
  out = *name;
  return true;
}

// Callers dereference asText of the same value after a true answer, so true must also mean that
// the value is text.
bool imageExists(LevelScene& scene, const Value& name) { return levelImageExists(scene, "resizeables/", name); }

// A zone name property: present and not the empty text.
bool readZoneName(LevelScene& scene, const BodyInput& input, const Kind& kind, std::string_view property,
                  std::string& out) {
  Value v = input.object->getPropertyValue(property);
  // Empty text and null share one error. Other values, a number for instance, are accepted and
  // become the zone's name through their display text.
  if (isEmptyText(v) || v.is_null()) {
    scene.errorOut(errorType(kind, "empty_zoneName"), input.position);
    return false;
  }
  out = platform::toDisplayText(v);
  return true;
}

// The body numbers of an object, each with its default.
struct Material {
  double density = kDefaultDensity, friction = kDefaultFriction, bounce = kDefaultBounce;
};

// The && chain stops at the first bad number, so one object reports one error. A negative density
// passes here: addBody reads its sign as a request to float.
bool readMaterial(LevelScene& scene, const Kind& kind, const BodyInput& input, Material& out) {
  return readNumber(scene, input, "density", kDefaultDensity, errorType(kind, "needs_numeric_density"), out.density) &&
         readNumber(scene, input, "friction", kDefaultFriction, errorType(kind, "needs_numeric_friction"),
                    out.friction) &&
         readNumber(scene, input, "bounce", kDefaultBounce, errorType(kind, "needs_numeric_bounce"), out.bounce);
}

// The image, stretched over the object's size and centred on it, and its
// game object record; null after reporting why there is none.
GameObject* makeImageRecord(LevelScene& scene, const Kind& kind, const BodyInput& input, GameObjectId& id,
                            std::shared_ptr<platform::ImageObject>& image) {
  const tilemap::Object& o = *input.object;
  const Value spriteFile = o.getPropertyValue("spriteFile");
  if (!imageExists(scene, spriteFile)) {
    scene.errorOut(errorType(kind, "bad_spriteFile"), input.position, spriteFile);
    return nullptr;
  }
  // A missing flipRotate, or one that is not text, means "up" and is not an error.
  const std::string orientation = platform::asText(o.getPropertyValue("flipRotate")).value_or("up");
  ResizeableImage made =
      makeResizeableObject(scene, input.width, input.height, *platform::asText(spriteFile), orientation);
  // The file was found but no image could be made from it. This path writes a log line here, and
  // the null still makes the build step fail.
  if (!made.image) {
    platform::log("level",
                  std::string("no image for the ") + kind.name + " at " + platform::toDisplayText(input.position));
    return nullptr;
  }
  image = made.image;
  image->setPosition(input.centre.x, input.centre.y);
  id = scene.makeGameObject(made.image);
  // Listed as soon as it exists, so that when a later check fails the half-built object is still
  // in gameObjects for the tear-down to find.
  scene.gameObjects.push_back(id);
  GameObject& rec = *scene.object(id);
  rec.flipRotate = made.flipRotate;
  return &rec;
}

// The body record, in the image's own frame, and the body; a lighter than
// air object floats.
void addBody(LevelScene& scene, const Kind& kind, const BodyInput& input, const Material& material, GameObjectId id,
             const std::shared_ptr<platform::ImageObject>& image, GameObject& rec) {
  const tilemap::Object& o = *input.object;
  // The sign of the density only marks a floating object; the body itself gets the magnitude, so
  // -0.5 gives the same body density as 0.5.
  PhysicsParams params{.density = std::abs(material.density), .friction = material.friction, .bounce = material.bounce};
  platform::ShapeDef shape;
  // Taken from the size on the map, not from the image. For a Polygon this is the area of its
  // bounding box, not of the outline.
  double balloonArea = input.width * input.height;
  switch (kind.outline) {
    case Outline::Circle: {
      // The circle must fit the image's shorter side: an image of 40 by 60 gives a radius of 20.
      params.radius = std::min(image->width, image->height) / 2;
      shape = platform::ShapeDef::circle(*params.radius);
      // An Orb's force uses the square of the shorter map side, matching the circle rather than
      // the whole rectangle.
      double side = std::min(input.width, input.height);
      balloonArea = side * side;
      break;
    }
    case Outline::Rect:
      params.width = image->width;
      params.height = image->height;
      shape = platform::ShapeDef::rect(image->width, image->height);
      break;
    case Outline::Polygon:
      // These vertices are already relative to the centre, where makeImageRecord has placed the
      // image, so they can serve as the body's shape unchanged.
      params.shape = input.outline;
      shape = platform::ShapeDef::polygon(input.outline);
      break;
  }
  if (material.density < 0) {
    // The force keeps the density's negative sign: a Block of 100 by 100 with density -0.5 gets
    // 0.00035 * -0.5 * 10000 = -1.75. A density of 0 does not float.
    scene.floatingObjects.push_back({.object = id, .force = kBalloonFactor * material.density * balloonArea});
  }

  // Only the presence of the property counts, not its value, so an object with "static" set to
  // false is static as well.
  rec.isStatic = o.hasProperty("static");
  // A static object is left out of the noPanIfMoving list even if it has that property.
  if (!rec.isStatic && o.hasProperty("noPanIfMoving")) {
    rec.noPanIfMoving = true;
    scene.noPanIfMovingObjects.push_back(image);
  }
  rec.body = scene.physics.addBody(
      *image, platform::BodyDef{.type = rec.isStatic ? platform::BodyType::Static : platform::BodyType::Dynamic,
                                .shapes = {shape},
                                .density = params.density,
                                .friction = params.friction,
                                .bounce = params.bounce,
                                .filter = params.filter,
                                .isSleepingAllowed = false});
  // Must follow addBody, which still reads density, friction, bounce and filter from params; the
  // move hands them to the record.
  rec.physics = std::move(params);
}

// Sounds: a looping holder, or the hit and break sounds.
bool takeSounds(LevelScene& scene, const Kind& kind, const BodyInput& input, GameObject& rec) {
  const tilemap::Object& o = *input.object;
  const std::string positionText = platform::toDisplayText(input.position);
  // untilHitSound excludes the others: when it is present, hitSound and breakSound are neither
  // read nor checked.
  if (o.hasProperty("untilHitSound"))
    return takeUntilHitSound(scene, rec, kind.name, positionText, o.getPropertyValue("untilHitSound"));
  if (o.hasProperty("hitSound") && !takeHitSound(scene, rec, kind.name, positionText, o.getPropertyValue("hitSound")))
    return false;
  // Hit and break sounds are independent, so an object may have both, one or none.
  return readSound(scene, input, "breakSound", kind.breakSoundError, rec.breakSound);
}

// rotateOnZoneName: the object turns by rotateTo when its zone is pressed.
bool readRotateOnZone(LevelScene& scene, const Kind& kind, const BodyInput& input, GameObjectId id, GameObject& rec) {
  const tilemap::Object& o = *input.object;
  if (!o.hasProperty("rotateOnZoneName")) return true;
  std::string zone;
  if (!readZoneName(scene, input, kind, "rotateOnZoneName", zone)) return false;
  // Unlike the body numbers, rotateTo has no default: an object with a rotateOnZoneName must give
  // a number.
  Value rotateTo = o.getPropertyValue("rotateTo");
  auto amount = platform::asNumber(rotateTo);
  if (!amount) {
    scene.errorOut(errorType(kind, "needs_numeric_rotateTo"), input.position, rotateTo);
    return false;
  }
  // Written only after both values have passed. readPop later looks at zoneName to see whether the
  // object already answers to a zone.
  rec.zoneName = zone;
  rec.onZoneName = OnZoneName{.action = "rotate", .amount = *amount};
  // Enters the object among the button targets by its id; its zoneName and onZoneName say which
  // zone it answers to and what it does.
  scene.buttonZones.push_back(ButtonTarget{id});
  return true;
}

// damagedSpriteFile with its hitPoints (at least 2): the object takes hits
// before it pops.
bool readDamage(LevelScene& scene, const Kind& kind, const BodyInput& input, GameObject& rec) {
  const tilemap::Object& o = *input.object;
  Value damaged = o.getPropertyValue("damagedSpriteFile");
  if (!imageExists(scene, damaged)) {
    scene.errorOut(errorType(kind, "bad_damagedSpriteFile"), input.position, damaged);
    return false;
  }
  rec.damagedSpriteFile = *platform::asText(damaged);
  // A damaged picture without hit points is refused, just as readPop refuses hit points without a
  // damaged picture.
  if (!o.hasProperty("hitPoints")) {
    scene.errorOut(errorType(kind, "needs_hitPoints"), input.position);
    return false;
  }
  Value hp = o.getPropertyValue("hitPoints");
  auto points = platform::asNumber(hp);
  if (!points) {
    scene.errorOut(errorType(kind, "needs_numeric_hitPoints"), input.position, hp);
    return false;
  }
  // The damaged state needs a hit that does not yet finish the object, so 1 is refused and 2 is
  // the smallest value taken.
  if (*points < 2) {
    scene.errorOut(errorType(kind, "hitPoints_too_small"), input.position, hp);
    return false;
  }
  // Both start equal: hitPoints is the current count and maxHitPoints the full one.
  rec.hitPoints = *points;
  rec.maxHitPoints = *points;
  return true;
}

// popSpriteFile: the object can pop, on its own zone (explodeOnZoneName) or
// after its hit points (damagedSpriteFile); spawnCake comes with it.
bool readPop(LevelScene& scene, const Kind& kind, const BodyInput& input, GameObjectId id, GameObject& rec) {
  const tilemap::Object& o = *input.object;
  // popSpriteFile switches on everything below. Without it explodeOnZoneName, damagedSpriteFile,
  // hitPoints and spawnCake are ignored without an error.
  if (!o.hasProperty("popSpriteFile")) return true;
  Value pop = o.getPropertyValue("popSpriteFile");
  if (!imageExists(scene, pop)) {
    scene.errorOut(errorType(kind, "bad_popSpriteFile"), input.position, pop);
    return false;
  }
  rec.popSpriteFile = *platform::asText(pop);
  // The zone is looked at first; with explodeOnZoneName present, damagedSpriteFile and hitPoints
  // are not read at all.
  if (o.hasProperty("explodeOnZoneName")) {
    std::string zone;
    if (!readZoneName(scene, input, kind, "explodeOnZoneName", zone)) return false;
    // A record has room for one zone name and one action. If readRotateOnZone has already filled
    // them, taking this zone would overwrite the rotation, so the pair is refused. The check works
    // only because readPop runs second.
    if (rec.zoneName) {
      scene.errorOut(errorType(kind, "no_multiple_zoneNames"), input.position);
      return false;
    }
    rec.zoneName = zone;
    rec.onZoneName = OnZoneName{.action = "explode"};
    scene.buttonZones.push_back(ButtonTarget{id});
  } else if (o.hasProperty("damagedSpriteFile")) {
    if (!readDamage(scene, kind, input, rec)) return false;
  } else if (o.hasProperty("hitPoints")) {
    scene.errorOut(errorType(kind, "needs_damagedSpriteFile"), input.position);
    return false;
  }
  // Reached by each valid way of popping, including an object with neither a zone nor hit points.
  // The property's value is not read.
  if (o.hasProperty("spawnCake")) rec.spawnCake = true;
  return true;
}

// Steps 2 to 10 of one Orb, Block or Polygon whose outline is known.
bool buildBody(LevelScene& scene, const Kind& kind, const BodyInput& input) {
  Material material;
  // The numbers are checked before anything is made, so a bad one leaves no image, record or body
  // behind.
  if (!readMaterial(scene, kind, input, material)) return false;
  GameObjectId id;
  std::shared_ptr<platform::ImageObject> image;
  GameObject* rec = makeImageRecord(scene, kind, input, id, image);
  if (!rec) return false;
  addBody(scene, kind, input, material, id, image, *rec);
  // The order matters: readPop relies on the zoneName that readRotateOnZone may have set. A
  // failure here leaves the image and the body in the scene.
  if (!takeSounds(scene, kind, input, *rec) || !readRotateOnZone(scene, kind, input, id, *rec) ||
      !readPop(scene, kind, input, id, *rec))
    return false;
  if (input.object->hasProperty("explosive")) rec->isExplosive = true;
  return true;
}

// Orbs and Blocks: the image covers the map rectangle, centred on it.
bool buildRectangular(LevelScene& scene, const Kind& kind) {
  // Stops at the first object that fails; the objects built before it stay in the scene.
  for (tilemap::Object* o : objectsOfKind(scene, kind.name)) {
    BodyInput input{.object = o, .position = Value(objectPositionText(*o))};
    // A missing spriteFile has an error of its own without the kind's prefix. One that is present
    // but names no image is reported later, by makeImageRecord.
    if (!o->hasProperty("spriteFile")) {
      scene.errorOut("bad_spriteFile_location", input.position, Value(""));
      return false;
    }
    double x = o->numberField("x").value_or(0), y = o->numberField("y").value_or(0);
    input.width = o->numberField("width").value_or(0);
    input.height = o->numberField("height").value_or(0);
    // x and y are the rectangle's top left corner: x 100 with width 40 puts the centre at 120. A
    // field that is missing counts as 0.
    input.centre = {x + input.width / 2, y + input.height / 2};
    if (!buildBody(scene, kind, input)) return false;
  }
  return true;
}

platform::Point mapPoint(const tilemap::Object& o) {
  return {o.numberField("x").value_or(0), o.numberField("y").value_or(0)};
}
Value pointTextOf(const tilemap::Object& o) {
  platform::Point p = mapPoint(o);
  return Value(pointText(p.x, p.y));
}

// Every PolygonPoint names its set and its place in it.
bool checkPolygonPoints(LevelScene& scene, const std::vector<tilemap::Object*>& points,
                        const std::vector<tilemap::Object*>& starts) {
  // Checks every point on the map before any Polygon is built, including points whose set no start
  // names, so gatherVertices can take a set and a number for granted.
  for (tilemap::Object* p : points) {
    Value at = pointTextOf(*p);
    if (!p->hasProperty("pointSet")) {
      scene.errorOut("PolygonPoint_needs_pointSet", at);
      return false;
    }
    if (isEmptyText(p->getPropertyValue("pointSet"))) {
      scene.errorOut("PolygonPoint_empty_pointSet", at);
      return false;
    }
    if (!p->hasProperty("pointNumber")) {
      scene.errorOut("PolygonPoint_needs_pointNumber", at);
      return false;
    }
    Value number = p->getPropertyValue("pointNumber");
    if (!platform::asNumber(number)) {
      scene.errorOut("PolygonPoint_needs_numeric_pointNumber", at, number);
      return false;
    }
  }
  // Points without a start are accepted, and so is a map with neither. Starts without a single
  // point are reported once, at the first start.
  if (points.empty() && !starts.empty()) {
    scene.errorOut("Polygon_needs_PolygonPoints", pointTextOf(*starts.front()));
    return false;
  }
  return true;
}

// The start, then points 1, 2, 3 ... of its set until the first number with
// no point; the first point of a number wins.
std::vector<platform::Point> gatherVertices(const tilemap::Object& start, const Value& pointSet,
                                            const std::vector<tilemap::Object*>& points) {
  std::vector<platform::Point> vertices{mapPoint(start)};
  for (double n = 1;; ++n) {
    auto it = std::find_if(points.begin(), points.end(), [&](const tilemap::Object* p) {
      // The number must match exactly, so a point numbered 1.5 is not picked up. With points 1, 2
      // and 4 in the set, the search for 3 fails and the outline is the start, 1 and 2.
      return p->getPropertyValue("pointSet") == pointSet && platform::asNumber(p->getPropertyValue("pointNumber")) == n;
    });
    if (it == points.end()) break;
    vertices.push_back(mapPoint(**it));
    // More points than any outline may have: no need to look further.
    if (vertices.size() > kMaxVertices) break;
  }
  return vertices;
}

}  // namespace

// The arguments of atan2 are swapped on purpose of the convention used here: the angle is measured
// from +y toward +x. With y growing downward, down is 0, right 90, up 180 and left -90. Two equal
// points give 0.
double edgeHeading(platform::Point p, platform::Point q) {
  double dx = q.x - p.x, dy = q.y - p.y;
  if (dx == 0 && dy == 0) return 0;
  return std::atan2(dx, dy) * 180 / std::numbers::pi;
}

// Headings must not rise from the first edge to the closing one, starting at 0 or more and ending
// at 0 or less. The starting corner therefore matters: (0,10), (0,0), (10,0), (10,10) gives 180,
// 90, 0, -90 and passes, while the same square begun at (0,0) gives 90, 0, -90, 180 and fails.
bool isConvexClockwise(const std::vector<platform::Point>& vertices) {
  if (vertices.size() < 2) return false;
  std::vector<double> headings;
  for (size_t i = 0; i + 1 < vertices.size(); ++i) headings.push_back(edgeHeading(vertices[i], vertices[i + 1]));
  // The edge from the last vertex back to the first is part of the outline and has to obey the
  // same rule.
  headings.push_back(edgeHeading(vertices.back(), vertices.front()));
  if (headings.front() < 0 || headings.back() > 0) return false;
  for (size_t i = 1; i < headings.size(); ++i) {
    // Equal headings are allowed, so a vertex lying on a straight side does not spoil the outline.
    if (headings[i] > headings[i - 1]) return false;
  }
  return true;
}

// The plain average of the corners, not the centroid of the area: extra vertices along one side
// pull it that way. An empty list gives (0, 0), as the divisor is then 1.
platform::Point vertexMean(const std::vector<platform::Point>& vertices) {
  platform::Point sum{};
  for (const auto& v : vertices) {
    sum.x += v.x;
    sum.y += v.y;
  }
  double n = vertices.empty() ? 1 : static_cast<double>(vertices.size());
  return {sum.x / n, sum.y / n};
}

bool buildNoPanIfMovingTiles(LevelScene& scene) {
  // A scene without a map has no tiles to collect, which counts as success.
  if (!scene.map) return true;
  for (const auto& layer : scene.map->tileLayers) {
    for (tilemap::Tile* tile : layer->getTilesWithProperty("noPanIfMoving")) {
      platform::DisplayObject* sprite = tile->getVisual();
      // Only a tile with a sprite and a dynamic body can move. Others carrying the property are
      // passed over without an error, so this step does not fail.
      if (!sprite || !platform::truthy(tile->field("HasBody")) || tile->field("bodyType") != Value("dynamic")) {
        continue;
      }
      scene.noPanIfMovingObjects.push_back(tile->sprite());
    }
  }
  return true;
}

bool buildOrbs(LevelScene& scene) { return buildRectangular(scene, kOrb); }

bool buildBlocks(LevelScene& scene) { return buildRectangular(scene, kBlock); }

// Checks every point first, then takes each start through its set, its vertices and its outline
// before handing it to buildBody. A start that fails ends the step, with the earlier Polygons
// already built.
bool buildPolygons(LevelScene& scene) {
  const auto points = objectsOfKind(scene, "PolygonPoint");
  const auto starts = objectsOfKind(scene, "PolygonStart");
  if (!checkPolygonPoints(scene, points, starts)) return false;

  std::vector<const tilemap::Object*> earlier;  // starts already built, for the duplicate check
  for (tilemap::Object* start : starts) {
    BodyInput input{.object = start, .position = Value(objectPositionText(*start))};
    if (!start->hasProperty("spriteFile")) {
      scene.errorOut("bad_spriteFile_location", input.position, Value(""));
      return false;
    }
    if (!start->hasProperty("pointSet")) {
      scene.errorOut("Polygon_needs_pointSet", input.position);
      return false;
    }
    Value pointSet = start->getPropertyValue("pointSet");
    if (isEmptyText(pointSet)) {
      scene.errorOut("Polygon_empty_pointSet", input.position);
      return false;
    }
    // Two starts may not share a set. The later one is reported, with the position of the earlier
    // one as the second parameter.
    auto twin = std::find_if(earlier.begin(), earlier.end(),
                             [&](const tilemap::Object* e) { return e->getPropertyValue("pointSet") == pointSet; });
    if (twin != earlier.end()) {
      scene.errorOut("Polygon_duplicate_pointSet", input.position, Value(objectPositionText(**twin)));
      return false;
    }
    // Added only after the search, or the start would find itself as its own twin.
    earlier.push_back(start);

    std::vector<platform::Point> vertices = gatherVertices(*start, pointSet, points);
    // Also catches a set whose numbering does not begin at 1, since gatherVertices then returns
    // the start alone.
    if (vertices.size() < kMinVertices) {
      scene.errorOut("Polygon_needs_multiple_PolygonPoints", pointTextOf(*start));
      return false;
    }
    if (vertices.size() > kMaxVertices) {
      scene.errorOut("Polygon_too_many_PolygonPoints", pointTextOf(*start));
      return false;
    }
    // Becomes both the image's position and the origin of the outline, which keeps the body's
    // shape lined up with the map's points.
    input.centre = vertexMean(vertices);
    if (!isConvexClockwise(vertices)) {
      scene.errorOut("Polygon_must_be_convex_clockwise", pointTextOf(*start));
      return false;
    }
    double xMin = vertices[0].x, xMax = xMin, yMin = vertices[0].y, yMax = yMin;
    for (const auto& v : vertices) {
      xMin = std::min(xMin, v.x);
      xMax = std::max(xMax, v.x);
      yMin = std::min(yMin, v.y);
      yMax = std::max(yMax, v.y);
      // For (0,30), (0,0), (30,0) the mean is (10,10), so the outline becomes (-10,20), (-10,-10),
      // (20,-10).
      input.outline.push_back({v.x - input.centre.x, v.y - input.centre.y});
    }
    // The image is stretched over the bounding box of the vertices, 30 by 30 in that example.
    input.width = xMax - xMin;
    input.height = yMax - yMin;
    if (!buildBody(scene, kPolygon, input)) return false;
  }
  return true;
}

}  // namespace glorp::level
