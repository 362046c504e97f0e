#pragma once
// Stage 1 of the build (build step 18): the sprite sets every level needs,
// the creature slots with their start points, the AI and cake sprite sets and
// the cakes the level can yield. On success it runs stage 2, whose result is
// its result; false after the first error was reported.

namespace glorp::level {

struct LevelScene;

bool runStage1(LevelScene& scene);

}  // namespace glorp::level
