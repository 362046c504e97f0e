#pragma once
// Taking display objects down through the handles that name them: the
// object leaves the tree (when it is still in it) and the handle is emptied,
// so nothing can reach it again. Works with a `Ref` and with a
// `std::shared_ptr` (which then lets the object go).

#include "platform/display/Display.h"

namespace platform {

namespace detail {
template <class Handle>
void removeOneAndReset(Handle& handle) {
  if (auto* o = handle.get()) o->removeSelf();
  handle.reset();
}
// The handle of a list's entry: the entry itself, or a map entry's value.
template <class Entry>
auto& handleOf(Entry& entry) {
  if constexpr (requires { entry.second; })
    return entry.second;
  else
    return entry;
}
}  // namespace detail

// Removes the object of each handle given and empties the handles.
template <class... Handles>
void removeAndReset(Handles&... handles) {
  (detail::removeOneAndReset(handles), ...);
}

// Removes the object of every handle in a list (or every value of a map of
// handles), then empties it.
template <class List>
void removeAndClear(List& list) {
  for (auto& entry : list)
    if (auto* o = detail::handleOf(entry).get()) o->removeSelf();
  list.clear();
}

// The same for a list of records that each hold their object's handle in
// `member`.
template <class List, class Entry, class Handle>
void removeAndClear(List& list, Handle Entry::*member) {
  for (auto& entry : list)
    if (auto* o = (entry.*member).get()) o->removeSelf();
  list.clear();
}

}  // namespace platform
