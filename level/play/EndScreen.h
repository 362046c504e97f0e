#pragma once
// The end screen of a level: the banner, the buttons that leave the level,
// the coin wallet, the count-up of the points, the stars, the results stored
// in the settings box and the level-end achievements.

#include <string>

#include "level/record/LevelScene.h"

namespace glorp::level {

// showEndScreen (PlayTossEnd.h) cleans up the toss and, when no next toss
// follows, hides the HUD, stops play (phase -1), sets phase 5 and calls
// showEndScreenPanel, which builds the end screen (banner, buttons, coin
// wallet, the won or the lost part), stores the results and awards the
// level-end achievements. Its buttons leave through PlayLifecycle.h.
void showEndScreenPanel(LevelScene& level);
// One frame of the end screen's animation in phases 5 to 10 (the settling
// wait of phase 4.5 is PlayTossEnd's). Called by gameLoop.
void doEndScreenAnimationFrame(LevelScene& level);

// A whole number with thousands separators: 1234567 -> "1,234,567".
std::string commaFormat(double n);

// The level-end achievements of a won level (worlds 1 and up): the first at
// once, each further one 4000 ms after the one before, and only while the
// scene is still shown (its pause button exists).
void checkSuccessfulEndScreenAchievements(LevelScene& level);

}  // namespace glorp::level
