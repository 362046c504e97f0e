#pragma once
// The level build: buildLevel runs every step in order (BuildSteps.h lists
// them), and the object lookup and colour check its stages share. Used by the
// level scene (LevelSceneHost) and by tests and benchmarks that build a level.

#include <optional>
#include <string>
#include <vector>

#include "platform/codec/Value.h"

namespace tilemap {
class Object;
}

namespace glorp::level {

struct LevelScene;

// --- The will-enter build, every step in order. Answers true when the level
// is built (phase 0, play handlers registered); false after the first error
// was reported (phase -1, nothing registered).
bool buildLevel(LevelScene& scene);

// The file the build loads: "levelobjects/W<w>L<l>.tmx" for a built-in level.
std::string builtInLevelFile(int worldNum, double levelNum);

// --- Object lookup of stages 1 and 2: the objects of the layer "Physics"
// whose type is kind, in file order; only when none has that type, those
// whose name is kind.
std::vector<tilemap::Object*> objectsOfKind(const LevelScene& scene, const std::string& kind);
// An object's position text (its map x and y joined by x: "120x340").
std::string objectPositionText(const tilemap::Object& object);

// The colour check of map properties and Sprites: exactly 7 bytes, and bytes
// 2-3, 4-5 and 6-7 each two hexadecimal digits (the first is not examined).
// A value that is not a text is checked in its text form.
struct Rgb {
  int r = 0, g = 0, b = 0;
};
std::optional<Rgb> parseColour(const platform::Value& value);

}  // namespace glorp::level
