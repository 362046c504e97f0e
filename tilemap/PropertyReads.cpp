/*
 * Holds the one process-wide watcher, with a plain flag kept in step so that lookups skip the call
 * while none is installed.
 */
#include "tilemap/PropertyReads.h"

namespace tilemap {

namespace {
PropertyReadWatcher& watcher() {
  static PropertyReadWatcher w;
  return w;
}
}  // namespace

bool detail::propertyReadsWatched = false;

void setPropertyReadWatcher(PropertyReadWatcher w) {
  watcher() = std::move(w);
  detail::propertyReadsWatched = static_cast<bool>(watcher());
}

void detail::reportPropertyRead(std::string_view name) {
  if (auto& w = watcher()) w(name);
}

}  // namespace tilemap
