#pragma once
// A watch on the property names a map is asked for: every lookup of a
// property (or of the field that mirrors it) by name reports the name. Off
// unless a tool or test installs a watcher; the census's check uses it to
// find names the level reads that its vocabulary does not list.

#include <functional>
#include <string_view>

namespace tilemap {

using PropertyReadWatcher = std::function<void(std::string_view name)>;

// Installs the watcher (an empty one turns the watch off). Process-wide.
void setPropertyReadWatcher(PropertyReadWatcher watcher);

namespace detail {
// Whether a watcher is installed: lookups test this before anything else.
extern bool propertyReadsWatched;
void reportPropertyRead(std::string_view name);
}  // namespace detail

// Called by every lookup by name.
inline void notePropertyRead(std::string_view name) {
  if (detail::propertyReadsWatched) detail::reportPropertyRead(name);
}

}  // namespace tilemap
