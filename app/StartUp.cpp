#include "app/StartUp.h"

#include "platform/engine/Engine.h"

namespace glorp {

std::unique_ptr<GameServices> startUp(platform::Engine& engine, StartUpDef def) {
  // There is no status bar to hide on this desktop. The scene manager is the
  // engine's; the button widget needs no loading.
  auto registerScenes = std::move(def.registerScenes);
  auto services = std::make_unique<GameServices>(engine, std::move(def.services));
  if (registerScenes) registerScenes(engine, *services);
  services->analytics().init(services->build().analyticsKey);
  services->settings().open();
  // The flags start empty and the level is not loaded (a fresh object).
  services->sounds().setUp();
  // The achievement catalogue is constant; isLoggedIntoGameCenter starts false.
  services->listenToAppEvents();

  engine.input().setMultitouch(true);
  SettingsStore& settings = services->settings();
  settings.open();  // the same box again
  bool stored = false;
  for (const char* key : {"isMusicOn", "isSoundOn"}) {
    if (!settings.contains(key)) {
      settings.store(key, true);
      stored = true;
    }
  }
  if (stored) settings.save();
  services->audio().reserveChannels(SoundBank::kMusicChannel);
  if (engine.system().info().name == "iPhone OS") services->achievements().initNetwork();
  return services;
}

void beginGame(platform::Engine& engine, const std::string& scene) {
  engine.queueAppEvent(platform::AppEvent::Start);
  engine.scenes().gotoScene(scene.empty() ? "title" : scene);
}

}  // namespace glorp
