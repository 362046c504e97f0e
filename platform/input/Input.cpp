/*
 * Touches and keys wait in two queues until deliver hands them out, touches first, so a touch that
 * moves the keyboard focus decides where the same round's keys go. A Began creates the touch's
 * entry in active_, later phases look it up, and Ended or Cancelled erases it. The keyboard focus
 * is a single slot whose token changes with each holder, and text input is switched on and off
 * along with it.
 */
#include "platform/input/Input.h"

namespace platform {

namespace {

bool hits(const DisplayObject& o, Point p) {
  auto local = o.contentToLocal(p);
  return local && o.localBounds().contains(*local);
}

// Later children are visited first and a group is added after its own children, which gives the
// front-to-back order. A hidden or alpha-0 group returns before the recursion, so nothing below it
// is hit either.
void collect(DisplayObject& o, Point p, std::vector<DisplayObject*>& out) {
  if (!o.isVisible() || o.alpha() <= 0) return;
  if (o.kind() == ObjectKind::Group) {
    auto& kids = static_cast<Group&>(o).children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) collect(**it, p, out);
  }
  if (o.hasTouchListeners() && hits(o, p)) out.push_back(&o);
}

}  // namespace

Input::Input(Stage& stage) : stage_(stage) {}

void Input::queueTouch(TouchPhase phase, int id, double x, double y) { queue_.push_back({phase, id, x, y}); }

void Input::deliver(int64_t nowMs) {
  // Taken out before the loop: a touch queued by a listener waits for the next deliver and cannot
  // disturb the vector being walked.
  auto q = std::move(queue_);
  queue_.clear();
  for (auto& e : q) dispatch(e, nowMs);
  auto keys = std::move(keys_);
  keys_.clear();
  for (auto& k : keys) {
    // A listener may move the focus: each event goes to the focus of its turn.
    if (!keyFocus_.onKey) continue;
    // A copy, because the listener may replace keyFocus_ and would otherwise destroy the function
    // that is running.
    KeyListener focus = keyFocus_.onKey;
    focus(k);
  }
}

bool isKeyName(const std::string& name) {
  for (const char* k : {"return", "backspace", "tab", "escape", "delete", "left", "right", "home", "end"})
    if (name == k) return true;
  return false;
}

void Input::queueKey(KeyEvent e) {
  if (e.kind == KeyEvent::Kind::Key && !isKeyName(e.key)) return;
  keys_.push_back(std::move(e));
}

int Input::setKeyboardFocus(KeyboardFocus f) {
  std::function<void()> lost = std::move(keyFocus_.onLost);
  keyFocus_ = std::move(f);
  keyFocusToken_ = ++lastKeyFocusToken_;
  // The text input handler and onLost may set a focus of their own and move keyFocusToken_ on; the
  // caller must still get the token of its own focus.
  const int token = keyFocusToken_;
  // The area may have moved: the handler hears it again.
  textInputOn_ = false;
  setTextInput(true);
  if (lost) lost();
  return token;
}

void Input::clearKeyboardFocus(int token) {
  // A holder that has been replaced has an old token, so it cannot drop its successor. Zero is the
  // stored token while nobody holds the focus.
  if (token != keyFocusToken_ || token == 0) return;
  dropKeyboardFocus(false);
}

void Input::dropKeyboardFocus(bool tell) {
  std::function<void()> lost = std::move(keyFocus_.onLost);
  // The slot is emptied before any callback runs, so an onLost that takes the focus again keeps
  // it.
  keyFocus_ = KeyboardFocus{};
  keyFocusToken_ = 0;
  setTextInput(false);
  if (tell && lost) lost();
}

void Input::setTextInput(bool on) {
  if (on == textInputOn_) return;
  textInputOn_ = on;
  if (textInputHandler_) textInputHandler_(on, keyFocus_.area);
}

std::vector<DisplayObject*> Input::hitTest(Point p) const {
  std::vector<DisplayObject*> out;
  collect(stage_.root(), p, out);
  return out;
}

void Input::setFocus(DisplayObject* obj, int touchId) {
  auto it = active_.find(touchId);
  if (it == active_.end()) {
    if (!obj) return;
    // Focus for a touch that is not down yet (set while handling its began).
    it = active_.emplace(touchId, Active{}).first;
  }
  DisplayObject* old = it->second.focus.get();
  if (old == obj) return;
  // Stored before the old focus hears Cancelled, so a listener that calls focus() then gets the
  // new object.
  it->second.focus = obj ? obj->ref<DisplayObject>() : Ref<DisplayObject>();
  if (old) {
    TouchEvent e;
    e.phase = TouchPhase::Cancelled;
    e.id = touchId;
    e.xStart = it->second.xStart;
    e.yStart = it->second.yStart;
    // Active keeps no current position, so the event repeats the start point.
    e.x = e.xStart;
    e.y = e.yStart;
    e.target = old;
    old->dispatchTouch(e);
  }
}

DisplayObject* Input::focus(int touchId) const {
  auto it = active_.find(touchId);
  return it == active_.end() ? nullptr : it->second.focus.get();
}

int Input::addRuntimeListener(TouchListener l) {
  runtime_.emplace(++lastRuntime_, std::move(l));
  return lastRuntime_;
}

void Input::removeRuntimeListener(int id) { runtime_.erase(id); }

void Input::dispatch(const Queued& q, int64_t nowMs) {
  auto it = active_.find(q.id);
  if (q.phase == TouchPhase::Began) {
    if (it != active_.end()) return;  // already down
    // The ignored finger gets no entry in active_, so its later moves and its end are dropped
    // below as well.
    if (!multitouch_ && !active_.empty()) return;
    it = active_.emplace(q.id, Active{q.x, q.y, {}}).first;
    // A touch elsewhere takes the keyboard focus away from its holder.
    if (keyFocus_.onKey && keyFocus_.area && !keyFocus_.area->contains({q.x, q.y})) dropKeyboardFocus(true);
  } else if (it == active_.end()) {
    return;  // a finger we are not following
  }
  TouchEvent e;
  e.phase = q.phase;
  e.id = q.id;
  e.x = q.x;
  e.y = q.y;
  e.xStart = it->second.xStart;
  e.yStart = it->second.yStart;
  e.time = nowMs;
  bool ends = q.phase == TouchPhase::Ended || q.phase == TouchPhase::Cancelled;

  bool handled = false;
  if (auto f = it->second.focus.lock()) {
    e.target = f.get();
    f->dispatchTouch(e);
    // Handled whatever dispatchTouch answers: a focused touch does not reach the runtime
    // listeners.
    handled = true;
  } else {
    it->second.focus.reset();
    for (DisplayObject* o : hitTest({q.x, q.y})) {
      e.target = o;
      // A listener may remove objects: re-check before each call.
      if (o->isRemoved()) continue;
      if (o->dispatchTouch(e)) {
        handled = true;
        break;
      }
    }
  }
  if (!handled) {
    e.target = nullptr;
    // A copy, since listeners may add or remove others. One removed meanwhile is skipped by the
    // count check; one added waits for the next event.
    auto listeners = runtime_;
    for (auto& [id, l] : listeners) {
      if (runtime_.count(id) && l && l(e)) break;
    }
  }
  if (ends) active_.erase(q.id);
}

}  // namespace platform
