#pragma once
// "worldmenu": the map of the five worlds. The stored `worlds` (how many are
// open) picks the page picture; an invisible button over each world leads an
// open one to its level select and offers a closed world 4 or 5 for coins in
// an unlock dialog. Animated sprites of worlds 1, 2, 4 and 5 play over the
// map; the back button goes to the main menu.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/Button.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/SceneManager.h"

namespace platform {
class Engine;
}

namespace glorp {
class GameServices;
}

namespace glorp::screens {

// The places (top-left corners, content points) of the map's world buttons
// and of the squares the world sprites are centred in; index = world - 1.
struct WorldMapLayout {
  static constexpr double kButtonSize = 192;
  static constexpr double kSpriteSquare = 192;
  static constexpr std::array<platform::Point, 5> buttons{{{40, 440}, {50, 200}, {255, 120}, {505, 85}, {700, 180}}};
  // World 3 has no sprite.
  static constexpr std::array<std::optional<platform::Point>, 5> spriteSquares{
      {platform::Point{-5, 380}, platform::Point{85, 220}, std::nullopt, platform::Point{555, 0},
       platform::Point{710, 170}}};
};

// The unlock dialog's picture of `world` (4 or 5) with `worlds` open: world
// 5 while world 4 is closed sells both under "levelbuttons/world_4_5_buy.png".
std::string worldDialogPicture(double worlds, int world);

class WorldMenuScene final : public platform::Scene {
 public:
  // Both must outlive the scene.
  WorldMenuScene(platform::Engine& engine, GameServices& services);

  void willEnter() override;  // the whole map; taps wait for enter
  void enter() override;      // "enter_worldmenu"; taps count from now
  void exit() override;       // sprites, buttons, dialog and sheets go; the page stays for the fade

  // Scene operations (each safe to call at any time while the scene lives).
  // The page for the current `worlds` and the five world buttons; nothing
  // while world buttons exist.
  void makeWorldButtons();
  void removeWorldButtons();
  // The unlock dialog of world 4 or 5 while it is for sale; nothing while a
  // dialog shows.
  void showWorldDialog(int world);
  void removeWorldDialog();

  bool exiting() const { return exiting_; }
  bool dialogShows() const { return static_cast<bool>(worldDialog_); }
  // The world of the dialog that shows (0 when none).
  int dialogWorld() const { return dialogShows() ? dialogWorld_ : 0; }
  size_t worldButtonCount() const { return worldButtons_.size(); }

 private:
  struct WorldSprite {
    int world = 0;
    platform::Ref<platform::SpriteObject> sprite;
  };
  struct WorldButton {
    int worldNum = 0;
    bool open = false;
    std::shared_ptr<ui::Button> button;
  };

  void makeWorldSprite(int world, platform::Point square);
  void onWorldRelease(int world, bool open);
  void onBack();
  void onBuy();
  void closeDialogSoon();
  void removePage();
  void cancelTimer(platform::TimerId& id);
  void spritesToFront();
  void playIfOn(const char* name);

  platform::Engine& engine_;
  GameServices& services_;
  std::string buttonFontName_ = "Distro";
  bool exiting_ = true;
  bool isSoundOn_ = false;
  std::vector<WorldButton> worldButtons_;
  std::vector<WorldSprite> backgroundSprites_;
  std::map<std::string, std::shared_ptr<platform::ImageSheet>> objectSpriteSheets_;
  std::map<std::string, platform::SpriteSequence> objectSpriteSets_;
  platform::Ref<platform::ImageObject> backgroundImage_, borderLeft_, borderRight_;
  std::shared_ptr<ui::Button> backButton_;
  platform::Ref<platform::ImageObject> worldDialog_;
  std::vector<platform::Ref<platform::DisplayObject>> worldDialogComponents_;
  int dialogWorld_ = 0;
  long long dialogPrice_ = 0;
  platform::TimerId removeButtonsTimer_ = 0;
  platform::TimerId closeDialogTimer_ = 0;
};

}  // namespace glorp::screens
