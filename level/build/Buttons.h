#pragma once
// Stage 2, step 15: the Buttons, and the zone-name cross-check: every zone
// name used in the level is pressed by exactly one Button, and every Button
// presses something. Answers false after it reported an error.

namespace glorp::level {

struct LevelScene;

bool buildButtons(LevelScene& scene);

}  // namespace glorp::level
