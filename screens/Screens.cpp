#include "screens/Screens.h"

#include "platform/engine/Engine.h"
#include "screens/MainMenuScene.h"
#include "screens/TitleScene.h"

namespace glorp::screens {

void registerScreens(platform::Engine& engine, GameServices& services) {
  auto& scenes = engine.scenes();
  scenes.registerScene("title", [&] { return std::make_unique<TitleScene>(engine, services); });
  scenes.registerScene("mainmenu", [&] { return std::make_unique<MainMenuScene>(engine, services); });
}

}  // namespace glorp::screens
