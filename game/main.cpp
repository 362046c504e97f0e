// glorp-zida: the game in a window.

#include "game/Game.h"
#include "platform/engine/Engine.h"
#include "platform/system/Memory.h"

int main(int, char** argv) {
  // One level after another reuses the memory of the last.
  platform::keepFreedMemory(platform::kKeptFreedMemory);
  platform::EngineOptions opts;
  opts.headless = false;
  opts.resourceRoot = platform::System::defaultResourceRoot(argv[0]);
  opts.documentsDir = platform::System::defaultDocumentsDir();
  platform::Engine engine(opts);
  engine.system().info().deviceId = platform::System::loadDeviceId(opts.documentsDir);
  glorp::Game game(engine);
  // The player has been told why in a message box.
  if (int code = game.startFailureCode()) return code;
  game.begin("");
  return engine.runWindowed();
}
