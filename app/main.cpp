// glorp-zida: the game in a window.

#include "platform/engine/Engine.h"
#include "tools/script_player/GameHooks.h"

// Builds the engine, runs the game's hooks around the window loop and returns the loop's code. The
// device id is set before setUpServices, so the services can read it, and shutDown runs while the
// engine still exists.
int main(int, char** argv) {
  platform::EngineOptions opts;
  opts.headless = false;
  opts.resourceRoot = platform::System::defaultResourceRoot(argv[0]);
  opts.documentsDir = platform::System::defaultDocumentsDir();
  platform::Engine engine(opts);
  engine.system().info().deviceId = platform::System::loadDeviceId(opts.documentsDir);
  glorp::GameHooks hooks = glorp::gameHooks();
  if (hooks.setUpServices) hooks.setUpServices(engine);
  if (hooks.begin) hooks.begin(engine, "");
  int code = engine.runWindowed();
  if (hooks.shutDown) hooks.shutDown();
  return code;
}
