// Coins and cakes: each item, its invisible ghost copy and its magnet
// collider, three consecutive game objects.

#include "level/build/Collectables.h"

#include "level/build/Factories.h"
#include "level/build/LevelBuild.h"
#include "level/record/LevelScene.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "tilemap/Object.h"
#include "platform/system/Log.h"

namespace glorp::level {

namespace {

constexpr int kCoinScore = 100;
constexpr int kCakeScore = 200;
constexpr int kDelayedPlayMaxFrames = 100;

bool buildItems(LevelScene& scene, const std::string& kind, const std::string& spriteSet, int score,
                bool ghostIsMarked) {
  for (tilemap::Object* object : objectsOfKind(scene, kind)) {
    double x = object->numberField("x").value_or(0);
    double y = object->numberField("y").value_or(0);
    auto item = initializeObject(scene, spriteSet, x, y, true);
    auto ghost = initializeObject(scene, spriteSet, x, y, false);
    if (!item || !ghost) {
      platform::log("level", std::string(kind) + " at " + objectPositionText(*object) + " skipped: sprite set \"" +
                                 spriteSet + "\" missing");
      if (item) item->removeSelf();
      if (ghost) ghost->removeSelf();
      continue;
    }
    // The item waits its own number of frames before it plays.
    item->pause();
    scene.delayedPlays.push_back(
        {.sprite = item, .time = static_cast<int>(scene.engine.random().between(1, kDelayedPlayMaxFrames))});
    ghost->setAlpha(0);

    GameObjectId itemId = scene.makeGameObject(item);
    GameObjectId ghostId = scene.makeGameObject(ghost);
    GameObject* itemRec = scene.object(itemId);
    itemRec->body = scene.physics.bodyOf(*item);
    itemRec->score = score;
    itemRec->ghostObject = ghostId;
    scene.object(ghostId)->isGhost = ghostIsMarked;
    GameObjectId colliderId = initializeObjectCollider(scene, itemId, scene.magnetRadius);

    scene.gameObjects.push_back(itemId);
    scene.gameObjects.push_back(ghostId);
    if (colliderId) scene.gameObjects.push_back(colliderId);
  }
  return true;
}

}  // namespace

bool buildCoins(LevelScene& scene) { return buildItems(scene, "Coin", "coin", kCoinScore, true); }

// Only a coin's ghost is marked; a cake's ghost has no body to meet anything.
bool buildCakes(LevelScene& scene) { return buildItems(scene, "Cake", "cake", kCakeScore, false); }

}  // namespace glorp::level
