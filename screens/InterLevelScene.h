#pragma once
// "interLevel": the loading card before every level. Settles which level
// comes next (incrementLevel), shows its card (a community level: its
// name), starts the world's music, waits until a previous level scene has
// been torn down, removes every other scene and opens "level" ("storyCard"
// for level 10, "worldmenu" above that). It has no buttons.

#include <optional>
#include <string>

#include "platform/codec/Value.h"
#include "platform/scene/SceneManager.h"

namespace platform {
class Engine;
}

namespace glorp {
class GameServices;
}

namespace glorp::screens {

// The text box of a community level's name: its left edge and width for a
// name of nameBytes bytes (w = 60 per byte, at most 480; left 480 - w,
// width 2w + 3).
struct NameBox {
  double left = 0, width = 0;
};
NameBox communityNameBox(size_t nameBytes);

// The scene after the inter-level screen: "level" for world 0 or a level of
// 9 or less, "storyCard" for 10, "worldmenu" above.
// An absent flag goes to "level" (which reports the missing level file).
std::string interLevelNextScene(std::optional<double> world, std::optional<double> level);

class InterLevelScene final : public platform::Scene {
 public:
  static constexpr platform::TimeMs kPollMs = 100;
  static constexpr platform::TimeMs kLeaveDelayMs = 100;

  // Both must outlive the scene.
  InterLevelScene(platform::Engine& engine, GameServices& services);

  void willEnter() override;  // settles the level, music, builds the page
  void enter() override;      // starts the unload wait, logs the event

  // The level and world about to be played; nothing for an absent flag.
  std::optional<double> levelNum() const { return levelNum_; }
  std::optional<double> worldNum() const { return worldNum_; }

 private:
  void buildCommunityPage();
  void buildLevelPage();
  void waitForUnload();
  void clearPage();

  platform::Engine& engine_;
  GameServices& services_;
  std::optional<double> levelNum_{};
  std::optional<double> worldNum_{};
  std::string logString_;
  bool left_ = false;
};

}  // namespace glorp::screens
