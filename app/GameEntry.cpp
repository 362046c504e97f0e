// The game as the script player and the executable see it: start-up in two
// halves, and access to settings and flags between them.

#include <memory>

#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/Settings.h"
#include "app/StartUp.h"
#include "community/rating/RateMenuScene.h"
#include "community/CommunityMenuScene.h"
#include "level/LevelErrorScene.h"
#include "level/LevelSceneHost.h"
#include "level/PlayProbe.h"
#include "screens/Screens.h"
#include "tools/script_player/GameHooks.h"

namespace glorp {

namespace {

// The services of the running game, from setUpServices to shutDown.
std::unique_ptr<GameServices>& runningServices() {
  static std::unique_ptr<GameServices> services;
  return services;
}

// Every scene of the game, by name.
void registerGameScenes(platform::Engine& engine, GameServices& services) {
  screens::registerScreens(engine, services);
  level::registerLevelScene(engine, services);
  level::registerLevelErrorScene(engine, services);
  community::registerRateMenuScene(engine, services);
  community::registerCommunityScenes(engine, services);
}

}  // namespace

GameHooks gameHooks() {
  GameHooks h;
  h.setUpServices = [](platform::Engine& e) {
    runningServices() = startUp(e, {.registerScenes = registerGameScenes});
  };
  h.begin = [](platform::Engine& e, const std::string& scene) { beginGame(e, scene); };
  h.putSetting = [](const std::string& key, const nlohmann::json& value) {
    storeSettings(key, value);
    saveSettings();
  };
  h.savedSetting = [](const std::string& key) -> std::optional<nlohmann::json> {
    auto* s = GameServices::current();
    if (!s) return std::nullopt;
    return s->settings().savedValue(key);
  };
  h.setFlag = [](const std::string& key, const nlohmann::json& value) { setFlag(key, value); };
  h.getFlag = [](const std::string& key) { return getFlag(key); };
  h.levelPhase = [] { return level::currentPhase(); };
  h.flickCreature = [](platform::Engine& e, double dx, double dy, int ms, int slot) {
    return level::flickCreature(e, dx, dy, ms, slot);
  };
  h.shutDown = [] {
    // The scenes go first, while the services they use still exist.
    if (auto* s = GameServices::current()) s->engine().scenes().closeAll();
    runningServices().reset();
  };
  return h;
}

}  // namespace glorp
