#include "level/build/LevelCaps.h"

#include "level/build/LevelBuild.h"
#include "level/errors/LevelErrors.h"
#include "level/record/LevelScene.h"
#include "platform/display/Display.h"
#include "platform/physics/PhysicsWorld.h"
#include "tilemap/Map.h"
#include "tilemap/ObjectLayer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace glorp::level {

using platform::Value;

namespace {

// The vertices an object's outline lists: its polygon or polyline points,
// its shape, or the objects its points name.
size_t outlineVertices(const tilemap::Object& object) {
  size_t most = 0;
  for (const char* name : {"points", "shape"}) {
    const Value& v = object.field(name);
    if (!v.is_array()) continue;
    // Outlines are flat lists of x and y; a list of names has one entry a vertex.
    bool flat = !v.empty() && v.front().is_number();
    size_t n = flat ? v.size() / 2 : v.size();
    // A polygon's points end with its first point again.
    if (flat && object.isPolygon && std::string_view(name) == "points" && n > 0) --n;
    most = std::max(most, n);
  }
  return most;
}

Value count(size_t n) { return Value(static_cast<double>(n)); }

constexpr double kScreenArea = platform::Stage::kContentWidth * platform::Stage::kContentHeight;

double area(const platform::Bounds& b) {
  const double a = std::max(0.0, b.width()) * std::max(0.0, b.height());
  return std::isfinite(a) ? a : kScreenArea;
}

// The area a text box is drawn over with another of its texts in it.
double textArea(const platform::TextObject& box, const std::string& text) {
  if (text.empty() || text == box.text()) return 0;
  auto scratch = platform::TextObject::create(text, box.font, box.size, box.wrapWidth);
  platform::Bounds b = scratch->localBounds();
  return area(b) * std::fabs(box.xScale() * box.yScale());
}

}  // namespace

bool checkObjectCaps(LevelScene& scene) {
  const tilemap::ObjectLayer* physics = scene.map->getObjectLayer(Value("Physics"));
  if (!physics) return true;  // the missing layer is reported by its own step
  if (physics->objects.size() > kLevelCaps.physicsObjects) {
    scene.errorOut("too_many_objects", count(physics->objects.size()), count(kLevelCaps.physicsObjects));
    return false;
  }
  for (const auto& layer : scene.map->objectLayers)
    for (const auto& object : layer->objects)
      if (size_t n = outlineVertices(*object); n > kLevelCaps.outlineVertices) {
        scene.errorOut("too_many_outline_points", Value(objectPositionText(*object)), count(n));
        return false;
      }
  return true;
}

bool checkMapBodyCap(LevelScene& scene) {
  // Counted as the map's build chooses: objects of type "Body" or with
  // HasBody, and tiles with a picture and HasBody.
  size_t bodies = 0;
  for (const auto& layer : scene.map->objectLayers)
    for (const auto& o : layer->objects) bodies += o->field("type") == Value("Body") || o->hasProperty("HasBody");
  for (const auto& layer : scene.map->tileLayers)
    for (const auto& tile : layer->tiles) bodies += tile.sprite() && platform::truthy(tile.field("HasBody"));
  if (bodies > kLevelCaps.bodies) {
    scene.errorOut("too_many_bodies", count(bodies), count(kLevelCaps.bodies));
    return false;
  }
  return true;
}

bool checkWorldCaps(LevelScene& scene) {
  const size_t bodies = static_cast<size_t>(std::max(0, scene.physics.bodyCount()));
  if (bodies > kLevelCaps.bodies) {
    scene.errorOut("too_many_bodies", count(bodies), count(kLevelCaps.bodies));
    return false;
  }
  if (const size_t moving = scene.physics.dynamicShapeCount(); moving > kLevelCaps.dynamicShapes) {
    scene.errorOut("too_many_dynamic_shapes", count(moving), count(kLevelCaps.dynamicShapes));
    return false;
  }
  const size_t joints = static_cast<size_t>(std::max(0, scene.physics.jointCount()));
  if (joints > kLevelCaps.joints) {
    scene.errorOut("too_many_joints", count(joints), count(kLevelCaps.joints));
    return false;
  }
  // Counted up to one past the cap, so the count costs no more than the cap.
  const platform::PhysicsWorld::Overlaps overlaps = scene.physics.overlaps(kLevelCaps.overlappingPairs);
  if (overlaps.pairs > kLevelCaps.overlappingPairs) {
    scene.errorOut("too_many_overlaps", count(kLevelCaps.overlappingPairs));
    return false;
  }
  if (overlaps.mostOfOneShape > kLevelCaps.overlapsOfOneShape) {
    scene.errorOut("too_many_overlaps_of_one_shape", count(overlaps.mostOfOneShape),
                   count(kLevelCaps.overlapsOfOneShape));
    return false;
  }
  // Counted up to past the cap only: the texts measured cost about their length.
  if (drawnScreens(scene, kLevelCaps.drawnScreens) > kLevelCaps.drawnScreens) {
    scene.errorOut("too_much_drawn_area", Value(kLevelCaps.drawnScreens));
    return false;
  }
  return true;
}

double drawnScreens(const LevelScene& scene, double stopAbove) {
  double total = 0;
  for (GameObjectId id : scene.gameObjects) {
    if (total > stopAbove * kScreenArea) break;
    const GameObject* rec = scene.object(id);
    const platform::DisplayObject* display = rec ? rec->display.get() : nullptr;
    if (!display || (!rec->isText && display->name != "Sprite")) continue;
    double drawn = area(display->contentBounds());
    if (rec->isText && display->kind() == platform::ObjectKind::Text) {
      const auto& box = static_cast<const platform::TextObject&>(*display);
      for (const std::string* text : {&rec->previewText, &rec->flingText, &rec->guideText})
        drawn = std::max(drawn, textArea(box, *text));
    }
    // The renderer draws no more of a picture than can show, but makes and
    // keeps a text's whole texture.
    total += rec->isText ? drawn : std::min(drawn, kScreenArea);
  }
  return total / kScreenArea;
}

}  // namespace glorp::level
