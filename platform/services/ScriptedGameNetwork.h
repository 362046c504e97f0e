#pragma once
// A game network that tests drive: it records every request, fires sign-in
// events when told, and answers "loadAchievements" with queued replies.
// Every listener call goes through the poster.

#include <deque>
#include <string>
#include <vector>

#include "platform/services/GameNetwork.h"
#include "platform/services/Poster.h"

namespace platform {

// One recorded call. name is "init" (params {provider}), "loadAchievements",
// "unlockAchievement" (params {identifier, percentComplete,
// showsCompletionBanner}), "resetAchievements" or "showAchievements".
struct GameNetworkRequest {
  std::string name;
  nlohmann::json params;
  bool hasListener = false;
};

class ScriptedGameNetwork final : public GameNetwork {
 public:
  // post must stay valid as long as this network; listener calls are queued
  // on it.
  explicit ScriptedGameNetwork(Poster post);

  void init(std::string_view provider, GameNetworkListener listener) override;
  void loadAchievements(GameNetworkListener listener) override;
  void unlockAchievement(const AchievementUnlock& unlock) override;
  void resetAchievements(GameNetworkListener listener = {}) override;
  void showAchievements() override;

  // Posts a sign-in event ("init") with the player's data to the listener of
  // the last init; null data is a sign-out. False when init was never called.
  bool fireSignIn(nlohmann::json data = nlohmann::json{{"playerID", "G:test"}});
  bool fireSignOut() { return fireSignIn(nlohmann::json()); }
  // The data of the next "loadAchievements" answer (a list of
  // {identifier, isCompleted}, or null). Replies are used in order; a request
  // with none left gets no answer.
  void queueAchievementsReply(nlohmann::json data);

  // Every call made so far, oldest first.
  const std::vector<GameNetworkRequest>& requests() const { return requests_; }
  void clearRequests() { requests_.clear(); }
  bool initialised() const { return static_cast<bool>(signInListener_); }

 private:
  void deliver(const GameNetworkListener& listener, GameNetworkEvent event);

  Poster post_;
  GameNetworkListener signInListener_;
  std::deque<nlohmann::json> achievementReplies_;
  std::vector<GameNetworkRequest> requests_;
};

}  // namespace platform
