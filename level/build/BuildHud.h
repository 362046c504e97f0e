#pragma once
// The in-level HUD (build step 16), made hidden: score and best texts, the two
// boost tap pictures, the powerup bar with its status text, and the pause,
// replay, help and start buttons.

namespace glorp::level {

struct LevelScene;

void buildHud(LevelScene& scene);

}  // namespace glorp::level
