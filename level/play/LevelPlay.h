#pragma once
// The play handlers the build registers, stopping play, the did-exit
// tear-down and the level's nine once-only exits.

namespace glorp::level {

struct LevelScene;

// The play handlers the build registers, in this order (bodies come with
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
