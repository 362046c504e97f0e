#pragma once
// What the script player asks of a running level: the level scene's record
// as the engine's scene manager holds it, its phase, and a flick of a
// waiting creature, played with a finger through the engine's touch queue,
// frame by frame. The solver, the benchmarks and the level tests use it too.

#include <optional>
#include <string>

namespace platform {
class Engine;
}

namespace glorp::level {
struct LevelScene;
}

namespace glorp::script {

// The record of the engine's "level" scene while a level is loaded in it
// (from its will-enter until it has been torn down), or null.
level::LevelScene* loadedLevel(platform::Engine& engine);
// The phase of that level; nothing when none is loaded.
std::optional<double> levelPhase(platform::Engine& engine);

// A finger down on the creature waiting in `slot` (0 the first still to
// toss; it stands at that start point, wherever the view shows it), moved once
// a frame toward (dx, dy) content points from there and lifted there after
// ms. Runs the frames itself. Answers an error text (no level, the phase is
// not 2, no such slot, or the finger picked up another slot's creature), or
// nothing once the finger has lifted.
std::optional<std::string> flickCreature(platform::Engine& engine, double dx, double dy, int ms, int slot = 0);

}  // namespace glorp::script
