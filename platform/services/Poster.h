#pragma once
// How a service hands a reply to the main thread: the engine sets it to its
// main-thread queue (Runtime::post), so a reply runs at the start of a later
// frame and never inside the call that made the request.

#include <functional>

namespace platform {

using Poster = std::function<void(std::function<void()>)>;

}  // namespace platform
