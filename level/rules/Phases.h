#pragma once
// The level's state number `gamePhase`: its values, the paused and suspended
// copies, and the tests other code makes on it. Pure functions of the phase.

#include <optional>

namespace glorp::level::rules {

namespace phase {
inline constexpr double stopped = -1;       // building, stopped, or being left
inline constexpr double built = 0;          // built, or between two tosses
inline constexpr double panToStart = 1;     // the view pans to the first start point
inline constexpr double tutorialHeld = 1.4; // tutorial picture up, the touch that raised it still down
inline constexpr double tutorial = 1.5;     // tutorial picture up before the first toss
inline constexpr double aiming = 2;
inline constexpr double dragging = 3;
inline constexpr double flying = 4;
inline constexpr double settling = 4.5;     // end sprite plays, the level waits until still
inline constexpr double endSlideIn = 5;
inline constexpr double endCountLines = 6;
inline constexpr double endAfterLines = 6.5;
inline constexpr double endTotal = 7;
inline constexpr double endAfterTotal = 7.5;
inline constexpr double endFirstStar = 8;
inline constexpr double endAfterFirstStar = 8.5;
inline constexpr double endSecondStar = 9;
inline constexpr double endAfterSecondStar = 9.5;
inline constexpr double endThirdStar = 10;
inline constexpr double endComplete = 11;
inline constexpr double shopSlideIn = -1.5;
inline constexpr double shopOpen = -2;
inline constexpr double shopSlideOut = -2.5;
// Subtracted from an already negative phase by an application suspend.
inline constexpr double suspendOffset = 100;
}  // namespace phase

// The paused copy of a phase (pause button, help picture) and back again: its
// negative. 0 stays 0 (never -0).
double pausedCopy(double gamePhase);

// The HUD's pause button acts only while 0 < phase < 5, no finger is tracked
// and start-up is complete.
bool canPause(double gamePhase, bool touchDown, bool startupComplete);
// The help button acts while phase >= 0 and no tutorial picture is up.
bool canOpenHelp(double gamePhase, bool tutorialUp);

// An application suspend. A running phase (>= 0) is negated; physics is paused
// when it was below 5 and the pause start is recorded. An already negative
// phase (paused, the shop, stopped) gets a further 100 subtracted.
struct SuspendChange {
  double gamePhase = 0;
  bool pausePhysics = false;
  bool recordPauseStart = false;  // set pauseStartTime = now
};
SuspendChange suspendPhase(double gamePhase);

// The application's resume. A phase below -99 gets its 100 back (a paused
// level stays paused, with exactly the phase it had). Any other phase is
// negated back; physics restarts when the result is below 5, and the suspended
// span (now - pauseStartTime) is to be added to pauseTimeThisFlight.
struct ResumeChange {
  double gamePhase = 0;
  bool resumePhysics = false;
  bool addPausedSpan = false;
};
ResumeChange resumePhase(double gamePhase);

// Tests the rest of play makes on the phase.
bool isRunning(double gamePhase);          // > 0: powerup buttons, HUD replay
bool isBeforeEndScreen(double gamePhase);  // < 5
bool runsPerFrameWork(double gamePhase);   // >= 0: updateLists, glide, auras, sky, parallax
bool liftsBalloons(double gamePhase);      // <= 5
bool runsFlightWork(double gamePhase);     // >= 4: map follow, magnet pull, force zones
bool movesAuras(double gamePhase);         // 1, or 3 and above

// Which one step the frame loop dispatches to in this phase.
enum class FrameStep { None, Flight, ShopAnimation, EndScreenAnimation, PanToStart };
FrameStep frameStepFor(double gamePhase);

// startGame acts only in phase 0 or 1.
bool startGameActs(double gamePhase);
// The phase startGame leaves: 1.5 when the level has a tutorial picture that
// is shown now (not skipped, and before the visit's first toss), else 2.
double phaseAfterStartGame(bool hasTutorialPicture, bool skipModal, bool isBeforeFirstToss);

// One frame of a powerup aura that descends onto the creature: nothing when it
// is to be removed now (framesLeft <= 1), else its new framesLeft; it stands
// framesLeft x 10 px above the creature.
std::optional<int> auraStep(int framesLeft);

}  // namespace glorp::level::rules
