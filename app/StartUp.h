#pragma once
// Start-up: the game-wide services in their fixed order, then the first
// scene. Split in two so a test or the script player can put settings and
// flags in between.

#include <functional>
#include <memory>
#include <string>

#include "app/GameServices.h"

namespace platform {
class Engine;
}  // namespace platform

namespace glorp {

struct StartUpDef {
  // Registers the game's scenes with the engine's scene manager.
  std::function<void(platform::Engine&, GameServices&)> registerScenes{};
  GameServicesDef services{};
};

// Everything up to the first scene: scenes registered, analytics started,
// the box "settings" opened, the sound bank loaded, application events
// heard, multitouch on, "isMusicOn" and "isSoundOn" made sure of (saved
// only when one was missing), channel 1 reserved for music, and the game
// network started on "iPhone OS". The services are current on return.
// When another running game holds the documents folder, or no font exists,
// the player is told and start-up stops there: startFailure says why, and the
// caller ends the program.
std::unique_ptr<GameServices> startUp(platform::Engine& engine, StartUpDef def = {});

// The end of start-up: the application-start event is queued and the game
// goes to "title" (or the scene given), without an effect.
void beginGame(platform::Engine& engine, const std::string& scene = "");

}  // namespace glorp
