#pragma once
// The level scene's life around play: the enter handler, application
// suspend and resume, stopping play, the nine once-only exits and the
// tear-down after the scene has left the screen.
//
// The exits neither stop play nor set flags: their callers do both first
// and call the exit after a delay (leaveAfter). The first control that asks
// to leave marks the scene as leaving (beginLeaving), so a second control
// pressed before the scene changes cannot rewrite the hand-over flags.

#include <functional>

namespace platform {
enum class AppEvent;
}

namespace glorp::level {

struct LevelScene;

// The last step of a successful build: registers the six play handlers
// (collision, pre-collision, post-collision, touch, frame, application
// events), in this order, on the record's engine.
void registerPlayHandlers(LevelScene& level);

// The enter handler: starts the opening camera tour when the build asked
// for it, removes every other scene and completes the start-up 1 ms later.
void onLevelEnter(LevelScene& level);

// The application-event listener: acts on suspend and resume only.
void onSystem(LevelScene& level, platform::AppEvent event);

// Stops play: phase -1, physics paused, contact handlers removed, looping
// sounds stopped. Safe to call twice.
void stopPhysicsEngine(LevelScene& level);
// Removes the touch, frame and application-event listeners; phase -1.
void onExit(LevelScene& level);

// The leaving mark. beginLeaving answers true for the first control of a
// visit that asks to leave (and marks the scene); false afterwards, when
// the caller must do nothing (no flags, no exit).
bool beginLeaving(LevelScene& level);
bool isLeaving(const LevelScene& level);
// Runs an exit after delayMs (100 ms after a control, 500 ms after a level
// error) on a one-shot timer of the level's owner.
void leaveAfter(LevelScene& level, int delayMs, void (*exit)(LevelScene&));

// The nine exits: each acts once a visit (the first wins), stops the music
// and all audio, and goes to its scene with a cross-fade.
void goToLevelError(LevelScene& level);
void goToRateMenu(LevelScene& level);
void goToCommunityMenu(LevelScene& level);
void goToLevelMenu(LevelScene& level);
void goToWorldMenu(LevelScene& level);
void goToStoreMenu(LevelScene& level);
void goToMainMenu(LevelScene& level);
void goToInterLevel(LevelScene& level);
void goToStoryCard(LevelScene& level);

// The level-menu exit of the pause menu and the end screen: the community
// menu for world 0, else the level menu until world 1's last level has its
// first star, the world map after.
void goToLevelMenuOrWorld(LevelScene& level);

// The scene's exit handler: removes the powerup bar, the achievement
// pop-up, the HUD buttons and the end screen's buttons.
void onLevelExitHandler(LevelScene& level);
// The did-exit tear-down: removes every listener play still holds, the sky,
// every game object and zone, disposes the sprite sheets, destroys the map
// and ends with setLevelLoaded(false). Safe after a failed build.
void tearDownLevel(LevelScene& level);

// The level whose play handlers are registered (the script player's probe),
// or null.
LevelScene* playingLevel();

}  // namespace glorp::level
