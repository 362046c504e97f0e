#pragma once
// Stage 2, steps 10 and 11: the coins and the cakes, each with its sensor
// sprite and its magnet collider. Each step answers false after it reported
// an error through scene.errorOut.

namespace glorp::level {

struct LevelScene;

bool buildCoins(LevelScene& scene);
bool buildCakes(LevelScene& scene);

}  // namespace glorp::level
