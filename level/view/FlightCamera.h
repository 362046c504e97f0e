#pragma once
// The camera of the running level: the pan back to the first start point at
// a fixed step a frame, and the flight camera that trails a point between the
// creature and the cakes.

namespace glorp::level {

struct LevelScene;

// The pan to the first start point over delayMs (1 when the tour is skipped).
void tweenToPlayer(LevelScene& scene, double delayMs);
void tweenToPlayerNow(LevelScene& scene);
// Every flight frame: the camera point between the creature and the cakes.
void updateZoomAndCamera(LevelScene& scene);

}  // namespace glorp::level
