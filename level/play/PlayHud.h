#pragma once
// What the HUD's controls do: the pause button and its pause menu (resume,
// level, main-menu and store exits, music and sound toggles), the replay
// button and the help button with its overlay. The show and hide operations
// of the HUD are in LevelCore.h.
//
// The build makes the HUD buttons with onHudButton as their handler:
//   ui::ButtonDef{..., .onEvent = [&scene](const ui::ButtonEvent& e) { onHudButton(scene, e); },
//                 .id = "PauseButton"}
// Pause, replay and help act on "press", the start button on "release".

#include "app/ui/Button.h"

namespace glorp::level {

struct LevelScene;

// The handler of the pause, replay, help and start buttons (by id:
// "PauseButton", "ReplayButton", "HelpButton", "StartButton").
void onHudButton(LevelScene& level, const ui::ButtonEvent& event);

// The pause button: acts only while 0 < phase < 5, no finger is tracked and
// start-up is complete. Negates the phase, pauses physics, hides the HUD and
// makes the pause menu.
void pauseLevel(LevelScene& level);
// The pause menu's resume (acts while the phase is negative).
void resumeLevel(LevelScene& level);
// The replay button (phase above 0, start-up complete): the level again.
void replayLevel(LevelScene& level);
// The help button (phase 0 or more, no picture up): the tutorial picture.
void openHelp(LevelScene& level);
// The help overlay's closing tap (acts while the phase is negative).
void closeHelp(LevelScene& level);
// The pause menu's exits. Each stops play first; the first control of a
// visit that leaves wins.
enum class PauseExit { LevelMenu, MainMenu, StoreMenu };
void leaveFromPauseMenu(LevelScene& level, PauseExit exit);
// The pause menu's toggles (a change within 500 ms of the last does nothing).
void toggleMusic(LevelScene& level);
void toggleSound(LevelScene& level);

}  // namespace glorp::level
