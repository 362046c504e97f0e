// libFuzzer target: a level file's bytes played as a community level by the
// whole game, headless: the level build, a few seconds of play with a tap and
// a flick, the pause menu's way out to the level select, and the game's
// tear-down. The resource root is the one GLORP_ASSETS names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "game/GameHooks.h"
#include "tools/script_player/ScriptPlayer.h"

namespace {

// Every run writes its input here; the script player copies it into its own
// scratch documents folder.
const std::filesystem::path& inputFile() {
  static const std::filesystem::path path = [] {
    char tmpl[] = "/tmp/glorp-level-fuzz-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    return std::filesystem::path(dir ? dir : "/tmp") / "level.tmx";
  }();
  return path;
}

const std::vector<glorp::ScriptLine>& playLines() {
  static const std::vector<glorp::ScriptLine> lines = [] {
    const std::string script = "community-level " + inputFile().string() +
                               "\n"
                               "start level\n"
                               "wait 1500\n"
                               "tap 640 400\n"
                               "wait 1500\n"
                               "flick-creature -120 -60 100\n"
                               "wait 1500\n"
                               "tap 55 56\n"
                               "tap 555 420\n"
                               "wait 500\n";
    std::string error;
    auto parsed = glorp::parseScript(script, error);
    if (!parsed) std::abort();  // the script above is ours
    return *parsed;
  }();
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(inputFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::ostringstream trace;
  glorp::ScriptPlayer player(glorp::gameHooks(), trace);
  // A line that cannot run (no creature to flick yet, a level error in place
  // of the level) is passed over: what matters is that nothing breaks.
  for (const glorp::ScriptLine& line : playLines()) {
    std::string failure;
    player.runLine(line, failure);
  }
  return 0;
}
