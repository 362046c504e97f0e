#pragma once
// The platform's game network: sign-in and achievements. Listeners are called
// later, through the poster, never inside the call that made the request.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// What a listener hears. type is "init" for sign-in events (data: the
// player's record when signed in, null when signed out), or the request's
// name ("loadAchievements": data is a list of {identifier, isCompleted}
// records, or null; "resetAchievements": data null). Transient: copy what
// you keep.
struct GameNetworkEvent {
  std::string type;
  nlohmann::json data;
};
using GameNetworkListener = std::function<void(const GameNetworkEvent&)>;

struct AchievementUnlock {
  std::string identifier = {};
  double percentComplete = 100;
  bool showsCompletionBanner = false;
};

class GameNetwork {
 public:
  virtual ~GameNetwork() = default;
  // Starts the provider ("gamecenter", ...). The listener hears every sign-in
  // event from then on; a later init replaces it.
  virtual void init(std::string_view provider, GameNetworkListener listener) = 0;
  // Asks for the player's achievements; the listener hears the answer.
  virtual void loadAchievements(GameNetworkListener listener) = 0;
  virtual void unlockAchievement(const AchievementUnlock& unlock) = 0;
  // Removes every achievement of the player; the listener (optional) hears
  // when it is done.
  virtual void resetAchievements(GameNetworkListener listener = {}) = 0;
  // Opens the provider's own achievements view.
  virtual void showAchievements() = 0;
};

}  // namespace platform
