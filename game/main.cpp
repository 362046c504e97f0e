// glorp-zida: the game in a window.

#include "app/Settings.h"
#include "game/Game.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/system/LateLibrary.h"
#include "platform/system/Memory.h"
#include "platform/system/StartUpThread.h"

int main(int, char** argv) {
  // One level after another reuses the memory of the last.
  platform::keepFreedMemory(platform::kKeptFreedMemory);
  // Work of the start that runs beside the main thread, the saved settings
  // read first.
  platform::StartUpThread startUpThread;
  platform::EngineOptions opts;
  opts.headless = false;
  opts.documentsDir = platform::System::defaultDocumentsDir();
  glorp::preloadSettings(opts.documentsDir);
  opts.resourceRoot = platform::System::defaultResourceRoot(argv[0]);
  platform::Engine engine(opts);
  // The window and SDL's video first: starting the video loads a library,
  // which would wait for a load on the start-up thread. The libraries of
  // pictures and text load there once the first frame is shown (the first
  // frame draws none), then the mixer; the audio device opens next, and the
  // start-up sounds decode there.
  engine.renderer();
  platform::preloadLibraries(platform::renderLibraries());
  platform::preloadLibraries(platform::audioLibraries());
  engine.system().info().deviceId = platform::System::loadDeviceId(opts.documentsDir);
  glorp::Game game(engine);
  // The player has been told why in a message box.
  if (int code = game.startFailureCode()) return code;
  game.begin("");
  return engine.runWindowed();
}
