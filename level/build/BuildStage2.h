#pragma once
// Stage 2 of the build: the game objects in their fixed order (BuildSteps.h
// lists it), which is also their order in gameObjects. Each step appends to
// gameObjects; the stage ends at the first step that reports an error.

namespace glorp::level {

struct LevelScene;

bool runStage2(LevelScene& scene);

}  // namespace glorp::level
