// Stage 2 steps 3 to 9 until the breakable bodies (Orb, Block, Polygon and
// the tiles that keep a toss going), the welds, the cords and the AI rails
// are built: each builds nothing and succeeds, so a level that has none of
// these objects builds whole. Delete a step here when its real one lands.

#include "level/LevelBuild.h"

namespace glorp::level {

bool buildWelds(LevelScene&) { return true; }
bool buildCords(LevelScene&) { return true; }
bool buildAIRails(LevelScene&) { return true; }

}  // namespace glorp::level
