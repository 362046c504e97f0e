#pragma once
// Stage 2, step 9: the AI rails, invisible static boxes that only AI objects
// touch. Answers false after it reported an error.

namespace glorp::level {

struct LevelScene;

bool buildAIRails(LevelScene& scene);

}  // namespace glorp::level
