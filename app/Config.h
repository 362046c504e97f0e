#pragma once
// The content configuration and the settings box's schema: its defaults,
// what an upgrade keeps, and the player's reset of scores.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/codec/Value.h"

namespace glorp {

// Content area (landscape), frame rate and the app's name and version.
constexpr int kContentWidth = 960;
constexpr int kContentHeight = 640;
constexpr int kFramesPerSecond = 30;
constexpr const char* kAppName = "Glorp Zida";
constexpr const char* kAppVersionText = "1.00";

// The settings schema version: 3.
int getAppVersion();

// True when the stored "version" (null when absent) calls for initConfig:
// absent, not a number, or not the schema version.
bool needsUpgrade(const platform::Value& storedVersion);
// The eleven defaults, in the order they are stored.
std::vector<std::pair<std::string, platform::Value>> settingsDefaults(std::string_view platformName);
// Keys an upgrade keeps: "worlds", and any key holding "achievement_",
// "inventory_", "sprite_", "_score" or "_objective".
bool keptOnUpgrade(std::string_view key);
// Keys the reset removes: any holding "achievement_", "_score" or "_objective".
bool removedOnReset(std::string_view key);

// Rewrites the defaults: keeps the upgrade's keys when a "version" was
// stored (nothing otherwise), clears the box, stores the defaults and the
// kept items over them, and saves.
void initConfig();
// Removes every score, objective and achievement, saves, and resets the
// game network's achievements when the player is signed in.
void resetScoresAndLevelsCleared();

}  // namespace glorp
