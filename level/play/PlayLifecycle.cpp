/*
 * Keeps a level's clock and phase right across application suspends, and lets a visit be left once
 * only. The phase rules decide what a suspend or resume does and onSystem carries it out. Controls
 * call beginLeaving, do their own clean-up, then hand an exit to leaveAfter.
 */
#include "level/play/PlayLifecycle.h"

#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/Settings.h"
#include "level/play/LevelPlay.h"
#include "level/play/PlayCommon.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "platform/engine/Engine.h"

namespace glorp::level {

void onSystem(LevelScene& level, platform::AppEvent event) {
  platform::PhysicsWorld& world = level.engine.physics();
  const platform::TimeMs now = play::now(level);
  if (event == platform::AppEvent::Suspend) {
    rules::SuspendChange c = rules::suspendPhase(level.gamePhase);
    if (c.recordPauseStart) level.pauseStartTime = now;
    if (c.pausePhysics) world.pause();
    level.gamePhase = c.gamePhase;
  } else if (event == platform::AppEvent::Resume) {
    rules::ResumeChange c = rules::resumePhase(level.gamePhase);
    level.gamePhase = c.gamePhase;
    if (c.resumePhysics) world.start();
    if (c.addPausedSpan) {
      level.pauseTimeThisFlight += now - level.pauseStartTime;
      level.pauseStartTime = 0;
    }
  }
}

bool beginLeaving(LevelScene& level) {
  // An exit already running or a reported level error refuses the mark just as an earlier control
  // does.
  if (isLeaving(level)) return false;
  level.play.leaving = true;
  return true;
}

bool isLeaving(const LevelScene& level) { return level.play.leaving || level.isExiting || level.errorReported(); }

void leaveAfter(LevelScene& level, int delayMs, void (*exit)(LevelScene&)) {
  if (!exit) return;
  level.engine.runtime().addTimer(
      delayMs, [&level, exit] { exit(level); }, 1, level.owner);
}

void goToLevelMenuOrWorld(LevelScene& level) {
  if (level.worldNum == 0) return goToCommunityMenu(level);
  // With 40 levels the key is "world_1_40_A_objective". A key that was never stored does not equal
  // true, so the level menu opens.
  const std::string key = "world_1_" + std::to_string(getNumLevels()) + "_A_objective";
  if (level.services.settings().retrieve(key) == platform::Value(true)) {
    goToWorldMenu(level);
  } else {
    goToLevelMenu(level);
  }
}

}  // namespace glorp::level
