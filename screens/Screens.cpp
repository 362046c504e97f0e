/*
 * Ties scene names to factories, so that the rest of the program can reach a screen through
 * gotoScene with a name alone. No scene is constructed here; a factory builds a new one when it is
 * called.
 */
#include "screens/Screens.h"

#include "app/SceneNames.h"
#include "platform/engine/Engine.h"
#include "screens/AchievementMenuScene.h"
#include "screens/BioMenuScene.h"
#include "screens/InfoPageScene.h"
#include "screens/InterLevelScene.h"
#include "screens/LevelMenuScene.h"
#include "screens/MainMenuScene.h"
#include "screens/OptionMenuScene.h"
#include "screens/StoreMenuScene.h"
#include "screens/StoryCardScene.h"
#include "screens/TitleScene.h"
#include "screens/WorldMenuScene.h"

namespace glorp::screens {

// The factories hold references to engine and services, not copies. A new screen needs its own
// line here before its name can be used.
void registerScreens(platform::Engine& engine, GameServices& services) {
  auto& scenes = engine.scenes();
  scenes.registerScene(kTitleSceneName, [&] { return std::make_unique<TitleScene>(engine, services); });
  scenes.registerScene(kMainMenuSceneName, [&] { return std::make_unique<MainMenuScene>(engine, services); });
  scenes.registerScene(kAchievementMenuSceneName,
                       [&] { return std::make_unique<AchievementMenuScene>(engine, services); });
  scenes.registerScene(kWorldMenuSceneName, [&] { return std::make_unique<WorldMenuScene>(engine, services); });
  scenes.registerScene(kOptionMenuSceneName, [&] { return std::make_unique<OptionMenuScene>(engine, services); });
  // Three names share one scene class and differ only in the page description that infoPageFor
  // returns for the name.
  for (const char* page : {kAboutSceneName, kCreditSceneName, kOtherGamesSceneName})
    scenes.registerScene(page, [&engine, &services, page] {
      // page is captured by value because the loop variable is gone by the time the factory runs;
      // the engine and services references outlast the loop.
      return std::make_unique<InfoPageScene>(engine, services, infoPageFor(page));
    });
  scenes.registerScene(kLevelMenuSceneName, [&] { return std::make_unique<LevelMenuScene>(engine, services); });
  scenes.registerScene(kInterLevelSceneName, [&] { return std::make_unique<InterLevelScene>(engine, services); });
  scenes.registerScene(kStoryCardSceneName, [&] { return std::make_unique<StoryCardScene>(engine, services); });
  scenes.registerScene(kStoreMenuSceneName, [&] { return std::make_unique<StoreMenuScene>(engine, services); });
  scenes.registerScene(kBioMenuSceneName, [&] { return std::make_unique<BioMenuScene>(engine, services); });
}

}  // namespace glorp::screens
