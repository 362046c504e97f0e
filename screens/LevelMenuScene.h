#pragma once
// "levelmenu": the nine levels of one world (the flag currentWorld) as
// buttons on the world's page, with the stars each open level has earned.
// A tap on an open level sets currentLevel and goes to the inter-level
// screen (the story cards for world 1 level 1); the back button goes to the
// main menu until world 1's last level is cleared, then to the world map.

#include <memory>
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

// Where level n's button sits (its top-left corner, content points); n 1 to 9.
struct LevelButtonPlace {
  double left = 0, top = 0;
};
LevelButtonPlace levelButtonPlace(int levelNum);
inline constexpr double kLevelButtonWidth = 144, kLevelButtonHeight = 166;

// The back button's picture for a world.
std::string levelMenuBackImage(double world);

// Level n of a world is open when n is 1 or level n - 1 is cleared.
bool levelIsOpen(double world, int levelNum);

class LevelMenuScene final : public platform::Scene {
 public:
  // Both must outlive the scene.
  LevelMenuScene(platform::Engine& engine, GameServices& services);

  void willEnter() override;  // sets exiting, starts the theme, builds the page and buttons
  void enter() override;      // other scenes removed, "enter_levelmenu_<w>", exiting cleared
  void exit() override;       // back button and level buttons removed
  void didExit() override;    // page and borders removed
  void destroy() override;    // whatever is left removed

  // The button of level n (1 to 9) while built, for tests; null otherwise.
  ui::Button* levelButton(int levelNum) const;
  // Its level number when open, 0 when locked.
  int levelNumOf(int levelNum) const;
  bool exiting() const { return exiting_; }

 private:
  struct LevelButton {
    std::shared_ptr<ui::Button> button;
    int levelNum = 0;
  };
  void makeLevelButton(int n);
  void onLevelRelease(const std::string& id);
  void onBackRelease();
  void removeButtons();
  void removePage();
  void playTap() const;

  platform::Engine& engine_;
  GameServices& services_;
  double worldNum_ = 0;
  bool exiting_ = false;
  bool isSoundOn_ = false;
  bool isMusicOn_ = false;
  std::vector<LevelButton> buttons_;
  std::shared_ptr<ui::Button> backButton_;
  platform::Ref<platform::DisplayObject> backgroundImage_, borderLeft_, borderRight_;
};

}  // namespace glorp::screens
