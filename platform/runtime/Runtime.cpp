/*
 * Moves a simulated clock frame by frame and runs what falls due. runFrame() drains the posted
 * queue, then, unless suspended, fires timers, calls frame listeners and steps transitions, with
 * hooks around them. Callbacks may add or cancel entries during a pass, because each pass takes a
 * list of ids first and looks each one up again before use. Ids come from one rising counter, so
 * map order is creation order. Suspending freezes what is left of timers and transitions while the
 * clock runs on; resuming rebases them on the new time.
 */
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Out-of-range t gives the end values, but the result may leave 0..1: OutBack at t = 0.5 has u =
// -0.5 and returns about 1.088 before it settles at 1.
double ease(Easing e, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (e) {
    case Easing::Linear: return t;
    case Easing::InQuad: return t * t;
    case Easing::OutQuad: return t * (2 - t);
    case Easing::InOutQuad: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Easing::InCubic: return t * t * t;
    case Easing::OutCubic: {
      double u = t - 1;
      return u * u * u + 1;
    }
    // 2^-10 is about 0.001, not 0, so the exponential curves treat their end points as special
    // cases.
    case Easing::InExpo: return t == 0 ? 0 : std::pow(2, 10 * (t - 1));
    case Easing::OutExpo: return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
    case Easing::InOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5 ? 0.5 * std::pow(2, 20 * t - 10) : 1 - 0.5 * std::pow(2, -20 * t + 10);
    case Easing::OutBack: {
      const double s = 1.70158;
      double u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
  }
  return t;
}

Runtime::Runtime() = default;
Runtime::~Runtime() = default;

// ---- Timers

TimerId Runtime::addTimer(TimeMs delay, std::function<void()> fn, int iterations, OwnerId owner) {
  Timer t;
  t.delay = std::max<TimeMs>(0, delay);
  t.due = now_ + t.delay;
  t.remaining = std::max(0, iterations);
  t.fn = std::move(fn);
  t.owner = owner;
  // A timer made while suspended keeps its whole delay: resume() makes it due pausedLeft after the
  // clock of that moment.
  if (suspended_) {
    t.suspendDepth = 1;
    t.pausedLeft = t.delay;
  }
  TimerId id = ++lastId_;
  timers_.emplace(id, std::move(t));
  return id;
}

void Runtime::cancelTimer(TimerId id) { timers_.erase(id); }

void Runtime::pauseTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end() || it->second.paused) return;
  it->second.paused = true;
  // While suspended, pausedLeft is already fixed; due - now_ would keep shrinking as the clock
  // runs on.
  if (it->second.suspendDepth == 0) it->second.pausedLeft = std::max<TimeMs>(0, it->second.due - now_);
}

void Runtime::resumeTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end() || !it->second.paused) return;
  it->second.paused = false;
  if (it->second.suspendDepth == 0) it->second.due = now_ + it->second.pausedLeft;
}

bool Runtime::timerActive(TimerId id) const { return timers_.count(id) != 0; }

void Runtime::fireTimers() {
  // Only timers that exist now and are due now; those made by a callback wait
  // for a later frame.
  std::vector<TimerId> due;
  for (auto& [id, t] : timers_) {
    if (!t.paused && t.suspendDepth == 0 && t.due <= now_) due.push_back(id);
  }
  std::sort(due.begin(), due.end(), [&](TimerId a, TimerId b) {
    auto& ta = timers_.at(a);
    auto& tb = timers_.at(b);
    return ta.due != tb.due ? ta.due < tb.due : a < b;
  });
  for (TimerId id : due) {
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;  // cancelled by an earlier callback
    Timer& t = it->second;
    if (t.paused || t.due > now_) continue;
    // Copied because the callback may cancel its own timer, which destroys the stored function.
    auto fn = t.fn;
    bool last = false;
    if (t.remaining == 1) {
      last = true;
    } else {
      if (t.remaining > 1) --t.remaining;
      // Counting from the old due time stops repeats drifting: a 50 ms timer due at 50 fires in
      // the frame at 66 and is next due at 100. If the new time has already passed, due becomes
      // now_ + 1, so missed repeats collapse into one.
      t.due += std::max<TimeMs>(1, t.delay);
      if (t.due <= now_) t.due = now_ + 1;
    }
    if (last) timers_.erase(it);
    if (fn) fn();
  }
}

// ---- Transitions

TransitionId Runtime::addTransition(Ref<DisplayObject> obj, TransitionDef def) {
  Transition t;
  t.obj = obj;
  t.def = std::move(def);
  t.start = now_;
  if (suspended_) t.pausedAt = now_;
  TransitionId id = ++lastId_;
  auto& stored = transitions_.emplace(id, std::move(t)).first->second;
  // A "from" transition jumps to its start values at once.
  if (stored.def.from && stored.def.delay <= 0) beginTransition(stored);
  return id;
}

void Runtime::cancelTransition(TransitionId id) { transitions_.erase(id); }

// Captures both ends when the transition starts, not when it is added, so a delayed one picks up
// the object's values of that moment. Unset members get the same value at both ends. With from
// set, an object at x = 10 and d.x = 100 jumps to 100 and runs back to 10.
void Runtime::beginTransition(Transition& t) {
  t.started = true;
  DisplayObject* o = t.obj.get();
  if (!o) return;
  const auto& d = t.def;
  double cx = o->x(), cy = o->y(), ca = o->alpha(), cr = o->rotation(), cxs = o->xScale(), cys = o->yScale();
  if (!d.from) {
    t.fromX = cx, t.fromY = cy, t.fromAlpha = ca, t.fromRot = cr, t.fromXs = cxs, t.fromYs = cys;
    t.toX = d.x.value_or(cx), t.toY = d.y.value_or(cy), t.toAlpha = d.alpha.value_or(ca);
    t.toRot = d.rotation.value_or(cr), t.toXs = d.xScale.value_or(cxs), t.toYs = d.yScale.value_or(cys);
  } else {
    t.toX = cx, t.toY = cy, t.toAlpha = ca, t.toRot = cr, t.toXs = cxs, t.toYs = cys;
    t.fromX = d.x.value_or(cx), t.fromY = d.y.value_or(cy), t.fromAlpha = d.alpha.value_or(ca);
    t.fromRot = d.rotation.value_or(cr), t.fromXs = d.xScale.value_or(cxs), t.fromYs = d.yScale.value_or(cys);
    if (d.x || d.y) o->setPosition(t.fromX, t.fromY);
    if (d.alpha) o->setAlpha(t.fromAlpha);
    if (d.rotation) o->setRotation(t.fromRot);
    if (d.xScale || d.yScale) o->setScale(t.fromXs, t.fromYs);
  }
}

void Runtime::stepTransitions() {
  std::vector<TransitionId> ids;
  ids.reserve(transitions_.size());
  for (auto& [id, t] : transitions_)
    if (t.pausedAt < 0) ids.push_back(id);
  for (TransitionId id : ids) {
    auto it = transitions_.find(id);
    if (it == transitions_.end()) continue;
    Transition& t = it->second;
    DisplayObject* o = t.obj.get();
    // The object is gone, so the transition is dropped without calling onComplete.
    if (!o) {
      transitions_.erase(it);
      continue;
    }
    TimeMs elapsed = now_ - t.start - t.def.delay;
    if (elapsed < 0) continue;
    if (!t.started) beginTransition(t);
    // A time of 0 or less finishes on its first step. With time 500, delay 100 and start 0, the
    // frame at 400 has elapsed 300 and p = 0.6, so a linear x from 0 to 50 stands at 30.
    double p = t.def.time <= 0 ? 1.0 : std::min(1.0, static_cast<double>(elapsed) / t.def.time);
    double e = p >= 1 ? 1.0 : ease(t.def.easing, p);
    auto lerp = [e](double a, double b) { return a + (b - a) * e; };
    const auto& d = t.def;
    // Both coordinates are written even if only one was given, so the other is held at its
    // starting value against changes made elsewhere.
    if (d.x || d.y) o->setPosition(lerp(t.fromX, t.toX), lerp(t.fromY, t.toY));
    if (d.alpha) o->setAlpha(lerp(t.fromAlpha, t.toAlpha));
    if (d.rotation) o->setRotation(lerp(t.fromRot, t.toRot));
    if (d.xScale || d.yScale) o->setScale(lerp(t.fromXs, t.toXs), lerp(t.fromYs, t.toYs));
    if (p >= 1) {
      // Taken out before erase() destroys t, and called last so that it may start or cancel
      // transitions.
      auto done = std::move(t.def.onComplete);
      transitions_.erase(it);
      if (done) done();
    }
  }
}

// ---- Frame listeners

ListenerId Runtime::addFrameListener(std::function<void()> fn, OwnerId owner) {
  ListenerId id = ++lastId_;
  frameListeners_.emplace(id, FrameListener{std::move(fn), owner});
  return id;
}

void Runtime::removeFrameListener(ListenerId id) { frameListeners_.erase(id); }

void Runtime::cancelOwner(OwnerId owner) {
  std::erase_if(timers_, [&](auto& kv) { return kv.second.owner == owner; });
  std::erase_if(transitions_, [&](auto& kv) { return kv.second.def.owner == owner; });
  std::erase_if(frameListeners_, [&](auto& kv) { return kv.second.owner == owner; });
}

void Runtime::post(std::function<void()> fn) { queue_.push_back(std::move(fn)); }

// ---- Suspend

void Runtime::suspend() {
  if (suspended_) return;
  suspended_ = true;
  suspendedAt_ = now_;
  for (auto& [id, t] : timers_) {
    if (!t.paused) t.pausedLeft = std::max<TimeMs>(0, t.due - now_);
    t.suspendDepth = 1;
  }
  for (auto& [id, t] : transitions_) t.pausedAt = now_;
}

// A transition started at 800, suspended at 900 and resumed at 5000 gets start 4900, so its
// elapsed time is still 100. A timer with 100 ms left becomes due at 5100.
void Runtime::resume() {
  if (!suspended_) return;
  suspended_ = false;
  for (auto& [id, t] : timers_) {
    t.suspendDepth = 0;
    if (!t.paused) t.due = now_ + t.pausedLeft;
  }
  for (auto& [id, t] : transitions_) {
    if (t.pausedAt >= 0) t.start += now_ - t.pausedAt;
    t.pausedAt = -1;
  }
}

// ---- The loop

void Runtime::runFrame() {
  struct InFrame {
    bool& flag;
    explicit InFrame(bool& f) : flag(f) { flag = true; }
    ~InFrame() { flag = false; }
  } inFrame(inFrame_);
  ++frame_;
  now_ = std::max(now_, frameTime(frame_ + skipped_));
  // Queued events first (input, system events, network replies).
  if (beforeFrame) beforeFrame();
  // Moved out first, so a function posted by a queued one waits for the next frame, while one
  // posted by beforeFrame still runs in this one.
  auto queued = std::move(queue_);
  queue_.clear();
  for (auto& fn : queued)
    if (fn) fn();
  // Tested after the queue, so a queued suspend() or resume() takes effect in this frame.
  if (!suspended_) {
    fireTimers();
    std::vector<ListenerId> ids;
    ids.reserve(frameListeners_.size());
    for (auto& [id, l] : frameListeners_) ids.push_back(id);
    for (ListenerId id : ids) {
      auto it = frameListeners_.find(id);
      if (it == frameListeners_.end()) continue;
      auto fn = it->second.fn;
      if (fn) fn();
    }
    stepTransitions();
    if (physicsStep) physicsStep();
  }
  if (afterPhysics) afterPhysics();
}

void Runtime::runFrames(int n) {
  for (int i = 0; i < n; ++i) runFrame();
}

// From 0, 50 ms runs the frame at 33 and leaves the clock at 50; the next frame still falls at 66.
void Runtime::advanceWithFrames(TimeMs ms) {
  TimeMs target = now_ + std::max<TimeMs>(0, ms);
  while (nextFrameTime() <= target) runFrame();
  now_ = std::max(now_, target);
}

// After frame 1 (33 ms), advancing 100 gives 133: the frame times 66, 100 and 133 are skipped and
// the next frame falls at 166. Skipped frames do not count in frame_.
void Runtime::advance(TimeMs ms) {
  now_ += std::max<TimeMs>(0, ms);
  // Skip the frames whose time has passed.
  while (frameTime(frame_ + 1 + skipped_) <= now_) ++skipped_;
}

}  // namespace platform
