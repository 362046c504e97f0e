#pragma once
// Achievements earned in play: the award itself (the setting saved, the
// pop-up sliding in at the bottom-right corner, its sound, the game
// network's unlock). The rules of the awards sit where their events run
// (launch, frame loop, per-frame work, contacts, powerups, the end screen);
// every site tests the earned state first and calls showAchievement.

#include <string>

#include "level/record/LevelScene.h"
#include "platform/runtime/Runtime.h"

namespace glorp {
class GameServices;
}

namespace glorp::level {

// The pop-up's timing, in ms from its start.
inline constexpr platform::TimeMs kAchievementSlideMs = 500;
inline constexpr platform::TimeMs kAchievementToFrontMs = 10;
inline constexpr platform::TimeMs kAchievementSlideOutMs = 3000;
inline constexpr platform::TimeMs kAchievementGoneMs = 3500;
// An award that meets a shown pop-up tries again this much later.
inline constexpr platform::TimeMs kAchievementRetryMs = 1000;

// Awards the achievement id (nothing when it is already earned). While a
// pop-up is shown the award waits, retrying every second. Otherwise the
// setting "achievement_<id>" becomes true and is saved, the pop-up with the
// achievement's name slides in (3500 ms in all) with the sound
// "achievement_reached" when the level's sound is on, and the game network
// unlocks "com.kestrova.toss.<id>" with its banner when the player is signed
// in. Once the scene has been left (no pause button) or its record is gone,
// a waiting award is still recorded and unlocked, without pop-up or sound.
void showAchievement(LevelScene& level, const std::string& id);

// The name of an achievement id in the catalogue ("" for an unknown id).
std::string achievementName(const std::string& id);

}  // namespace glorp::level
