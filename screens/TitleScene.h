#pragma once
// "title": the first scene. One page picture that fades in and leads to
// "mainmenu" (with a cross-fade) after 2.5 s or at the first tap, once.

#include <memory>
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

class TitleScene final : public platform::Scene {
 public:
  static constexpr platform::TimeMs kStartDelayMs = 2500;
  static constexpr platform::TimeMs kFadeInMs = 500;

  // Both must outlive the scene.
  TitleScene(platform::Engine& engine, GameServices& services);

  void willEnter() override;  // the page and borders fade in; the timer starts
  void enter() override;      // logs "enter_title"
  void exit() override;       // removes the page and borders

 private:
  void leave();

  platform::Engine& engine_;
  GameServices& services_;
  std::shared_ptr<ui::Button> titleButton_;
  std::vector<platform::Ref<platform::ImageObject>> borders_;
  platform::TimerId startTimer_ = 0;
  bool left_ = false;
};

}  // namespace glorp::screens
