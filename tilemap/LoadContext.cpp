/*
 * Caps the list of load problems and keeps one copy of each name, so that elements can compare
 * names by address.
 */
#include "tilemap/LoadContext.h"

namespace tilemap {

void LoadContext::note(std::string line) {
  // A hostile file could repeat one fault endlessly; the first lines tell enough.
  constexpr size_t kMaxProblems = 100;
  if (problems.size() < kMaxProblems) problems.push_back(std::move(line));
}

NamePool& NamePool::operator=(NamePool&& other) noexcept {
  if (this != &other) {
    names_ = std::move(other.names_);
    // The set's nodes move with it, so these pointers stay good here; the source must drop them,
    // as it no longer owns the names.
    recent_ = std::exchange(other.recent_, {});
  }
  return *this;
}

const std::string* NamePool::keep(std::string_view name) {
  const size_t n = name.size();
  // An empty name has no letters to read. "x" gives (131 + 3720 + 840 + 120) % 64 = 11.
  const size_t at = n == 0 ? 0
                           : (n * 131 + static_cast<unsigned char>(name[0]) * 31 +
                              static_cast<unsigned char>(name[n / 2]) * 7 + static_cast<unsigned char>(name[n - 1])) %
                                 recent_.size();
  // Different names can share a place, so the text is compared too.
  if (const std::string* known = recent_[at]; known && *known == name) return known;
  auto it = names_.find(name);
  if (it == names_.end()) it = names_.emplace(name).first;
  recent_[at] = &*it;
  return &*it;
}

}  // namespace tilemap
