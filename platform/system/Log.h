#pragma once
// The game's one way to report to stderr: "module: text\n", written whole in
// a single write so lines from the HTTP worker thread never interleave with
// the main thread's. An empty module writes the text alone.

#include <string_view>

namespace platform {

void log(std::string_view module, std::string_view text);

}  // namespace platform
