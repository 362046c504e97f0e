#pragma once
// The level build, its stages and its zone listeners, the play handlers it
// registers, and the scene's stop and exit operations. Used by the level
// scene (LevelSceneHost) and by tests and benchmarks that build a level.

#include <string>
#include <vector>

#include "level/record/LevelScene.h"
#include "platform/codec/Value.h"

namespace tilemap {
class Object;
}

namespace glorp::level {

// --- The will-enter build, every step in order. The record's services must
// be set. Answers true when the level is built (phase 0, play handlers
// registered); false after the first error was reported (phase -1, nothing
// registered).
bool buildLevel(LevelScene& scene);

// The file the build loads: "levelobjects/W<w>L<l>.tmx" for a built-in level.
std::string builtInLevelFile(int worldNum, double levelNum);

// The four zone listeners, registered with the map before its display.
void registerZoneListeners(LevelScene& scene);
// The HUD, made hidden.
void buildHud(LevelScene& scene);
// Stage 1 (creature slots, start points, sprite sets, cakes), which runs
// stage 2 on success; the result of stage 2 is its result.
bool runStage1(LevelScene& scene);
// Stage 2 in its fixed order; each step appends to gameObjects.
bool runStage2(LevelScene& scene);

// --- Stage 2 steps 3 to 9: the breakable bodies (Breakables.cpp), the welds
// (Welds.cpp), the cords (Cords.cpp) and the rails (Rails.cpp).
bool buildNoPanIfMovingTiles(LevelScene& scene);  // step 3
bool buildOrbs(LevelScene& scene);                // step 4
bool buildBlocks(LevelScene& scene);              // step 5
bool buildPolygons(LevelScene& scene);            // step 6, with the PolygonPoint checks
bool buildWelds(LevelScene& scene);               // step 7
bool buildCords(LevelScene& scene);               // step 8
bool buildAIRails(LevelScene& scene);             // step 9

// --- Object lookup of stages 1 and 2: the objects of the layer "Physics"
// whose type is kind, in file order; only when none has that type, those
// whose name is kind.
std::vector<tilemap::Object*> objectsOfKind(const LevelScene& scene, const std::string& kind);
// An object's position text (its map x and y joined by x: "120x340").
std::string objectPositionText(const tilemap::Object& object);

// The colour check of map properties and Sprites: exactly 7 bytes, and bytes
// 2-3, 4-5 and 6-7 each two hexadecimal digits (the first is not examined).
// A value that is not a text is checked in its text form.
struct Rgb {
  int r = 0, g = 0, b = 0;
};
std::optional<Rgb> parseColour(const platform::Value& value);

// --- The play handlers the build registers, in this order (bodies come with
// play): collision, pre-collision, post-collision, touch, frame, application
// events.
void registerPlayHandlers(LevelScene& scene);
// Stops play: phase -1, physics paused, contact handlers removed, sustained
// loops stopped.
void stopPhysicsEngine(LevelScene& scene);
// Removes the touch, frame and application-event handlers; phase -1.
void onExit(LevelScene& scene);

// The did-exit tear-down: play stopped and unregistered, the sky, every game
// object and zone removed, the sprite sheets disposed, the map destroyed and
// the level marked unloaded.
void tearDownLevel(LevelScene& scene);

// --- The nine once-only exits (the first of a visit wins): music stopped,
// all audio stopped, then a cross-fade to the scene.
void goToLevelError(LevelScene& scene);
void goToRateMenu(LevelScene& scene);
void goToCommunityMenu(LevelScene& scene);
void goToLevelMenu(LevelScene& scene);
void goToWorldMenu(LevelScene& scene);
void goToStoreMenu(LevelScene& scene);
void goToMainMenu(LevelScene& scene);
void goToInterLevel(LevelScene& scene);
void goToStoryCard(LevelScene& scene);

}  // namespace glorp::level
