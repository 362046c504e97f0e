#pragma once
// Welds (stage 2, step 7) and the point test that welds and cords share.

#include "level/record/GameObject.h"
#include "platform/display/Display.h"

namespace glorp::level {

struct LevelScene;

// Step 7; answers false after it reported an error.
bool buildWelds(LevelScene& scene);

// Whether a game object built earlier holds a map point: the point lies
// inside or on the edge of the box centred on the object's display x and y
// whose sides are the image's own width and height as made (before its turn,
// so a quarter-turned image's box has its sides exchanged). Entries without a
// display (the weld joints) hold nothing.
bool holdsPoint(const GameObject& object, platform::Point point);

}  // namespace glorp::level
