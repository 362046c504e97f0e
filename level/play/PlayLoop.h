#pragma once
// The level's frame: gameLoop runs once a frame (the build registers it as a
// frame listener, onExit removes it). While the phase is 0 or more it runs
// the per-frame work (updateLists, the glide after a pan, the auras, the
// sky); then one step by phase (the flight, the shop's slide, the settling
// wait and the end screen, the pan to the start point); then the parallax of
// the "Background" layer. A negative phase that is no shop phase does
// nothing at all: that is how pause, suspend and a stopped level hold still.

namespace glorp::level {

struct LevelScene;

// One frame of the level. Called by the frame listener.
void gameLoop(LevelScene& level);

// The per-frame work queues and effects, in their fixed order (PlaySteps.h).
// Called by gameLoop while the phase is 0 or more.
void updateLists(LevelScene& level);

// One frame of the flight (phase 4): position history, the float timer, the
// rest test, leaving the map, rotation and roll sprites, the early-end
// button, the flight camera and the trail.
void flightStep(LevelScene& level);

// One frame of the pan to the first start point (phase 1); startGame ends it.
void panStep(LevelScene& level);

}  // namespace glorp::level
