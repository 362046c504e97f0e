#pragma once
// Stage 2, step 8: the cords. Two Cord objects with the same cordName are the
// two ends of one rod between the bodies that hold them (a pivot joint at
// each end, a distance joint between the bodies). Answers false after it
// reported an error.

namespace glorp::level {

struct LevelScene;

bool buildCords(LevelScene& scene);

}  // namespace glorp::level
