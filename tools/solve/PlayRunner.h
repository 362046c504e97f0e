#pragma once
// Plays one play of a level in a fresh game, headless and as fast as the CPU
// allows, through the script player's own lines, so that the script written
// from the outcome plays exactly the same frames. Each toss ends as soon as
// the level readies the next one or the end screen starts.

#include <filesystem>
#include <string>

#include "tools/solve/Play.h"

namespace glorp::solve {

struct RunSetup {
  LevelRef level{};
  // A folder of the caller's own, emptied before every run (a fresh box).
  std::filesystem::path documents{};
  // The first toss waits at least this long after the level opens (0: as
  // soon as it can be aimed), so it does not depend on the first frames.
  int firstWaitMs = 0;
};

// Runs the play and reports how it went. Never throws.
Outcome runPlay(const RunSetup& setup, const Play& play);

// Runs a whole script in a fresh game (documents as above); answers the
// script player's exit code, with the failure line when it is not 0.
int runScript(const RunSetup& setup, const std::string& text, std::string& failure);

}  // namespace glorp::solve
