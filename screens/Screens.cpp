#include "screens/Screens.h"

#include "platform/engine/Engine.h"
#include "screens/AchievementMenuScene.h"
#include "screens/BioMenuScene.h"
#include "screens/InterLevelScene.h"
#include "screens/LevelMenuScene.h"
#include "screens/InfoPageScene.h"
#include "screens/MainMenuScene.h"
#include "screens/OptionMenuScene.h"
#include "screens/StoryCardScene.h"
#include "screens/StoreMenuScene.h"
#include "screens/TitleScene.h"
#include "screens/WorldMenuScene.h"

namespace glorp::screens {

void registerScreens(platform::Engine& engine, GameServices& services) {
  auto& scenes = engine.scenes();
  scenes.registerScene("title", [&] { return std::make_unique<TitleScene>(engine, services); });
  scenes.registerScene("mainmenu", [&] { return std::make_unique<MainMenuScene>(engine, services); });
  scenes.registerScene("achievementmenu", [&] { return std::make_unique<AchievementMenuScene>(engine, services); });
  scenes.registerScene("worldmenu", [&] { return std::make_unique<WorldMenuScene>(engine, services); });
  scenes.registerScene("optionmenu", [&] { return std::make_unique<OptionMenuScene>(engine, services); });
  for (const char* page : {"about", "credit", "othergames"})
    scenes.registerScene(page, [&engine, &services, page] {
      return std::make_unique<InfoPageScene>(engine, services, infoPageFor(page));
    });
  scenes.registerScene("levelmenu", [&] { return std::make_unique<LevelMenuScene>(engine, services); });
  scenes.registerScene("interLevel", [&] { return std::make_unique<InterLevelScene>(engine, services); });
  scenes.registerScene("storyCard", [&] { return std::make_unique<StoryCardScene>(engine, services); });
  scenes.registerScene("storemenu", [&] { return std::make_unique<StoreMenuScene>(engine, services); });
  scenes.registerScene("biomenu", [&] { return std::make_unique<BioMenuScene>(engine, services); });
}

}  // namespace glorp::screens
