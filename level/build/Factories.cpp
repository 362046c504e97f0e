// The common display objects of the level: stretched images in eight
// orientations, animated objects with an optional sensor, and the magnet
// colliders of coins and cakes.

#include "level/build/Factories.h"

#include <algorithm>

#include "level/play/PlayCommon.h"
#include "level/record/LevelScene.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/system/Log.h"

namespace glorp::level {

namespace {

constexpr double kItemSensorRadius = 16;

// One row of the orientation table. For a turned row makeResizeableObject swaps the sides before
// the quarter turn: width 200 and height 50 with "right" make an image 50 wide and 200 high, which
// covers 200 x 50 once rotated by 90.
struct Orientation {
  const char* name;
  bool turned;     // the image's own size is height x width
  double rotation;  // degrees
  double xScale, yScale;
};
// "up" is left out because it is the fallback. The Flip rows carry a negative scale, so code that
// measures a display through its scale must take the absolute value, as buildAIObjects does.
constexpr Orientation kOrientations[] = {
    {"rightFlip", true, 90, 1, -1}, {"right", true, 90, 1, 1},  {"downFlip", false, 180, -1, 1},
    {"down", false, 180, 1, 1},     {"leftFlip", true, -90, 1, -1}, {"left", true, -90, 1, 1},
    {"upFlip", false, 0, -1, 1},
};
constexpr Orientation kUp{"up", false, 0, 1, 1};

// Matches the exact spelling, case included. The reference points at a constant table, so it stays
// valid after the call.
const Orientation& orientationOf(const std::string& name) {
  for (const auto& o : kOrientations)
    if (name == o.name) return o;
  return kUp;
}

// Without a group the object is still made but stays outside any group. An absent index becomes
// -1, which means on top; a negative index is raised to 0, so -3 lands at the back instead of
// being taken for that marker.
void insertInto(platform::Group* group, const std::shared_ptr<platform::DisplayObject>& object,
                std::optional<int> index) {
  if (!group) return;
  group->insertObject(object, index ? std::max(0, *index) : -1);
}

// A static sensor circle that never sleeps and touches category 1.
platform::BodyDef sensorCircle(double radius) {
  return platform::BodyDef{
      .type = platform::BodyType::Static,
      .shapes = {platform::ShapeDef::circle(radius)},
      .isSensor = true,
      .filter = {.categoryBits = 1, .maskBits = 1},
      .isSleepingAllowed = false,
  };
}

}  // namespace

ResizeableImage makeResizeableObject(LevelScene& scene, double width, double height, const std::string& name,
                                     const std::string& orientation, std::optional<int> index) {
  const Orientation& o = orientationOf(orientation);
  std::string resource = "resizeables/" + name + ".png";
  std::string path;
  if (auto resolved = scene.engine.system().resourcePath(resource)) path = resolved->string();
  // A refused name is only logged: the image is still created, with the empty path, and handed to
  // the caller.
  if (path.empty()) platform::log("level", std::string("picture name refused: ") + resource);
  auto image = o.turned ? platform::ImageObject::create(path, height, width)
                        : platform::ImageObject::create(path, width, height);
  image->name = resource;
  image->setRotation(o.rotation);
  image->setScale(o.xScale, o.yScale);
  insertInto(scene.objectGroup(), image, index);
  return {.image = image, .flipRotate = o.name};
}

std::shared_ptr<platform::SpriteObject> newSprite(const LevelScene& scene, const std::string& key) {
  auto set = scene.objectSpriteSets.find(key);
  // An entry that has no sheet counts as not loaded, just like a missing key.
  if (set == scene.objectSpriteSets.end() || !set->second.sheet) {
    platform::log("level", std::string("sprite set \"") + key + "\" is not loaded");
    return nullptr;
  }
  auto sprite = platform::SpriteObject::create(set->second.sheet, {set->second.sequence});
  sprite->name = key;
  sprite->setSequence("default");
  return sprite;
}

std::shared_ptr<platform::SpriteObject> initializeObject(LevelScene& scene, const std::string& key, double x,
                                                         double y, bool withSensor, std::optional<int> index) {
  auto sprite = newSprite(scene, key);
  if (!sprite) return nullptr;
  insertInto(scene.objectGroup(), sprite, index);
  sprite->setPosition(x, y);
  sprite->setRotation(0);
  sprite->play(play::now(scene));
  // Added once the sprite stands at its final position. The body handle is not kept, so a caller
  // that needs its own body passes false and adds one itself, as buildAIObjects does.
  if (withSensor) scene.physics.addBody(*sprite, sensorCircle(kItemSensorRadius));
  return sprite;
}

GameObjectId initializeObjectCollider(LevelScene& scene, GameObjectId item, double radius) {
  GameObject* rec = scene.object(item);
  // An id without a record ends the same way as a record without a display.
  platform::DisplayObject* display = rec ? rec->display.get() : nullptr;
  if (!display) return {};
  auto circle = platform::CircleShape::create(radius);
  circle->name = "magnetCollider";
  circle->setAlpha(0);
  insertInto(scene.objectGroup(), circle, std::nullopt);
  circle->setPosition(display->x(), display->y());
  platform::Body body;
  // The boost is read once, here, and widens only the sensor: radius 40 with a factor of 1.5 gives
  // a sensor of 60 around a circle of 40.
  body = scene.physics.addBody(*circle, sensorCircle(radius * scene.options.magnetBoostFactor));
  GameObjectId id = scene.makeGameObject(circle);
  GameObject* collider = scene.object(id);
  collider->body = body;
  // The link runs one way; the item's own record is not changed.
  collider->collideObject = item;
  return id;
}

}  // namespace glorp::level
