// AI objects: the enemies GOBBLER and SPEARMINT (walking sprites) and the
// AI-driven block, each with a dynamic body that meets the world and the AI
// zones and rails, standing still until an AI zone tells it otherwise.

#include "level/build/Enemies.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "level/build/Factories.h"
#include "level/build/LevelBuild.h"
#include "level/play/PlayContacts.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Tuning.h"
#include "platform/physics/PhysicsWorld.h"
#include "tilemap/Object.h"
#include "platform/system/Log.h"

namespace glorp::level {

namespace {

// AI objects touch the world (category 1) and the AI zones and rails (2).
constexpr platform::Filter kAIFilter{.categoryBits = 3, .maskBits = 3};

struct EnemyKind {
  const char* spriteSet;
  const char* walkSet;
  double bodyWidth, bodyHeight;
};
constexpr EnemyKind kEnemies[] = {{"GOBBLER", "GOBBLER_WALK", 50, 70}, {"SPEARMINT", "SPEARMINT_WALK", 150, 150}};

std::string upperCased(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string lowerCased(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

const EnemyKind* enemyKind(const std::string& spriteSet) {
  for (const auto& k : kEnemies)
    if (spriteSet == k.spriteSet) return &k;
  return nullptr;
}

}  // namespace

bool buildAIObjects(LevelScene& scene) {
  for (tilemap::Object* object : objectsOfKind(scene, "AIObject")) {
    const platform::Value& setValue = object->field("spriteSet");
    std::string spriteSet = upperCased(setValue.is_null() ? std::string() : platform::toDisplayText(setValue));
    double mapX = object->numberField("x").value_or(0);
    double mapY = object->numberField("y").value_or(0);
    double width = object->numberField("width").value_or(0);
    double height = object->numberField("height").value_or(0);

    std::shared_ptr<platform::DisplayObject> display;
    platform::BodyDef body{.filter = kAIFilter, .isSleepingAllowed = false, .isFixedRotation = true};
    const EnemyKind* enemy = enemyKind(spriteSet);
    if (enemy) {
      display = initializeObject(scene, enemy->walkSet, mapX, mapY, false);
      body.shapes = {platform::ShapeDef::rect(enemy->bodyWidth, enemy->bodyHeight)};
      body.density = rules::enemyDensity;
      body.friction = rules::enemyFriction;
      body.bounce = rules::enemyBounce;
    } else if (spriteSet == "ORANGE_YELLOW_BLOCK") {
      // No density, friction or bounce of its own: the physics defaults.
      display = makeResizeableObject(scene, width, height, lowerCased(spriteSet), "up").image;
      body.shapes = {platform::ShapeDef::rect(width, height)};
    }
    if (!display) {
      platform::log("level", std::string("AIObject at ") + objectPositionText(*object) + " skipped: no display for \"" +
                                 spriteSet + "\"");
      continue;
    }
    // Top-left corner on the map object's position, as the display was made.
    platform::Bounds own = display->localBounds();
    display->setRotation(0);
    display->setPosition(mapX + own.width() * std::abs(display->xScale()) / 2,
                         mapY + own.height() * std::abs(display->yScale()) / 2);

    GameObjectId id = scene.makeGameObject(display);
    GameObject* rec = scene.object(id);
    rec->body = scene.physics.addBody(*display, body);
    rec->body.setLinearVelocity({0, 0});
    rec->isAIObject = true;
    rec->vx = 0;
    if (enemy) {
      rec->isEnemy = true;
      rec->enemyType = enemy->spriteSet;
      if (spriteSet == "SPEARMINT") {
        rec->spearTossFrames = 0;
        scene.spearThrowers.push_back(id);
      }
    }
    if (!enemy) rec->flipRotate = "up";
    scene.gameObjects.push_back(id);
    doAICommands(scene, AICommands{.walkSpeed = 0}, *rec);
  }
  return true;
}

}  // namespace glorp::level
