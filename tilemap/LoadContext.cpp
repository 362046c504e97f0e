#include "tilemap/LoadContext.h"

namespace tilemap {

void LoadContext::note(std::string line) {
  // A hostile file could repeat one fault endlessly; the first lines tell enough.
  constexpr size_t kMaxProblems = 100;
  if (problems.size() < kMaxProblems) problems.push_back(std::move(line));
}

}  // namespace tilemap
