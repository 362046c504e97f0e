#pragma once
// The 22 achievements and the game network's copy of them. The settings box
// is the master: an earned achievement is the setting "achievement_<id>" set
// to true, and a sync brings the network to the same set.

#include <memory>
#include <string>
#include <vector>

#include "platform/services/GameNetwork.h"

namespace glorp {

class SettingsStore;

struct Achievement {
  std::string id;
  std::string name;         // shown as it stands
  std::string description;  // shown as it stands
};

// The catalogue, in its fixed order (the position is the index everywhere).
const std::vector<Achievement>& achievementCatalogue();
std::vector<std::string> getAchievementList();
std::vector<std::string> getAchievementNames();
std::vector<std::string> getAchievementDescriptions();
// "com.kestrova.toss." followed by the id.
std::string achievementIdentifier(const std::string& id);
// The settings key of an earned achievement: "achievement_<id>".
std::string achievementKey(const std::string& id);

// The sign-in, sync and reset listeners. Listeners are called by the network
// later, on the main thread; one that arrives after the sync is gone does
// nothing. Both references must outlive the sync.
class AchievementSync {
 public:
  AchievementSync(platform::GameNetwork& network, SettingsStore& settings);
  AchievementSync(const AchievementSync&) = delete;
  AchievementSync& operator=(const AchievementSync&) = delete;

  // Starts the network with provider "gamecenter" and the sign-in listener.
  void initNetwork();
  bool isLoggedIntoGameCenter() const { return loggedIn_; }

  // The listeners, as the network is given them.
  platform::GameNetworkListener signInListener();
  platform::GameNetworkListener syncListener();
  platform::GameNetworkListener resetListener();

  // What each listener does with an event (also for tests).
  void onSignIn(const platform::GameNetworkEvent& e);
  void onSync(const platform::GameNetworkEvent& e);
  void onReset(const platform::GameNetworkEvent& e);

 private:
  void unlockStored();

  platform::GameNetwork& network_;
  SettingsStore& settings_;
  bool loggedIn_ = false;
  std::shared_ptr<AchievementSync*> self_ = std::make_shared<AchievementSync*>(this);
};

// --- The running game.
bool isLoggedIntoGameCenter();

}  // namespace glorp
