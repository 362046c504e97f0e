/*
 * Records each request as it arrives, then sends any reply through deliver(), which posts it.
 * Sign-in events come only from fireSignIn(), achievements from a queue filled beforehand, while a
 * reset is answered by itself.
 */
#include "platform/services/ScriptedGameNetwork.h"

#include "platform/system/Log.h"

namespace platform {

ScriptedGameNetwork::ScriptedGameNetwork(Poster post) : post_(std::move(post)) {}

// With no listener nothing is posted; with no poster the reply is logged and lost, since calling
// the listener directly would run it inside the request.
void ScriptedGameNetwork::deliver(const GameNetworkListener& listener, GameNetworkEvent event) {
  if (!listener) return;
  if (!post_) {
    platform::log("game network", std::string("no poster set; \"") + event.type + "\" reply dropped");
    return;
  }
  // Copies, so a reply outlives neither its listener nor this network.
  post_([listener, event = std::move(event)] { listener(event); });
}

void ScriptedGameNetwork::init(std::string_view provider, GameNetworkListener listener) {
  requests_.push_back({"init", nlohmann::json{{"provider", std::string(provider)}}, static_cast<bool>(listener)});
  // Replaces the previous listener; an empty one leaves the network uninitialised, so fireSignIn()
  // returns false.
  signInListener_ = std::move(listener);
}

void ScriptedGameNetwork::loadAchievements(GameNetworkListener listener) {
  requests_.push_back({"loadAchievements", nlohmann::json(), static_cast<bool>(listener)});
  // A request without a listener uses up no reply: the queued data stays for the next request that
  // has one. Replies must be queued before the request, as later ones do not answer it.
  if (!listener || achievementReplies_.empty()) return;
  nlohmann::json data = std::move(achievementReplies_.front());
  achievementReplies_.pop_front();
  deliver(listener, {"loadAchievements", std::move(data)});
}

void ScriptedGameNetwork::unlockAchievement(const AchievementUnlock& unlock) {
  requests_.push_back({"unlockAchievement",
                       nlohmann::json{{"identifier", unlock.identifier},
                                      {"percentComplete", unlock.percentComplete},
                                      {"showsCompletionBanner", unlock.showsCompletionBanner}},
                       false});
}

void ScriptedGameNetwork::resetAchievements(GameNetworkListener listener) {
  requests_.push_back({"resetAchievements", nlohmann::json(), static_cast<bool>(listener)});
  deliver(listener, {"resetAchievements", nlohmann::json()});
}

void ScriptedGameNetwork::showAchievements() {
  requests_.push_back({"showAchievements", nlohmann::json(), false});
}

bool ScriptedGameNetwork::fireSignIn(nlohmann::json data) {
  if (!signInListener_) return false;
  deliver(signInListener_, {"init", std::move(data)});
  // True means that a listener was set, not that it has already run.
  return true;
}

void ScriptedGameNetwork::queueAchievementsReply(nlohmann::json data) { achievementReplies_.push_back(std::move(data)); }

}  // namespace platform
