#pragma once
// "achievementmenu": the 22 achievements, seven rows at a time, each row
// marked earned or not from the settings. The up and down areas page six
// rows at a time (so pages share a row); on "iPhone OS" a button opens the
// game network's own achievements view; the back button returns to the main
// menu. The screen only reads: it changes no setting and no flag.

#include "app/ui/Button.h"
#include "app/ui/ImageDef.h"
#include "platform/display/Display.h"
#include "platform/scene/SceneManager.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace glorp {
class GameServices;
}

namespace glorp::screens {

inline constexpr int kAchievementRows = 7;
inline constexpr int kAchievementPageStep = 6;

// The top row's catalogue position (from 1) after paging up or down from
// rowNum through a list of n entries: six rows, held within 1 and n - 6.
int achievementRowUp(int rowNum);
int achievementRowDown(int rowNum, int n);

class AchievementMenuScene final : public platform::Scene {
 public:
  // Both must outlive the scene.
  AchievementMenuScene(platform::Engine& engine, GameServices& services);

  void willEnter() override;  // sound copy, theme, catalogue, page, rows, controls (buttons hidden)
  void enter() override;      // buttons shown, the page filled, "enter_achievementmenu"
  void exit() override;       // everything made on will-enter removed

  // The catalogue position shown in the top row.
  int rowNum() const { return rowNum_; }

 private:
  // One row: the star, the name and description bars in their earned and
  // not-earned looks (switched by alpha), and the two texts.
  struct RowSlot {
    platform::Ref<platform::ImageObject> star, nameHave, nameNot, descriptionHave, descriptionNot;
    platform::Ref<platform::TextObject> name, description;
  };

  void makePage();
  void makeRows();
  void makeControls();
  void fillPage();
  void onRelease(const std::string& id);
  void openGameNetwork();
  void tapSound(const char* name);
  void removeAll();
  // A picture on the page, taken down with it.
  platform::Ref<platform::ImageObject> image(const ui::ImageDef& def);

  platform::Engine& engine_;
  GameServices& services_;
  bool isSoundOn_ = false;
  int rowNum_ = 1;
  std::vector<std::string> achievementList_, achievementNames_, achievementDescriptions_;
  std::array<RowSlot, kAchievementRows> rows_{};
  platform::Ref<platform::ImageObject> upArrow_, downArrow_;
  platform::Ref<ui::Button> upArea_, downArea_, backButton_, gameCenterButton_;
  // The page picture, its borders, and everything else made here, for exit.
  std::vector<platform::Ref<platform::DisplayObject>> made_;
};

}  // namespace glorp::screens
