// Stage 2, step 7: each Weld fastens the two bodies that hold its point
// rigidly together. The weld joint is a game object of its own (without a
// display) and is listed by both bodies it joins, so play removes it with
// either of them.

#include "level/build/Welds.h"

#include "level/build/LevelBuild.h"
#include "level/play/PlayEffects.h"
#include "level/record/LevelScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "tilemap/Object.h"

namespace glorp::level {

using platform::Value;

bool holdsPoint(const GameObject& object, platform::Point point) {
  const platform::DisplayObject* d = object.display.get();
  if (!d) return false;
  platform::Point size = ownSize(*d);
  return point.x >= d->x() - size.x / 2 && point.x <= d->x() + size.x / 2 && point.y >= d->y() - size.y / 2 &&
         point.y <= d->y() + size.y / 2;
}

bool buildWelds(LevelScene& scene) {
  for (tilemap::Object* weld : objectsOfKind(scene, "Weld")) {
    const Value position(objectPositionText(*weld));
    if (scene.gameObjects.empty()) {
      scene.errorOut("Weld_without_object", position);
      return false;
    }
    const platform::Point anchor{weld->numberField("x").value_or(0), weld->numberField("y").value_or(0)};
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    for (GameObjectId id : scene.gameObjects) {
      GameObject* candidate = scene.object(id);
      if (!candidate || !holdsPoint(*candidate, anchor)) continue;
      if (!a) {
        a = candidate;
      } else if (!b) {
        b = candidate;
      } else {
        scene.errorOut("Weld_triple_object", position);
        return false;
      }
    }
    if (!a) {
      scene.errorOut("Weld_without_object", position);
      return false;
    }
    if (!b) {
      scene.errorOut("Weld_single_object", position);
      return false;
    }
    platform::Joint joint;
    joint = scene.physics.addJoint(a->body, b->body,
                                   platform::JointDef{.kind = platform::JointKind::Weld, .anchorA = anchor});
    a->joints.push_back(joint);
    b->joints.push_back(joint);
    GameObjectId id = scene.makeGameObject(nullptr);
    GameObject& rec = *scene.object(id);
    rec.isWeld = true;
    rec.weldJoint = joint;
    scene.gameObjects.push_back(id);
  }
  return true;
}

}  // namespace glorp::level
