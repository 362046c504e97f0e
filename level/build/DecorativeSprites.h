#pragma once
// Stage 2, step 14: the decorative Sprites: an animated sprite, a stretched
// image or a colour rectangle without a body, optionally shown only while
// aiming or shown or hidden by a Button. Answers false after it reported an
// error.

namespace glorp::level {

struct LevelScene;

bool buildSprites(LevelScene& scene);

}  // namespace glorp::level
