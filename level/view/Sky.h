#pragma once
// The sky behind the map: one gradient the size of the map, of which the
// screen shows the slice in view.

namespace glorp::level {

struct LevelScene;

// The sky rectangle behind the map, in gameGroup at the screen origin,
// covering the visible area (build step 8; the colours come later).
void makeSky(LevelScene& scene);
// Recolours the sky with the slice of the map-sized gradient in view; every
// frame while the phase is 0 or more.
void updateSkyGradient(LevelScene& scene);

}  // namespace glorp::level
