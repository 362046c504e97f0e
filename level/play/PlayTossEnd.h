#pragma once
// The end of a toss: the end sprite and the wait until the level is still,
// the clean-up, then the next toss or the end screen (showEndScreenPanel,
// PlaySteps.h, builds the end screen itself).

#include <string_view>

namespace glorp::level {

struct LevelScene;

// Ends the flight with an end sprite ("explode", "skull", anything else the
// sparkle); acts only in phase 4, which becomes 4.5.
void prepareEndScreen(LevelScene& level, std::string_view kind);
// Collects every item the magnet pulls (through onCollision); phase 4 -> 4.5.
void collideAllMagnetizedObjects(LevelScene& level);
// One frame of the settling wait (phase 4.5).
void settleFrame(LevelScene& level);
// Disarms every powerup but redo.
void cleanupNonRedoPowerupIcons(LevelScene& level);
// Clears what the finished toss left (focus, auras, boosts, camera, trail
// dots, magnet, force zones, the creature, ghosts).
void cleanUpAtEndScreen(LevelScene& level);
// Ends the toss: the next toss, or the end screen.
void showEndScreen(LevelScene& level);
// Back to the first start point for the next toss (phase 0).
void resetPlayer(LevelScene& level);

}  // namespace glorp::level
