#pragma once
// What the script player asks of a running level: a flick of the creature
// waiting at its first free start point, played with a finger through the
// engine's touch queue, frame by frame.

#include <optional>
#include <string>

namespace platform {
class Engine;
}

namespace glorp::level {

// A finger down on the creature waiting at the start point of the first
// creature still to toss (wherever the view shows it), moved once a frame
// toward (dx, dy) content points from there and lifted there after ms.
// Runs the frames itself. Answers an error text (no level, or the phase is
// not 2), or nothing once the finger has lifted.
std::optional<std::string> flickCreature(platform::Engine& engine, double dx, double dy, int ms);

}  // namespace glorp::level
