/*
 * Decides what the level may do in a given gamePhase and which phase follows a suspend, resume or
 * start. The sign carries the pause: a negated phase remembers where to return, and a suspend on
 * top of that moves it 100 lower, which resume undoes first. The caller stores the phase and acts
 * on the returned flags.
 */
#include "level/rules/Phases.h"

#include <cmath>

namespace glorp::level::rules {

namespace {

// Every phase is a multiple of a tenth; arithmetic on non-dyadic ones (1.4)
// must come back to exactly the value that the phase tests compare with.
double snapToTenth(double p) { return std::round(p * 10) / 10; }

}  // namespace

double pausedCopy(double gamePhase) { return gamePhase == 0 ? 0.0 : -gamePhase; }

bool canPause(double gamePhase, bool touchDown, bool startupComplete) {
  return gamePhase > 0 && gamePhase < 5 && !touchDown && startupComplete;
}

bool canOpenHelp(double gamePhase, bool tutorialUp) { return gamePhase >= 0 && !tutorialUp; }

SuspendChange suspendPhase(double gamePhase) {
  if (gamePhase >= 0) {
    // Phase 0 has no negative copy and stays 0; resumePhase then negates it back to 0 and still
    // restarts physics and adds the span.
    return {.gamePhase = pausedCopy(gamePhase), .pausePhysics = gamePhase < 5, .recordPauseStart = true};
  }
  return {.gamePhase = gamePhase - phase::suspendOffset};
}

ResumeChange resumePhase(double gamePhase) {
  // A suspended -1.4 is -101.4; adding 100 leaves a rounding error that the snap removes. The
  // flags stay false because the earlier pause still holds.
  if (gamePhase < -99) return {.gamePhase = snapToTenth(gamePhase + phase::suspendOffset)};
  double back = pausedCopy(gamePhase);
  return {.gamePhase = back, .resumePhysics = back < 5, .addPausedSpan = true};
}

bool isRunning(double gamePhase) { return gamePhase > 0; }
bool isBeforeEndScreen(double gamePhase) { return gamePhase < 5; }
bool runsPerFrameWork(double gamePhase) { return gamePhase >= 0; }
bool liftsBalloons(double gamePhase) { return gamePhase <= 5; }
bool runsFlightWork(double gamePhase) { return gamePhase >= 4; }
bool movesAuras(double gamePhase) { return gamePhase == phase::panToStart || gamePhase >= 3; }

FrameStep frameStepFor(double gamePhase) {
  // These equality tests need exact phase values. Phase 11, like aiming and dragging, matches no
  // case and gets None.
  if (gamePhase == phase::flying) return FrameStep::Flight;
  if (gamePhase == phase::shopSlideOut || gamePhase == phase::shopSlideIn) return FrameStep::ShopAnimation;
  if (gamePhase >= phase::settling && gamePhase <= phase::endThirdStar) return FrameStep::EndScreenAnimation;
  if (gamePhase == phase::panToStart) return FrameStep::PanToStart;
  return FrameStep::None;
}

bool startGameActs(double gamePhase) { return gamePhase == phase::built || gamePhase == phase::panToStart; }

double phaseAfterStartGame(bool hasTutorialPicture, bool skipModal, bool isBeforeFirstToss) {
  if (hasTutorialPicture && !skipModal && isBeforeFirstToss) return phase::tutorial;
  return phase::aiming;
}

std::optional<int> auraStep(int framesLeft) {
  // A count of 3 goes to 2, then 1, and the next call removes the aura; zero or negative counts
  // end at once.
  if (framesLeft <= 1) return std::nullopt;
  return framesLeft - 1;
}

}  // namespace glorp::level::rules
