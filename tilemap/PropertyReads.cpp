#include "tilemap/PropertyReads.h"

namespace tilemap {

namespace {
PropertyReadWatcher& watcher() {
  static PropertyReadWatcher w;
  return w;
}
}  // namespace

void setPropertyReadWatcher(PropertyReadWatcher w) { watcher() = std::move(w); }

void notePropertyRead(std::string_view name) {
  if (auto& w = watcher()) w(name);
}

}  // namespace tilemap
