#pragma once
// The "level" scene: each visit builds a fresh level scene record from the
// level file the flags name (will-enter), starts the opening camera tour
// (enter), removes its controls (exit) and tears the level down (did-exit).

#include "app/SceneNames.h"
#include "level/record/LevelScene.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneManager.h"

#include <memory>
#include <optional>

namespace glorp {
class GameServices;
}
namespace tilemap {
class Zarn;
}

namespace glorp::level {

class LevelSceneHost : public platform::Scene {
 public:
  // All three must outlive the scene.
  LevelSceneHost(platform::Engine& engine, GameServices& services, tilemap::Zarn& zarn);
  ~LevelSceneHost() override;

  // Builds the level (the record is made fresh first).
  void willEnter() override;
  // Starts a requested camera tour, removes every other scene, and 1 ms later
  // marks start-up complete.
  void enter() override;
  // Removes the HUD's controls, the achievement pop-up and the end screen's
  // buttons.
  void exit() override;
  // Removes the sky, every game object and zone, disposes the sprite sheets,
  // destroys the map and marks the level unloaded.
  void didExit() override;
  // Drops the record (every listener into it is gone by then).
  void destroy() override;

  // The visit's record; null before the first will-enter and after destroy.
  LevelScene* record() { return scene_.get(); }
  // From will-enter until the level has been torn down.
  bool isLoaded() const { return loaded_; }

 private:
  void tearDown();

  platform::Engine& engine_;
  GameServices& services_;
  tilemap::Zarn& zarn_;
  std::unique_ptr<LevelScene> scene_;
  bool loaded_ = false;  // from will-enter until the level is torn down
};

// Registers "level" with the engine's scene manager, with one tile-map loader
// for the run. Both must outlive the scene manager's scenes.
void registerLevelScene(platform::Engine& engine, GameServices& services);

}  // namespace glorp::level
