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

// --- Steps of updateLists that the play loop owns.
void processToRemove(LevelScene& level);
// Holds the creature still (velocity and spin 0) when its body is dynamic.
void stopPlayer(LevelScene& level);

// --- The no-touch span, for the flight end and the contact rules. The span
// runs from launch or from the end of the creature's last solid contact, in
// unpaused flight time.
// Awards no_touch when the span runs, no_touch is not held and 7000 ms of
// unpaused flight have passed since its start.
void noTouchCheck(LevelScene& level);
// Starts the span now (a solid contact of the creature ended).
void restartNoTouchSpan(LevelScene& level);
// Stops the span (a solid contact began, after the check).
void stopNoTouchSpan(LevelScene& level);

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
