#pragma once
// The one clock and the frame loop: timers, transitions, frame listeners and
// the main-thread event queue. Everything runs on one thread. Frame n falls at
// floor(n * 1000 / 30) ms; headless, the caller moves the clock
// (runFrames, advance), so a run is deterministic.
//
// One frame, in order: queued events (input, system events, network replies);
// due timers; frame listeners; transitions; the physics step (with contact
// events); bodies move their display objects; sprites advance; render.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Display.h"

namespace platform {

using TimeMs = int64_t;

// Who a timer, transition or frame listener belongs to. Cancelling an owner
// cancels everything it holds, so no callback outlives what it refers to.
// Owner 0 is the whole game.
using OwnerId = uint32_t;
constexpr OwnerId kGameOwner = 0;

using TimerId = uint64_t;
using TransitionId = uint64_t;
using ListenerId = uint64_t;

enum class Easing { Linear, InQuad, OutQuad, InOutQuad, InExpo, OutExpo, InOutExpo, InCubic, OutCubic, OutBack };
double ease(Easing e, double t);  // t in [0, 1]

// Target values of a transition; unset members keep their value.
struct TransitionDef {
  TimeMs time = 500;
  TimeMs delay = 0;
  Easing easing = Easing::Linear;
  std::optional<double> x{}, y{}, alpha{}, rotation{}, xScale{}, yScale{};
  std::function<void()> onComplete{};
  OwnerId owner = kGameOwner;
  // Transition from these values to the object's current ones
  // (the engine's "from" form) instead of to the targets.
  bool from = false;
};

class Runtime {
 public:
  static constexpr int kFramesPerSecond = 30;
  static TimeMs frameTime(int64_t frame) { return frame * 1000 / kFramesPerSecond; }

  Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // The clock, in ms since start-up.
  TimeMs now() const { return now_; }
  // Frames run so far.
  int64_t frameCount() const { return frame_; }
  // True while runFrame runs (from its first hook to its last).
  bool inFrame() const { return inFrame_; }

  // --- Timers. A timer due in 1 ms or 0 ms runs on a later frame, never
  // inside the handler that made it. iterations 0 repeats forever.
  TimerId addTimer(TimeMs delay, std::function<void()> fn, int iterations = 1, OwnerId owner = kGameOwner);
  void cancelTimer(TimerId id);
  void pauseTimer(TimerId id);
  void resumeTimer(TimerId id);
  bool timerActive(TimerId id) const;
  size_t timerCount() const { return timers_.size(); }

  // --- Transitions on a display object (skipped once the object is removed).
  TransitionId addTransition(Ref<DisplayObject> obj, TransitionDef def);
  void cancelTransition(TransitionId id);
  size_t transitionCount() const { return transitions_.size(); }

  // --- Frame listeners, called once a frame in the order added.
  ListenerId addFrameListener(std::function<void()> fn, OwnerId owner = kGameOwner);
  void removeFrameListener(ListenerId id);
  size_t frameListenerCount() const { return frameListeners_.size(); }

  // Cancels every timer, transition and frame listener of an owner.
  void cancelOwner(OwnerId owner);
  OwnerId newOwner() { return ++lastOwner_; }

  // --- The main-thread queue: run at the start of the next frame.
  void post(std::function<void()> fn);

  // --- Suspend: no frame listener, timer or transition runs while
  // suspended; the clock runs on and queued events are still delivered.
  void suspend();
  void resume();
  bool suspended() const { return suspended_; }

  // Hooks the engine sets (physics step, render, input delivery).
  std::function<void()> beforeFrame;  // deliver queued input and system events
  std::function<void()> physicsStep;
  std::function<void()> afterPhysics;  // sprites, render

  // --- Driving the loop.
  // Runs the next frame: the clock moves to its time.
  void runFrame();
  void runFrames(int n);
  // Moves the clock by ms, running every frame that falls inside.
  void advanceWithFrames(TimeMs ms);
  // Moves the clock by ms without running frames (time passes while the
  // app sleeps); the next frame is the first whose time is past the clock.
  void advance(TimeMs ms);
  // Time of the next frame.
  TimeMs nextFrameTime() const { return frameTime(frame_ + 1 + skipped_); }

 private:
  struct Timer {
    TimeMs due = 0;
    TimeMs delay = 0;
    int remaining = 1;  // 0: forever
    std::function<void()> fn;
    OwnerId owner = 0;
    bool paused = false;
    TimeMs pausedLeft = 0;
    int suspendDepth = 0;
  };
  struct Transition {
    Ref<DisplayObject> obj;
    TransitionDef def;
    TimeMs start = 0;
    bool started = false;
    double fromX = 0, fromY = 0, fromAlpha = 0, fromRot = 0, fromXs = 0, fromYs = 0;
    double toX = 0, toY = 0, toAlpha = 0, toRot = 0, toXs = 0, toYs = 0;
    TimeMs pausedAt = -1;
  };
  struct FrameListener {
    std::function<void()> fn;
    OwnerId owner;
  };

  void fireTimers();
  void stepTransitions();
  void beginTransition(Transition& t);

  TimeMs now_ = 0;
  int64_t frame_ = 0;
  bool inFrame_ = false;
  int64_t skipped_ = 0;
  uint64_t lastId_ = 0;
  OwnerId lastOwner_ = 0;
  bool suspended_ = false;
  TimeMs suspendedAt_ = 0;
  std::map<TimerId, Timer> timers_;
  std::map<TransitionId, Transition> transitions_;
  std::map<ListenerId, FrameListener> frameListeners_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace platform
