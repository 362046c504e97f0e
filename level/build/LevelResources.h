#pragma once
// The resources a level file names: pictures and sounds. Every name goes
// through the system's safe resolver (a refused name is a missing file) and
// sound names through the sound bank's name rule; the build turns a missing
// one into the level error of the check that asked.

#include <optional>
#include <string>

#include "platform/codec/Value.h"

namespace glorp::level {

struct LevelScene;

// True when "<folder><name>.png" is among the app's resources (folder ends in
// a slash, e.g. "levelobjects/"); on every platform but "Android" the file
// must also open for reading. A name that is not a text, or that the
// resolver refuses, is missing. Each picture is looked for once a visit.
bool levelImageExists(LevelScene& scene, const std::string& folder, const platform::Value& name);

// The sound check of the build: loads the sound by name through the sound
// bank and answers true when the bank then has it. A name that is not a
// text, or that holds anything but letters, digits and underscores, fails.
bool levelSoundLoads(LevelScene& scene, const platform::Value& name);

}  // namespace glorp::level
