#pragma once
// The work queues that contact handlers and timers fill and the frame loop
// empties on the next frame (steps 8 to 14 of updateLists, PlaySteps.h):
// bursts, pops, breaks, dying enemies, damaged images and cut cords. Each
// skips an entry already removed, so an object queued twice is acted on
// once. They run outside the physics step and may create and destroy bodies.

namespace glorp::level {

struct LevelScene;

void processToBurst(LevelScene& level);
void processToPop(LevelScene& level);
void processToDestroy(LevelScene& level);
void processToBall(LevelScene& level);
void processToSparkle(LevelScene& level);
void processToDamage(LevelScene& level);
void processToCut(LevelScene& level);

}  // namespace glorp::level
