#pragma once
// The end screen of a level (showEndScreenPanel and doEndScreenAnimationFrame
// are declared in PlaySteps.h): the banner, the buttons that leave the level,
// the coin wallet, the count-up of the points, the stars, the results stored
// in the settings box and the level-end achievements.

#include <string>

#include "level/record/LevelScene.h"

namespace glorp::level {

// A whole number with thousands separators: 1234567 -> "1,234,567".
std::string commaFormat(double n);

// The level-end achievements of a won level (worlds 1 and up): the first at
// once, each further one 4000 ms after the one before, and only while the
// scene is still shown (its pause button exists).
void checkSuccessfulEndScreenAchievements(LevelScene& level);

}  // namespace glorp::level
