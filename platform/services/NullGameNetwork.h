#pragma once
// The game network of this desktop: there is none. Every call does nothing
// and no listener is ever called.

#include "platform/services/GameNetwork.h"

namespace platform {

class NullGameNetwork final : public GameNetwork {
 public:
  void init(std::string_view provider, GameNetworkListener listener) override;
  void loadAchievements(GameNetworkListener listener) override;
  void unlockAchievement(const AchievementUnlock& unlock) override;
  void resetAchievements(GameNetworkListener listener = {}) override;
  void showAchievements() override;
};

}  // namespace platform
