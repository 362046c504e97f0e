#pragma once
// Seed generators: the values of "seed:<name>:<args>" property texts,
// computed once when the property is made.

#include "platform/codec/Value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Random;
}

namespace tilemap {

// randomValue: one argument a gives a whole number from 1 to a, two arguments
// a and b a whole number from a to b (either order), anything else (no
// arguments, three or more, or arguments that are not numbers) a real in [0, 1).
platform::Value randomValue(const std::vector<std::string>& args, platform::Random& random);

// The value of the named generator, or nothing when there is no such generator.
std::optional<platform::Value> seedValue(std::string_view generator, const std::vector<std::string>& args,
                                         platform::Random& random);

}  // namespace tilemap
