#include "platform/services/NullGameNetwork.h"

#include <cstdio>
#include <string>

namespace platform {

void NullGameNetwork::init(std::string_view provider, GameNetworkListener) {
  std::fprintf(stderr, "game network: no provider \"%s\" on this platform\n", std::string(provider).c_str());
}
void NullGameNetwork::loadAchievements(GameNetworkListener) {}
void NullGameNetwork::unlockAchievement(const AchievementUnlock&) {}
void NullGameNetwork::resetAchievements(GameNetworkListener) {}
void NullGameNetwork::showAchievements() {}

}  // namespace platform
