/*
 * Checks the rules that read a level's state from a single number, the game phase. Phases from 0
 * up are live, and negative ones are stopped, paused or shop states. Suspending and resuming must
 * undo each other over both ranges, while pausedCopy just flips the sign. The remaining tables try
 * which buttons, frame work and start requests a phase allows, with fractions such as 1.5 and 4.5
 * as phases of their own.
 */
#include "level/rules/Phases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace glorp::level::rules;

namespace {

// One row of the round trip: the phase before and after suspendPhase, then the side effects wanted
// from suspending and resuming. Live phases are negated and negative ones lowered by 100, so a
// paused -4 becomes -104 and cannot be taken for a suspended 4. The physics flags are set from 0
// to below 5; the pause-time flags are set for the higher live phases too.
struct SuspendCase {
  double running;
  double suspended;
  bool pausePhysics;
  bool recordPauseStart;
  bool resumePhysics;
  bool addPausedSpan;
};

// Suspend, then resume: the resume must give back exactly the phase suspended.
const SuspendCase kSuspendCases[] = {
    {0, 0, true, true, true, true},            // 0 stays 0 both ways
    {2, -2, true, true, true, true},           // aiming
    {4, -4, true, true, true, true},           // flying
    {4.5, -4.5, true, true, true, true},       // settling: still below 5
    {7, -7, false, true, false, true},         // end screen: physics already stopped
    {11, -11, false, true, false, true},
    {-2, -102, false, false, false, false},    // shop open
    {-4, -104, false, false, false, false},    // paused in flight stays paused
    {-1, -101, false, false, false, false},    // stopped
    {-1.5, -101.5, false, false, false, false},
    {-2.5, -102.5, false, false, false, false},
    {-1.4, -101.4, false, false, false, false},  // paused tutorial-held copy: not a binary fraction
};

TEST(Phases, SuspendAndResumeRoundTrip) {
  for (const auto& c : kSuspendCases) {
    SCOPED_TRACE("phase " + std::to_string(c.running));
    SuspendChange s = suspendPhase(c.running);
    EXPECT_DOUBLE_EQ(s.gamePhase, c.suspended);
    // Negative zero compares equal to 0, so the check above would let it pass; the sign bit has to
    // be read separately.
    EXPECT_FALSE(std::signbit(s.gamePhase) && s.gamePhase == 0) << "negative zero";
    EXPECT_EQ(s.pausePhysics, c.pausePhysics);
    EXPECT_EQ(s.recordPauseStart, c.recordPauseStart);
    ResumeChange r = resumePhase(s.gamePhase);
    // In doubles, -101.4 + 100 is not quite -1.4, so merely adding 100 back would fail this exact
    // comparison.
    EXPECT_EQ(r.gamePhase, c.running) << "resume must restore the exact phase";
    EXPECT_EQ(r.resumePhysics, c.resumePhysics);
    EXPECT_EQ(r.addPausedSpan, c.addPausedSpan);
  }
}

TEST(Phases, PausedCopyIsItsOwnInverseAndKeepsZeroPositive) {
  const double phases[] = {0, 1, 1.4, 1.5, 2, 3, 4, 4.5, 5, 6.5, 11};
  for (double p : phases) {
    SCOPED_TRACE(p);
    EXPECT_EQ(pausedCopy(pausedCopy(p)), p);
  }
  EXPECT_FALSE(std::signbit(pausedCopy(0)));
  // The paused copies of 1, 2 and 1.5 read as stopped, open shop and shop sliding in.
  EXPECT_EQ(pausedCopy(1), phase::stopped);
  EXPECT_EQ(pausedCopy(2), phase::shopOpen);
  EXPECT_EQ(pausedCopy(1.5), phase::shopSlideIn);
}

TEST(Phases, PauseAndHelpButtonsActOnlyWhenAllowed) {
  struct Case {
    double phase;
    bool touchDown;
    bool startupComplete;
    bool tutorialUp;
    bool pause;
    bool help;
  };
  // Pausing needs a phase from 1 to below 5, no finger down and start-up complete. Help needs a
  // phase of 0 or more and no tutorial picture, so it is still offered at 0 and 5, where pausing
  // is refused.
  const Case cases[] = {
      {0, false, true, false, false, true},   // built: no pause, help yes
      {1, false, true, false, true, true},
      {2, false, true, false, true, true},
      {2, true, true, false, false, true},    // finger down
      {2, false, false, false, false, true},  // start-up not complete
      {2, false, true, true, true, false},    // tutorial picture up
      {4.5, false, true, false, true, true},
      {5, false, true, false, false, true},   // end screen
      {-4, false, true, false, false, false}, // already paused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    EXPECT_EQ(canPause(c.phase, c.touchDown, c.startupComplete), c.pause);
    EXPECT_EQ(canOpenHelp(c.phase, c.tutorialUp), c.help);
  }
}

TEST(Phases, FrameLoopDispatchAndPhaseTests) {
  struct Case {
    double phase;
    FrameStep step;
    bool perFrame;
    bool balloons;
    bool flightWork;
    bool auras;
  };
  // Per-frame work begins at 0 and flight work at 4. Balloons have an upper bound instead: they
  // lift at negative phases and at 5, but no longer at 9.5. Auras move at 1, at 3 and from 4 on,
  // but not at 1.5 or 2, so a single lower bound would not do. The end-screen step covers 4.5 to
  // 10 and has ended by 11.
  const Case cases[] = {
      {-4, FrameStep::None, false, true, false, false},  // paused flight: nothing runs
      {-2.5, FrameStep::ShopAnimation, false, true, false, false},
      {-2, FrameStep::None, false, true, false, false},
      {-1.5, FrameStep::ShopAnimation, false, true, false, false},
      {-1, FrameStep::None, false, true, false, false},
      {0, FrameStep::None, true, true, false, false},
      {1, FrameStep::PanToStart, true, true, false, true},
      {1.5, FrameStep::None, true, true, false, false},
      {2, FrameStep::None, true, true, false, false},
      {3, FrameStep::None, true, true, false, true},
      {4, FrameStep::Flight, true, true, true, true},
      {4.5, FrameStep::EndScreenAnimation, true, true, true, true},
      {5, FrameStep::EndScreenAnimation, true, true, true, true},
      {9.5, FrameStep::EndScreenAnimation, true, false, true, true},
      {10, FrameStep::EndScreenAnimation, true, false, true, true},
      {11, FrameStep::None, true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    EXPECT_EQ(frameStepFor(c.phase), c.step);
    EXPECT_EQ(runsPerFrameWork(c.phase), c.perFrame);
    EXPECT_EQ(liftsBalloons(c.phase), c.balloons);
    EXPECT_EQ(runsFlightWork(c.phase), c.flightWork);
    EXPECT_EQ(movesAuras(c.phase), c.auras);
  }
}

TEST(Phases, StartGameShowsTheTutorialOnlyBeforeTheFirstToss) {
  struct Case {
    bool picture, skip, beforeFirst;
    double phase;
  };
  const Case cases[] = {
      {true, false, true, phase::tutorial},
      {true, true, true, phase::aiming},   // replay skips it
      {true, false, false, phase::aiming}, // shown once per visit
      {false, false, true, phase::aiming},
  };
  // The tutorial needs a picture, no skip and no earlier toss; if one of these fails, the game
  // goes straight to aiming.
  for (const auto& c : cases) EXPECT_EQ(phaseAfterStartGame(c.picture, c.skip, c.beforeFirst), c.phase);
  EXPECT_TRUE(startGameActs(0));
  EXPECT_TRUE(startGameActs(1));
  // A repeated start request while aiming is ignored, as is one in a stopped level.
  EXPECT_FALSE(startGameActs(2));
  EXPECT_FALSE(startGameActs(-1));
}

TEST(Phases, AuraDescendsTenPixelsAFrameAndGoesInTheTwentySecondFrame) {
  int framesLeft = 22;
  int frame = 0;
  double expectedOffset = 210;
  // The first step lowers 22 to 21, hence the first offset of 210. With 1 left, auraStep returns
  // nothing and the loop ends after 21 moves.
  while (auto next = auraStep(framesLeft)) {
    ++frame;
    framesLeft = *next;
    EXPECT_EQ(framesLeft * 10, expectedOffset);
    expectedOffset -= 10;
  }
  EXPECT_EQ(frame, 21);
  EXPECT_EQ(framesLeft, 1);  // removed in frame 22
}

}  // namespace
