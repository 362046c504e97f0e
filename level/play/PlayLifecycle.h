#pragma once
// The level scene's life around play that play itself runs: application
// suspend and resume, and the leaving mark of the controls that end a visit.
// The scene's handlers, stopping play, onExit, the play handlers'
// registration and the nine once-only exits are LevelPlay.h's and
// LevelSceneHost's.
//
// The exits neither stop play nor set flags: their callers do both first
// and call the exit after a delay (leaveAfter). The first control that asks
// to leave marks the scene as leaving (beginLeaving), so a second control
// pressed before the scene changes cannot rewrite the hand-over flags.

namespace platform {
enum class AppEvent;
}

namespace glorp::level {

struct LevelScene;

// The application-event listener: acts on suspend and resume only. Suspend
// negates a running phase (pausing physics below 5 and noting the pause's
// start) or takes a further 100 off a negative one; resume undoes it and adds
// the suspended span to pauseTimeThisFlight.
void onSystem(LevelScene& level, platform::AppEvent event);

// The leaving mark. beginLeaving answers true for the first control of a
// visit that asks to leave (and marks the scene); false afterwards, or once
// an exit ran or a level error was reported, when the caller must do
// nothing (no flags, no exit).
bool beginLeaving(LevelScene& level);
bool isLeaving(const LevelScene& level);
// Runs an exit after delayMs (100 ms after a control) on a one-shot timer of
// the level's owner.
void leaveAfter(LevelScene& level, int delayMs, void (*exit)(LevelScene&));

// The level-menu exit of the pause menu and the end screen: the community
// menu for world 0, else the level menu until world 1's last level has its
// first star, the world map after.
void goToLevelMenuOrWorld(LevelScene& level);

}  // namespace glorp::level
