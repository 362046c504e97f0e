#pragma once
// The level's display factories: stretched images of the resizeables, the
// animated sprites of a loaded set, and the magnet colliders of coins and
// cakes. Each puts what it makes into the object layer's group.
//
// Indexes here count as Group::insert does: 0 is the back, and inserting at
// an object's index puts the new one just behind it.

#include <memory>
#include <optional>
#include <string>

#include "level/record/GameObject.h"
#include "platform/display/Display.h"

namespace glorp::level {

struct LevelScene;

// A stretched image of "resizeables/<name>.png" covering width x height after
// the turn of its orientation ("up", "upFlip", "right", "rightFlip", "down",
// "downFlip", "left", "leftFlip"; anything else is "up"), put into the object
// layer's group at index (on top when absent). The caller places it.
struct ResizeableImage {
  std::shared_ptr<platform::ImageObject> image{};
  std::string flipRotate{};  // the orientation used
};
ResizeableImage makeResizeableObject(LevelScene& scene, double width, double height, const std::string& name,
                                     const std::string& orientation, std::optional<int> index = {});

// A sprite of a loaded set at its sequence "default", in no group and not
// playing; null (with a log line) when the set is not loaded.
std::shared_ptr<platform::SpriteObject> newSprite(const LevelScene& scene, const std::string& key);

// A new animated sprite of the set key in the object layer's group at index
// (on top when absent), at (x, y), playing "default"; with withSensor a static
// sensor circle of radius 16 (category 1, mask 1, never sleeping). Null when
// the set is not loaded.
std::shared_ptr<platform::SpriteObject> initializeObject(LevelScene& scene, const std::string& key, double x,
                                                         double y, bool withSensor, std::optional<int> index = {});

// The magnet collider of a coin or cake: an invisible circle of radius at the
// item's position, on top of the object layer's group, with a static sensor
// circle of radius x options.magnetBoostFactor; a new game object whose
// collideObject is item. Empty when the item has no display.
GameObjectId initializeObjectCollider(LevelScene& scene, GameObjectId item, double radius);

}  // namespace glorp::level
