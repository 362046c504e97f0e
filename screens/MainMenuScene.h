#pragma once
// "mainmenu": the hub. One page picture with six invisible touch areas
// (continue, levels, store, options, achievements, bios). Every entry runs
// the settings upgrade check, clears the level road's flags and starts the
// theme; once shown it removes every other scene.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/Button.h"
#include "platform/scene/SceneManager.h"

namespace platform {
class Engine;
}

namespace glorp {
class GameServices;
}

namespace glorp::screens {

struct LevelChoice {
  int world = 0;
  int level = 0;
  bool operator==(const LevelChoice&) const = default;
};

// The first level not yet cleared, walking worlds 1 to worlds and levels 1
// to levelsPerWorld in order; nothing when every one is cleared.
std::optional<LevelChoice> firstUnclearedLevel(double worlds, int levelsPerWorld,
                                               const std::function<bool(int world, int level)>& cleared);

// A touch area of the main menu: its id and its box in content coordinates.
struct TouchArea {
  std::string id;
  double left = 0, top = 0, width = 0, height = 0;
};
// The six areas for a visible top (the letterbox's y offset, 0 or negative).
std::vector<TouchArea> mainMenuAreas(double visibleTop);
// The control that opens the community browser, over the main area.
inline const TouchArea kCommunityArea{"CommunityButton", 330, 470, 300, 76};

class MainMenuScene final : public platform::Scene {
 public:
  // Both must outlive the scene.
  MainMenuScene(platform::Engine& engine, GameServices& services);

  void willEnter() override;  // upgrade check, sound copies, flags, theme, page
  void enter() override;      // other scenes removed, touch areas made, "enter_mainmenu"
  void exit() override;       // touch areas removed

 private:
  void onRelease(const std::string& id);
  void continuePlaying();
  void chooseLevel();
  void removePage();

  platform::Engine& engine_;
  GameServices& services_;
  bool isMusicOn_ = false;
  bool isSoundOn_ = false;
  std::vector<platform::Ref<platform::DisplayObject>> page_;
  std::vector<std::shared_ptr<ui::Button>> areas_;
};

}  // namespace glorp::screens
