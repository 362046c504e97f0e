#pragma once
// The four zone listeners (ForceZone, EndZone, ButtonZone, AIZone), registered
// with the map before its display is made (build step 5): each such map
// object becomes a game zone that play's contact handlers read.

namespace glorp::level {

struct LevelScene;

void registerZoneListeners(LevelScene& scene);

}  // namespace glorp::level
