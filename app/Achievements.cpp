/*
 * Holds the achievement catalogue and brings the game network's record into line with the settings
 * box. Control runs through callbacks: initNetwork registers the sign-in listener, a sign-in with
 * data requests the network's list, and onSync compares that list with the box. It then either
 * unlocks what the network lacks or, when the network has too much, resets it and leaves the
 * unlocking to onReset. Data flows one way, from the box to the network; the settings are only
 * read.
 */
#include "app/Achievements.h"

#include <set>

#include "app/GameServices.h"
#include "app/Settings.h"
#include "platform/codec/Value.h"

namespace glorp {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<Achievement>& achievementCatalogue() {
  static const std::vector<Achievement> catalogue = {
      {"beat_world_1", "Field Ranger", "Soften the Soft Meadows"},
      {"beat_world_2", "Forest Tycoon", "Lick the Licorice Forest"},
      {"beat_world_3", "Snow Baron", "Scale the Snowy Peaks"},
      {"beat_world_4", "Cave Conqueror", "Crack the Brittle Caverns"},
      {"beat_world_5", "Lab-O-Ra-Dor", "Break Crumpet's Lab"},
      {"3_star_15", "3 Star Pro", "Beat 15 levels with 3 Stars"},
      {"3_star_35", "3 Star Celebrity", "Beat 35 levels with 3 Stars"},
      {"3_star_45", "3 Star Supernova", "Beat 45 levels with 3 Stars"},
      {"use_accessory", "Accessorize", "Zida a Glorp wearing an outfit"},
      {"team_up_coins", "Teamwork", "Every Glorp Found a Coin"},
      {"pop_balloons", "Party Killer", "Pop 6 Balloons with 1 Zida"},
      {"break_cages", "Jail Break", "Break 3 Cakes Out with 1 Zida"},
      {"detonate_explosives", "Combustible", "Explode 5 Explosives w/1 Zida"},
      {"break", "Demolition", "Break 10 Blocks with 1 Zida"},
      {"cake_one_toss", "Hat Trick", "Get 3 Cake Slices with 1 Zida"},
      {"cake_5_one_toss", "Take 5", "Get 5 Cake Slices with 1 Zida"},
      {"use_powerup", "Powerup", "Use a powerup"},
      {"no_coins", "Pennyless", "Complete a Level with No Coins"},
      {"enemy_one_toss", "Bowling", "Bash 4 Gobblers with 1 Zida"},
      {"cords_over_time", "Snip Snip", "Cut 20 Cords In the Game"},
      {"no_touch", "Air Time", "Stay Airborne for 7 Seconds"},
      {"float", "Weightless", "Float on a Current for 5 Seconds"},
  };
  return catalogue;
}

// This list, the names and the descriptions walk the same catalogue, so an index means the same
// achievement in all three: 5 is "3_star_15" here and "3 Star Pro" among the names.
std::vector<std::string> getAchievementList() {
  std::vector<std::string> out;
  for (auto& a : achievementCatalogue()) out.push_back(a.id);
  return out;
}

std::vector<std::string> getAchievementNames() {
  std::vector<std::string> out;
  for (auto& a : achievementCatalogue()) out.push_back(a.name);
  return out;
}

std::vector<std::string> getAchievementDescriptions() {
  std::vector<std::string> out;
  for (auto& a : achievementCatalogue()) out.push_back(a.description);
  return out;
}

std::string achievementIdentifier(const std::string& id) { return "com.kestrova.toss." + id; }

std::string achievementKey(const std::string& id) { return "achievement_" + id; }

AchievementSync::AchievementSync(platform::GameNetwork& network, SettingsStore& settings)
    : network_(network), settings_(settings) {}

void AchievementSync::initNetwork() { network_.init("gamecenter", signInListener()); }

// The listener captures a weak pointer to self_ instead of the object. Destroying the sync frees
// self_, so lock() yields null and a late event is dropped. The other two listeners work the same
// way.
platform::GameNetworkListener AchievementSync::signInListener() {
  std::weak_ptr<AchievementSync*> self = self_;
  return [self](const platform::GameNetworkEvent& e) {
    if (auto s = self.lock()) (*s)->onSignIn(e);
  };
}

platform::GameNetworkListener AchievementSync::syncListener() {
  std::weak_ptr<AchievementSync*> self = self_;
  return [self](const platform::GameNetworkEvent& e) {
    if (auto s = self.lock()) (*s)->onSync(e);
  };
}

platform::GameNetworkListener AchievementSync::resetListener() {
  std::weak_ptr<AchievementSync*> self = self_;
  return [self](const platform::GameNetworkEvent& e) {
    if (auto s = self.lock()) (*s)->onReset(e);
  };
}

void AchievementSync::onSignIn(const platform::GameNetworkEvent& e) {
  if (e.data.is_null() || e.data.is_discarded()) {
    loggedIn_ = false;
    return;
  }
  loggedIn_ = true;
  network_.loadAchievements(syncListener());
}

void AchievementSync::onSync(const platform::GameNetworkEvent& e) {
  std::set<std::string> completed;
  // Data that is not an array leaves the set empty: no reset follows, and every achievement stored
  // as earned is sent.
  if (e.data.is_array()) {
    for (const auto& entry : e.data) {
      const platform::Value* done = platform::find(entry, "isCompleted");
      const platform::Value* ident = platform::find(entry, "identifier");
      // An entry without a truthy isCompleted or an identifier is skipped, and the rest are still
      // read.
      if (!done || !platform::truthy(*done) || !ident) continue;
      if (auto text = platform::asText(*ident)) completed.insert(*text);
    }
  }
  // The network holds one the box lacks: reset it and unlock the box's own.
  for (auto& a : achievementCatalogue()) {
    // Example: the box holds only "achievement_break" and the network reports break and float.
    // Float has no key, so a reset is requested and the function returns; break is unlocked again
    // from onReset. The test is for the key's presence, so a key stored as false causes no reset.
    if (!settings_.contains(achievementKey(a.id)) && completed.count(achievementIdentifier(a.id))) {
      network_.resetAchievements(resetListener());
      return;
    }
  }
  for (auto& a : achievementCatalogue()) {
    if (platform::truthy(settings_.retrieve(achievementKey(a.id))) && !completed.count(achievementIdentifier(a.id)))
      network_.unlockAchievement({.identifier = achievementIdentifier(a.id), .showsCompletionBanner = true});
  }
}

void AchievementSync::onReset(const platform::GameNetworkEvent&) { unlockStored(); }

// Runs after a reset, so it sends every earned achievement without comparing against a completed
// list.
void AchievementSync::unlockStored() {
  for (auto& a : achievementCatalogue())
    if (platform::truthy(settings_.retrieve(achievementKey(a.id))))
      network_.unlockAchievement({.identifier = achievementIdentifier(a.id), .showsCompletionBanner = true});
}

bool isLoggedIntoGameCenter() {
  auto* s = GameServices::current();
  return s && s->achievements().isLoggedIntoGameCenter();
}

}  // namespace glorp
