// Stage 2 of the build: the game objects in their fixed order, which is also
// their order in gameObjects. Each step answers false right after it reported
// an error, and the stage ends there.

#include "level/build/BuildStage2.h"

#include "level/build/Breakables.h"
#include "level/build/Buttons.h"
#include "level/build/Collectables.h"
#include "level/build/Cords.h"
#include "level/build/DecorativeSprites.h"
#include "level/build/Enemies.h"
#include "level/build/Rails.h"
#include "level/build/Texts.h"
#include "level/build/Welds.h"
#include "level/record/LevelScene.h"
#include "tilemap/Map.h"

namespace glorp::level {

using platform::Value;

namespace {

constexpr double kMagnetRadiusUnit = 16;

// Step 1: "scene.magnetRadius" (the key holds a dot), 16 px a unit.
bool readMagnetRadius(LevelScene& scene) {
  if (!scene.map->hasProperty("scene.magnetRadius")) return true;
  Value v = scene.map->getPropertyValue("scene.magnetRadius");
  auto n = platform::asNumber(v);
  if (!n) {
    scene.errorOut("magnetRadius_must_be_number", v);
    return false;
  }
  scene.magnetRadius = kMagnetRadiusUnit * *n;
  return true;
}

}  // namespace

bool runStage2(LevelScene& scene) {
  using Step = bool (*)(LevelScene&);
  const Step steps[] = {
      readMagnetRadius,         // 1
      [](LevelScene& s) {       // 2
        s.score = 0;
        s.coinCount = 0;
        s.cakeCount = 0;
        return true;
      },
      buildNoPanIfMovingTiles,  // 3
      buildOrbs,                // 4
      buildBlocks,              // 5
      buildPolygons,            // 6
      buildWelds,               // 7
      buildCords,               // 8
      buildAIRails,             // 9
      buildCoins,               // 10
      buildCakes,               // 11
      buildTexts,               // 12
      buildAIObjects,           // 13
      buildSprites,             // 14
      buildButtons,             // 15, with the zone-name cross-check
  };
  for (Step step : steps)
    if (!step(scene) || scene.errorReported()) return false;
  return true;
}

}  // namespace glorp::level
