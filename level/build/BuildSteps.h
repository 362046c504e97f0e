#pragma once
// The level's display factories, the later steps of stage 2, the camera set-up
// and zoom, and the flight camera, pan and sky: the operations the build and
// play call on the level scene record. Each is defined in the file of its
// subject (level/Sprites*, level/Factories*, level/Collectables*,
// level/Camera*, level/Sky*).
//
// A step of stage 2 answers true when it built everything, false after it
// reported an error through scene.errorOut (the build then ends at once).

#include <memory>
#include <optional>
#include <string>

#include "level/record/LevelScene.h"
#include "platform/display/Display.h"

namespace glorp::level {

// --- Sprite sets and display factories.

// Loads "sprites/<fileName>.xml" with "sprites/<fileName>.png" as the sprite
// set of key (variant "fast": 500 ms a cycle; "backward": frames reversed;
// anything else: plain, 1000 ms). A sheet already kept under key is disposed
// first. A missing or unreadable frame file reports bad_spriteFile (a: the
// file name), loads nothing and answers false.
bool loadSprite(LevelScene& scene, const std::string& key, const std::string& fileName,
                const std::string& variant = "");

// A stretched image of "resizeables/<name>.png" covering width x height after
// the turn of its orientation ("up", "upFlip", "right", "rightFlip", "down",
// "downFlip", "left", "leftFlip"; anything else is "up"), put into the object
// layer's group at index (on top when absent). The caller places it.
// Indexes here count as Group::insert does: 0 is the back, and inserting at an
// object's index puts the new one just behind it.
struct ResizeableImage {
  std::shared_ptr<platform::ImageObject> image{};
  std::string flipRotate{};  // the orientation used
};
ResizeableImage makeResizeableObject(LevelScene& scene, double width, double height, const std::string& name,
                                     const std::string& orientation, std::optional<int> index = {});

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

// The creature's sprite and body swap (acts only while `player` is set).
void switchPlayerSprite(LevelScene& scene, const std::string& key, std::optional<std::string> nextKey,
                        bool makeStatic);
void switchPlayerSpriteRoll(LevelScene& scene);
void switchPlayerSpriteRollBack(LevelScene& scene);
void switchPlayerSpriteSparkle(LevelScene& scene);
void switchPlayerSpriteSkull(LevelScene& scene);
void switchPlayerSpritePuff(LevelScene& scene);
// The outfit sprites of `glorpName`; false after a bad_spriteFile report.
bool loadPlayerSprites(LevelScene& scene);
// Stands the creatures still to toss on their start points, then shows the
// powerup bar and the starting buttons.
void showOnDeckGlorpies(LevelScene& scene);
// The powerup bar's one-character count: "0" for none, "+" above 9, "-" below 0.
std::string oneDigitDisplay(std::optional<int> count);
// Points for breaking an object of maxHitPoints: 25, 50 or 100.
int getBreakScore(std::optional<double> maxHitPoints);

// --- Stage 2, steps 10 to 15: collectables, texts, enemies, decorative
// sprites and Buttons (the last with the zone-name cross-check).
bool buildCoins(LevelScene& scene);
bool buildCakes(LevelScene& scene);
bool buildTexts(LevelScene& scene);
bool buildAIObjects(LevelScene& scene);
bool buildSprites(LevelScene& scene);
bool buildButtons(LevelScene& scene);

// --- Camera tour and zoom.

// The map point (x, y) moved so that a view centred on it stays inside the map.
platform::Point getClampedSlideToPosition(const LevelScene& scene, double x, double y);
// Sets the map's scale (no scale: the fill scale; at most 1) and answers it.
double doZoom(LevelScene& scene, std::optional<double> scale = {});
// One step of the opening camera tour (the enter handler starts it).
void showNextCamera(LevelScene& scene);
// The build's camera set-up: the view on the first start point and the pan
// begun, or on the first camera stop with the tour requested
// (options.loadCameraAnimation). Consumes options.skipPan.
void setUpCamera(LevelScene& scene);

// --- Flight camera, pan to the start and sky.

// The sky rectangle behind the map, in gameGroup at the screen origin,
// covering the visible area (build step 8; the colours come later).
void makeSky(LevelScene& scene);
// Recolours the sky with the slice of the map-sized gradient in view; every
// frame while the phase is 0 or more.
void updateSkyGradient(LevelScene& scene);
// The pan to the first start point over delayMs (1 when the tour is skipped).
void tweenToPlayer(LevelScene& scene, double delayMs);
void tweenToPlayerNow(LevelScene& scene);
// Every flight frame: the camera point between the creature and the cakes.
void updateZoomAndCamera(LevelScene& scene);

}  // namespace glorp::level
