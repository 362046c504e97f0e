// Stand-ins for the operations of BuildSteps.h not yet written: each answers
// success and does nothing. Delete an entry when its real definition lands.

#include "level/BuildSteps.h"

namespace glorp::level {

// --- Sprite sets and display factories.
bool loadSprite(LevelScene&, const std::string&, const std::string&, const std::string&) { return true; }
ResizeableImage makeResizeableObject(LevelScene&, double, double, const std::string&, const std::string&,
                                     std::optional<int>) {
  return {};
}
std::shared_ptr<platform::SpriteObject> initializeObject(LevelScene&, const std::string&, double, double, bool,
                                                         std::optional<int>) {
  return nullptr;
}
GameObjectId initializeObjectCollider(LevelScene&, GameObjectId, double) { return {}; }
void switchPlayerSprite(LevelScene&, const std::string&, std::optional<std::string>, bool) {}
void switchPlayerSpriteRoll(LevelScene&) {}
void switchPlayerSpriteRollBack(LevelScene&) {}
void switchPlayerSpriteSparkle(LevelScene&) {}
void switchPlayerSpriteSkull(LevelScene&) {}
void switchPlayerSpritePuff(LevelScene&) {}
bool loadPlayerSprites(LevelScene&) { return true; }
void showOnDeckGlorpies(LevelScene&) {}
std::string oneDigitDisplay(std::optional<int> count) { return count ? std::to_string(*count) : "0"; }
int getBreakScore(std::optional<double>) { return 25; }

// --- Stage 2, steps 10 to 15.
bool buildCoins(LevelScene&) { return true; }
bool buildCakes(LevelScene&) { return true; }
bool buildTexts(LevelScene&) { return true; }
bool buildAIObjects(LevelScene&) { return true; }
bool buildSprites(LevelScene&) { return true; }
bool buildButtons(LevelScene&) { return true; }

// --- Camera tour and zoom.
platform::Point getClampedSlideToPosition(const LevelScene&, double x, double y) { return {x, y}; }
double doZoom(LevelScene&, std::optional<double>) { return 1; }
void showNextCamera(LevelScene&) {}
void setUpCamera(LevelScene&) {}

// --- Flight camera, pan to the start and sky.
void makeSky(LevelScene&) {}
void updateSkyGradient(LevelScene&) {}
void tweenToPlayer(LevelScene&, double) {}
void tweenToPlayerNow(LevelScene&) {}
void updateZoomAndCamera(LevelScene&) {}

}  // namespace glorp::level
