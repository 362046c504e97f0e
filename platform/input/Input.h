#pragma once
// Touches: mouse and touch-screen fingers become touch events with ids.
// Events are queued as they arrive and delivered at the start of a frame:
// a focused touch goes only to its focus; otherwise objects with touch
// listeners are tried front to back under the finger (hidden or alpha-0
// objects take no touch) until one handles it, then the runtime-wide
// listeners.
// Keys, typed text and the composition of an input method are queued the
// same way and go to the one keyboard focus (a text field); with no focus
// they are dropped.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Display.h"

namespace platform {

struct KeyEvent {
  enum class Kind {
    Key,      // a key pressed (held keys repeat)
    Text,     // text typed, pasted or committed by an input method
    Editing,  // an input method's composition, not yet committed
  };
  Kind kind = Kind::Key;
  // Key: "return", "backspace", "tab", "escape", "delete", "left", "right",
  // "home" or "end".
  std::string key{};
  std::string text{};  // Text, Editing: UTF-8
  int cursor = 0;      // Editing: the caret within the composition, in characters
};
using KeyListener = std::function<void(const KeyEvent&)>;

// The holder of the keyboard focus (a text field).
struct KeyboardFocus {
  KeyListener onKey{};
  // The focus went elsewhere: another holder took it, or a touch began
  // outside the area. Not called when the holder drops it itself.
  std::function<void()> onLost{};
  // The holder's box in content points. A touch that begins outside it drops
  // the focus, and input methods place their candidate window by it. Empty:
  // touches leave the focus alone.
  std::optional<Bounds> area{};
};

// Told when text input starts (on, with the focus's area) and stops: the
// window starts and stops the system's text input and places the input
// method there.
using TextInputHandler = std::function<void(bool on, const std::optional<Bounds>& area)>;

// The names of the keys a KeyEvent can carry.
bool isKeyName(const std::string& name);

class Input {
 public:
  explicit Input(Stage& stage);
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // With multitouch off, only the first finger down is followed; others are
  // ignored until it lifts.
  void setMultitouch(bool on) { multitouch_ = on; }
  bool multitouch() const { return multitouch_; }

  // Queues a touch at a content point. time is the clock time of delivery.
  void queueTouch(TouchPhase phase, int id, double x, double y);
  // Delivers every queued touch (the engine calls it at the frame start).
  void deliver(int64_t nowMs);

  // Gives a finger's later events to one object (null clears). A held touch
  // whose focus moves away gets a "cancelled" event at the old focus.
  void setFocus(DisplayObject* obj, int touchId);
  DisplayObject* focus(int touchId) const;

  // Runtime-wide listeners: they get touches no object handled.
  int addRuntimeListener(TouchListener l);
  void removeRuntimeListener(int id);
  size_t runtimeListenerCount() const { return runtime_.size(); }

  // Queues a key, text or composition event.
  void queueKey(KeyEvent e);
  // Gives every later key event to the holder, until another focus replaces
  // it, a touch begins outside its area, or clearKeyboardFocus is called with
  // the answered token. Text input is on while a focus holds.
  int setKeyboardFocus(KeyboardFocus f);
  int setKeyboardFocus(KeyListener l) { return setKeyboardFocus(KeyboardFocus{.onKey = std::move(l)}); }
  // Drops the focus, only when the token still holds it.
  void clearKeyboardFocus(int token);
  bool hasKeyboardFocus() const { return static_cast<bool>(keyFocus_.onKey); }
  // Whether text input is on, and the area the input method is placed by.
  bool textInputOn() const { return textInputOn_; }
  const std::optional<Bounds>& textInputArea() const { return keyFocus_.area; }
  void setTextInputHandler(TextInputHandler h) { textInputHandler_ = std::move(h); }

  // Fingers down now.
  int activeTouches() const { return static_cast<int>(active_.size()); }
  // Front-to-back list of objects with listeners under a content point.
  std::vector<DisplayObject*> hitTest(Point p) const;

 private:
  struct Queued {
    TouchPhase phase;
    int id;
    double x, y;
  };
  struct Active {
    double xStart = 0, yStart = 0;
    Ref<DisplayObject> focus;
  };
  void dispatch(const Queued& q, int64_t nowMs);

  Stage& stage_;
  bool multitouch_ = false;
  std::vector<Queued> queue_;
  std::map<int, Active> active_;
  std::map<int, TouchListener> runtime_;
  int lastRuntime_ = 0;
  // The focus goes; its holder hears onLost when told is true.
  void dropKeyboardFocus(bool tell);
  void setTextInput(bool on);

  std::vector<KeyEvent> keys_;
  KeyboardFocus keyFocus_;
  bool textInputOn_ = false;
  TextInputHandler textInputHandler_;
  int keyFocusToken_ = 0;
  int lastKeyFocusToken_ = 0;
};

}  // namespace platform
