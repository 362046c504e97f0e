#pragma once
// The running game: the game-wide services, from start-up to shut-down, and
// every scene registered with the engine. The executable makes one around
// its window; the script player drives one through the hooks.

#include "app/GameServices.h"
#include "game/GameHooks.h"
#include "platform/engine/Engine.h"

#include <memory>
#include <optional>
#include <string>

namespace glorp {

class Game {
 public:
  // Start-up up to the first scene: the services made current and every
  // scene registered. The engine must outlive the game.
  // The build's settings are this program's unless given.
  explicit Game(platform::Engine& engine, std::optional<BuildSettings> build = std::nullopt);
  // The scenes close first, while the services they use still exist.
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The end of start-up: to "title", or straight to the scene given.
  void begin(const std::string& scene);

  GameServices& services() { return *services_; }
  // 0, or the exit code when start-up stopped short (the player was told).
  int startFailureCode() const;
  platform::Engine& engine() { return engine_; }

 private:
  platform::Engine& engine_;
  std::unique_ptr<GameServices> services_;
};

}  // namespace glorp
