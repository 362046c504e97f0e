// The game as the script player and the executable see it: set-up, the
// first scene, and access to settings and flags.

#include "tools/script_player/GameHooks.h"

namespace glorp {

GameHooks gameHooks() {
  GameHooks h;
  h.setUpServices = [](platform::Engine& e) { e.input().setMultitouch(true); };
  h.begin = [](platform::Engine& e, const std::string& scene) {
    e.scenes().gotoScene(scene.empty() ? "title" : scene);
  };
  return h;
}

}  // namespace glorp
