#pragma once
// Stage 2, step 13: the AI objects (the walking enemies and the AI-driven
// block), each with a dynamic body, standing still ({walkSpeed 0}) until an AI
// zone tells it otherwise. Answers false after it reported an error.

namespace glorp::level {

struct LevelScene;

bool buildAIObjects(LevelScene& scene);

}  // namespace glorp::level
