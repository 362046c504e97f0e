#include "tilemap/LoadContext.h"

namespace tilemap {

void LoadContext::note(std::string line) {
  // A hostile file could repeat one fault endlessly; the first lines tell enough.
  constexpr size_t kMaxProblems = 100;
  if (problems.size() < kMaxProblems) problems.push_back(std::move(line));
}

const std::string* NamePool::keep(std::string_view name) {
  auto it = names_.find(name);
  if (it == names_.end()) it = names_.emplace(name).first;
  return &*it;
}

}  // namespace tilemap
