/*
 * Drops each request and its listener unheard, so callers must not wait for a reply; only init
 * leaves a trace, a log line naming the provider asked for.
 */
#include "platform/services/NullGameNetwork.h"

#include <string>

#include "platform/system/Log.h"

namespace platform {

void NullGameNetwork::init(std::string_view provider, GameNetworkListener) {
  platform::log("game network", std::string("no provider \"") + std::string(provider) + "\" on this platform");
}
void NullGameNetwork::loadAchievements(GameNetworkListener) {}
void NullGameNetwork::unlockAchievement(const AchievementUnlock&) {}
void NullGameNetwork::resetAchievements(GameNetworkListener) {}
void NullGameNetwork::showAchievements() {}

}  // namespace platform
