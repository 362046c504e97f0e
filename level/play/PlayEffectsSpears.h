#pragma once
// Spear throwers (step 15 of updateLists, PlaySteps.h): a SPEARMINT that sees
// the flying creature plays its throw for 30 frames and sends a spear that
// fades out over 100 frames.

namespace glorp::level {

struct LevelScene;

void updateSpearThrowers(LevelScene& level);

}  // namespace glorp::level
