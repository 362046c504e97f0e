// Level play driven through the platform: visits that leave nothing behind,
// a suspend in flight, the finger that holds the creature, and the leaving
// mark of the controls that end a visit.

#include "level/play/PlayAbilities.h"
#include "level/play/PlayHud.h"
#include "level/rules/Phases.h"
#include "tests/level/play_fixture.h"
#include "tools/script_player/LevelProbe.h"

#include <cmath>

namespace glorp::test {
namespace {

using level::play::creaturePosition;
using platform::TouchPhase;

// The first visit serves as the baseline, so whatever is loaded once and kept does not count as a
// leak. Each later visit must match it, both in flight and at the menu.
TEST_F(PlayFixture, TenVisitsLeaveNoBodiesObjectsTimersOrListenersBehind) {
  // The same toss every visit, counted in flight and again at the main menu.
  PlatformCounts inFlight;
  // A failed ASSERT in here leaves only the lambda, not the test, so the comparisons below still
  // run.
  auto visit = [&] {
    level::LevelScene& s = openLevel();
    ASSERT_FALSE(script::flickCreature(engine(), 300, -200, 150));
    game.runMs(500);
    ASSERT_EQ(s.gamePhase, level::rules::phase::flying);
    inFlight = counts();
    level::pauseLevel(s);
    // A level paused in flight has phase -4; one paused while aiming has -2, as the last test
    // shows.
    ASSERT_EQ(s.gamePhase, -4);
    level::leaveFromPauseMenu(s, level::PauseExit::MainMenu);
    // Gives the cross-fade time to finish, so that the counts taken after the visit no longer
    // include the level scene.
    game.runMs(2000);
    ASSERT_EQ(engine().scenes().currentName(), "mainmenu");
    EXPECT_FALSE(getLevelLoaded());
  };
  visit();
  const PlatformCounts firstFlight = inFlight;
  const PlatformCounts afterFirst = counts();
  EXPECT_GT(firstFlight.bodies, 0);
  for (int i = 0; i < 9; ++i) visit();
  EXPECT_EQ(inFlight, firstFlight);
  EXPECT_EQ(counts(), afterFirst);
  EXPECT_EQ(game.count("goto mainmenu crossFade"), 10);
}

// The suspend must act as a pause: time goes on for 10 seconds, but the creature does not move at
// all and the flight clock leaves that time out.
TEST_F(PlayFixture, SuspendInFlightHoldsTheCreatureAndResumeContinues) {
  level::LevelScene& s = openLevel();
  ASSERT_FALSE(script::flickCreature(engine(), 300, -200, 150));
  game.runMs(300);
  ASSERT_EQ(s.gamePhase, level::rules::phase::flying);
  const auto before = creaturePosition(s);
  const auto pausedBefore = s.pauseTimeThisFlight;

  engine().queueAppEvent(platform::AppEvent::Suspend);
  game.runMs(10000);
  EXPECT_EQ(s.gamePhase, -4);
  EXPECT_EQ(creaturePosition(s), before);

  engine().queueAppEvent(platform::AppEvent::Resume);
  engine().runtime().runFrame();
  EXPECT_EQ(s.gamePhase, level::rules::phase::flying);
  // The allowance of 100 ms covers the frames in which the suspend and the resume are taken up.
  EXPECT_NEAR(static_cast<double>(s.pauseTimeThisFlight - pausedBefore), 10000, 100);
  game.runMs(200);
  EXPECT_EQ(s.gamePhase, level::rules::phase::flying);
  EXPECT_NE(creaturePosition(s), before);
}

// Only flight time counts towards the second: 600 ms before the pause and 300 after make 900, so
// the button is still hidden. Another 200 make 1100 and it appears; the 5000 ms of pause add
// nothing.
TEST_F(PlayFixture, StartButtonWaitsForASecondOfUnpausedFlight) {
  level::LevelScene& s = openLevel();
  ASSERT_FALSE(script::flickCreature(engine(), 300, -200, 150));
  game.runMs(600);
  ASSERT_EQ(s.gamePhase, level::rules::phase::flying);
  level::pauseLevel(s);
  game.runMs(5000);
  level::resumeLevel(s);
  engine().runtime().runFrame();
  ASSERT_EQ(s.gamePhase, level::rules::phase::flying);
  EXPECT_EQ(s.startButton->alpha(), 0);  // 600 ms of flight so far
  game.runMs(300);
  EXPECT_EQ(s.startButton->alpha(), 0);
  game.runMs(200);
  EXPECT_EQ(s.startButton->alpha(), 1);
}

// The touch that begins on the creature owns the drag until it ends. Events of another finger must
// neither move the creature nor release it.
TEST_F(PlayFixture, OnlyTheFingerThatHoldsTheCreatureDragsAndFlicksIt) {
  level::LevelScene& s = openLevel();
  const platform::Point p = startOnScreen(s);
  touch(TouchPhase::Began, 1, p.x, p.y);
  ASSERT_EQ(s.gamePhase, level::rules::phase::dragging);
  touch(TouchPhase::Moved, 1, p.x + 20, p.y - 10);
  const auto held = creaturePosition(s);

  // A second finger comes, moves and lifts: the creature stays where finger 1 put it.
  touch(TouchPhase::Began, 2, p.x + 200, p.y - 200);
  touch(TouchPhase::Moved, 2, p.x + 250, p.y - 220);
  EXPECT_EQ(creaturePosition(s), held);
  touch(TouchPhase::Ended, 2, p.x + 250, p.y - 220);
  EXPECT_EQ(s.gamePhase, level::rules::phase::dragging);
  EXPECT_EQ(creaturePosition(s), held);

  // Finger 1 flicks it.
  for (int i = 1; i <= 4; ++i) touch(TouchPhase::Moved, 1, p.x + 20 + 60 * i, p.y - 10 - 40 * i);
  // Lifts at the point of the last move (20 + 60 * 4 = 260 and 10 + 40 * 4 = 170), so the release
  // itself adds no jump to the flick.
  touch(TouchPhase::Ended, 1, p.x + 260, p.y - 170);
  EXPECT_EQ(s.gamePhase, level::rules::phase::flying);
}

TEST_F(PlayFixture, TheFirstControlThatLeavesKeepsItsHandOver) {
  level::LevelScene& s = openLevel();
  setFlag("replayCount", platform::Value(2));
  level::replayLevel(s);
  // The count goes up as soon as replay is chosen, before the scene changes, so a later control
  // could still spoil it.
  EXPECT_EQ(getFlag("replayCount"), platform::Value(3));
  // A second control within the 100 ms neither clears the count nor leaves.
  level::leaveFromPauseMenu(s, level::PauseExit::MainMenu);
  EXPECT_EQ(getFlag("replayCount"), platform::Value(3));
  game.runMs(300);
  // One scene change in all: the replay's own goes through, and the pause menu's request is
  // dropped, not merely delayed.
  EXPECT_EQ(game.count("goto interLevel crossFade"), 1);
  EXPECT_EQ(game.count("goto mainmenu crossFade"), 0);
}

// A pause during a drag is ignored and not remembered: after the finger lifts, the level is back
// to aiming and needs a new call to pause.
TEST_F(PlayFixture, PauseActsOnlyWhenNoFingerIsDown) {
  level::LevelScene& s = openLevel();
  const platform::Point p = startOnScreen(s);
  touch(TouchPhase::Began, 1, p.x, p.y);
  ASSERT_EQ(s.gamePhase, level::rules::phase::dragging);
  level::pauseLevel(s);
  EXPECT_EQ(s.gamePhase, level::rules::phase::dragging);
  touch(TouchPhase::Ended, 1, p.x, p.y);  // no flick: put back
  EXPECT_EQ(s.gamePhase, level::rules::phase::aiming);
  level::pauseLevel(s);
  EXPECT_EQ(s.gamePhase, -2);
  level::resumeLevel(s);
  EXPECT_EQ(s.gamePhase, level::rules::phase::aiming);
}

}  // namespace
}  // namespace glorp::test
