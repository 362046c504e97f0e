#pragma once
// Touches as the input module hands them to display objects.

#include <cstdint>
#include <functional>

namespace platform {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class DisplayObject;

// A touch as delivered to a listener. Transient: a listener may copy it but
// must not keep a pointer to it after it returns.
struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  int id = 0;             // finger id, stable from began to ended/cancelled
  double x = 0, y = 0;    // content coordinates
  double xStart = 0, yStart = 0;
  int64_t time = 0;       // clock ms
  DisplayObject* target = nullptr;  // the object whose listener is called (null for runtime listeners)
};

// Returns true when the touch was handled, which stops it travelling further.
using TouchListener = std::function<bool(const TouchEvent&)>;

}  // namespace platform
