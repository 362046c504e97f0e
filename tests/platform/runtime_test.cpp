/*
 * Drives the runtime by hand and checks its clock, timers, frame listeners and transitions, then
 * the end points of the easing curves. runFrame and runFrames step whole frames, advanceWithFrames
 * runs the frames inside a span of time, and advance moves the clock without running any.
 * Callbacks note rt.now() or bump a counter, and the tests compare these with times worked out
 * from the frame grid.
 */
#include "platform/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

// Frame n falls at n * 1000 / 30, rounded down: 33.3, 66.7, 100 and 133.3 give the times below.
// Adding a fixed 33 would have drifted to 99 by the third frame.
TEST(Runtime, FramesFallOnTheThirtiethsOfASecond) {
  Runtime rt;
  std::vector<TimeMs> times;
  rt.addFrameListener([&] { times.push_back(rt.now()); });
  rt.runFrames(4);
  EXPECT_EQ(times, (std::vector<TimeMs>{33, 66, 100, 133}));
}

TEST(Runtime, TimersFireOnTheFirstFrameAtOrAfterTheirTime) {
  struct Case {
    TimeMs delay;
    // A delay equal to a frame's time fires on that frame, while 34 has to wait for 66. Zero still
    // waits for the first frame.
    TimeMs firesAt;
  } cases[] = {{0, 33}, {1, 33}, {33, 33}, {34, 66}, {100, 100}, {101, 133}};
  for (auto c : cases) {
    Runtime rt;
    TimeMs fired = -1;
    rt.addTimer(c.delay, [&] { fired = rt.now(); });
    rt.runFrames(6);
    EXPECT_EQ(fired, c.firesAt) << "delay " << c.delay;
  }
}

TEST(Runtime, ATimerMadeInsideAHandlerRunsOnALaterFrame) {
  Runtime rt;
  std::vector<std::string> log;
  rt.addTimer(10, [&] {
    log.push_back("outer@" + std::to_string(rt.now()));
    // Due at 33 + 1 = 34, just past the frame being handled, so it fires at 66.
    rt.addTimer(1, [&] { log.push_back("inner@" + std::to_string(rt.now())); });
  });
  rt.runFrames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"outer@33", "inner@66"}));
}

TEST(Runtime, RepeatingTimersCancelAndOwners) {
  Runtime rt;
  int a = 0, b = 0, c = 0;
  // The third argument is the number of runs; 0 repeats until cancelled.
  rt.addTimer(100, [&] { ++a; }, 3);
  TimerId forever = rt.addTimer(50, [&] { ++b; }, 0);
  OwnerId scene = rt.newOwner();
  rt.addTimer(10, [&] { ++c; }, 0, scene);
  rt.addFrameListener([&] { ++c; }, scene);
  rt.advanceWithFrames(1000);
  EXPECT_EQ(a, 3);
  // A loose bound: 50 ms steps give about 20 runs if counted from the due time, about 15 if
  // counted from the frame that fired.
  EXPECT_GT(b, 10);
  rt.cancelTimer(forever);
  rt.cancelOwner(scene);
  int bBefore = b, cBefore = c;
  rt.advanceWithFrames(1000);
  EXPECT_EQ(b, bBefore);
  EXPECT_EQ(c, cBefore);
  // Zero also shows that the three-run timer left by itself, as nothing cancelled it.
  EXPECT_EQ(rt.timerCount(), 0u);
  EXPECT_EQ(rt.frameListenerCount(), 0u);
}

TEST(Runtime, SuspendFreezesTimersTransitionsAndFramesWhileTheClockRunsOn) {
  Runtime rt;
  auto obj = RectShape::create(10, 10);
  TimeMs fired = -1;
  int frames = 0;
  rt.addTimer(200, [&] { fired = rt.now(); });
  rt.addFrameListener([&] { ++frames; });
  rt.addTransition(obj, TransitionDef{.time = 300, .x = 300.0});
  rt.advanceWithFrames(100);  // 100 ms into both
  double xAtSuspend = obj->x();
  int framesAtSuspend = frames;
  rt.suspend();
  rt.advanceWithFrames(1000);
  rt.advance(5000);
  EXPECT_EQ(fired, -1);
  EXPECT_EQ(frames, framesAtSuspend);
  EXPECT_DOUBLE_EQ(obj->x(), xAtSuspend);
  TimeMs resumedAt = rt.now();
  rt.resume();
  rt.advanceWithFrames(300);
  // 100 ms were left on the timer.
  EXPECT_GE(fired, resumedAt + 100);
  // Frames are 33 or 34 ms apart, so the timer may be late by less than one frame.
  EXPECT_LT(fired, resumedAt + 100 + 34);
  EXPECT_DOUBLE_EQ(obj->x(), 300);
}

TEST(Runtime, TransitionsEaseDelayCompleteAndStopForRemovedObjects) {
  Runtime rt;
  auto obj = RectShape::create(10, 10);
  bool done = false;
  rt.addTransition(obj, TransitionDef{.time = 100, .delay = 100, .alpha = 0.0, .onComplete = [&] { done = true; }});
  rt.runFrames(3);  // t=100: delay just over
  EXPECT_DOUBLE_EQ(obj->alpha(), 1);
  rt.runFrames(3);  // t=200
  EXPECT_DOUBLE_EQ(obj->alpha(), 0);
  EXPECT_TRUE(done);

  auto gone = RectShape::create(10, 10);
  bool goneDone = false;
  rt.addTransition(gone, TransitionDef{.time = 100, .x = 50.0, .onComplete = [&] { goneDone = true; }});
  // Removing the target drops its transition without calling onComplete.
  gone->removeSelf();
  rt.runFrames(10);
  EXPECT_FALSE(goneDone);
  EXPECT_EQ(rt.transitionCount(), 0u);
}

TEST(Runtime, AdvanceWithoutFramesSkipsTheFramesThatFellInside) {
  Runtime rt;
  rt.runFrames(1);
  rt.advance(1000);
  // 1033 is already the time of frame 31, so the next frame is number 32, at 1066; the skipped
  // ones aren't made up.
  EXPECT_EQ(rt.now(), 1033);
  rt.runFrame();
  EXPECT_EQ(rt.now(), 1066);
}

TEST(Easing, EndsAreFixed) {
  for (Easing e : {Easing::Linear, Easing::InQuad, Easing::OutQuad, Easing::InOutQuad, Easing::InExpo, Easing::OutExpo,
                   Easing::InOutExpo, Easing::InCubic, Easing::OutCubic, Easing::OutBack}) {
    // Looser than the other end, because an exponential curve such as 2^(10(t - 1)) starts at
    // about 0.00098 rather than 0.
    EXPECT_NEAR(ease(e, 0), 0, 1e-3);
    EXPECT_NEAR(ease(e, 1), 1, 1e-9);
  }
}
