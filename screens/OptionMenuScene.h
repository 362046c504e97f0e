#pragma once
// "optionmenu": the switches for sound effects and music, the reset of the
// player's scores behind a confirmation, the doors to the three information
// pages ("about", "credit", "othergames") and the way back to the main menu.

#include <map>
#include <memory>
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

class OptionMenuScene final : public platform::Scene {
 public:
  // A switch changes nothing until this long after the last change of
  // either switch (the limit included).
  static constexpr platform::TimeMs kSwitchGuardMs = 500;

  // Both must outlive the scene.
  OptionMenuScene(platform::Engine& engine, GameServices& services);

  void willEnter() override;  // the page and its borders
  void enter() override;      // the states read, the controls made, "enter_optionmenu"
  void exit() override;       // every control and the borders go

  bool soundState() const { return soundOn_; }
  bool musicState() const { return musicOn_; }
  // Whether the reset's confirmation is shown (in place of the row of four).
  bool confirmationShows() const;

 private:
  void makeButton(const std::string& role, const std::string& id, const std::string& image, double width,
                  double height, double left, double top);
  void onRelease(const std::string& role);
  void onSwitch(bool sound);
  void showSwitch(bool sound);
  void showRow();
  void showConfirmation();
  void removeRoles(const std::vector<std::string>& roles);
  void swapSoon(std::vector<std::string> rolesToRemove);
  void leave(const char* scene);
  void removeControl(const std::string& role);

  platform::Engine& engine_;
  GameServices& services_;
  bool exiting_ = true;
  bool soundOn_ = false;
  bool musicOn_ = false;
  platform::TimeMs lastButtonTouchTime_ = 0;
  // The controls by role: sound, music, back, reset, about, credits,
  // othergames, and while the confirmation shows resetWarning, resetYes and
  // resetNo.
  std::map<std::string, std::shared_ptr<platform::DisplayObject>> buttons_;
  std::vector<platform::Ref<platform::DisplayObject>> page_;
  platform::TimerId swapTimer_ = 0;
};

}  // namespace glorp::screens
