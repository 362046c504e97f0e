/*
 * Sets up the settings box, carries progress across a schema change and wipes scores on request.
 * What stays or goes is decided by the key's text alone. Both rewriting functions return early
 * when no services are current, and save once, after their last change to the box.
 */
#include "app/Config.h"

#include "app/GameServices.h"
#include "platform/engine/Engine.h"

namespace glorp {

namespace {

bool holdsAny(std::string_view key, std::initializer_list<std::string_view> parts) {
  for (auto p : parts)
    if (key.find(p) != std::string_view::npos) return true;
  return false;
}

}  // namespace

int getAppVersion() { return 3; }

bool needsUpgrade(const platform::Value& storedVersion) {
  auto n = platform::asNumber(storedVersion);
  return !n || *n != getAppVersion();
}

std::vector<std::pair<std::string, platform::Value>> settingsDefaults(std::string_view platformName) {
  return {
      {"version", getAppVersion()},
      {"isMusicOn", true},
      {"isSoundOn", true},
      {"currentWorld", 1},
      {"worlds", 5},
      {"inventory_coin", platformName == "Android" ? 20000 : 0},
      {"inventory_slice", 5},
      {"inventory_magnet", 5},
      {"inventory_bomb", 5},
      {"inventory_smash", 5},
      {"inventory_redo", 0},
  };
}

// The parts match anywhere in the key, so "inventory_coin" is kept, while "version" and
// "isMusicOn" match nothing and go back to their defaults.
bool keptOnUpgrade(std::string_view key) {
  return key == "worlds" || holdsAny(key, {"achievement_", "inventory_", "sprite_", "_score", "_objective"});
}

bool removedOnReset(std::string_view key) { return holdsAny(key, {"achievement_", "_score", "_objective"}); }

void initConfig() {
  auto* s = GameServices::current();
  if (!s) return;
  SettingsStore& box = s->settings();
  std::vector<std::pair<std::string, platform::Value>> kept;
  if (box.contains("version")) {
    for (auto& [key, value] : box.items())
      if (keptOnUpgrade(key)) kept.emplace_back(key, value);
  }
  box.clear();
  for (auto& [key, value] : settingsDefaults(s->engine().system().info().name)) box.store(key, value);
  // Stored last so that a kept item wins: with 300 coins saved, inventory_coin first gets its
  // default and then 300 again.
  for (auto& [key, value] : kept) box.store(key, value);
  box.save();
}

void resetScoresAndLevelsCleared() {
  auto* s = GameServices::current();
  if (!s) return;
  SettingsStore& box = s->settings();
  for (auto& [key, value] : box.items())
    if (removedOnReset(key)) box.remove(key);
  box.save();
  if (s->achievements().isLoggedIntoGameCenter()) s->gameNetwork().resetAchievements();
}

}  // namespace glorp
