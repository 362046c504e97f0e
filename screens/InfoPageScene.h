#pragma once
// The information pages reached from the options screen: "about", "credit"
// and "othergames". Each is one full-page picture; a tap anywhere on it goes
// back to "optionmenu".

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

struct InfoPage {
  std::string buttonId;   // "AboutPageButton"
  std::string pageBase;   // "menus/about_page": the picture without ".png" / "_ipad.png"
  std::string enterEvent; // "enter_about"
};

// The page of each scene name ("about", "credit", "othergames").
InfoPage infoPageFor(const std::string& sceneName);

class InfoPageScene final : public platform::Scene {
 public:
  // Both must outlive the scene.
  InfoPageScene(platform::Engine& engine, GameServices& services, InfoPage page);

  void willEnter() override;  // the page button and its borders; taps wait for enter
  void enter() override;      // the page's event
  void exit() override;       // the page button and borders go

 private:
  platform::Engine& engine_;
  GameServices& services_;
  InfoPage page_;
  bool exiting_ = true;
  std::shared_ptr<ui::Button> pageButton_;
  std::vector<platform::Ref<platform::ImageObject>> borders_;
};

}  // namespace glorp::screens
