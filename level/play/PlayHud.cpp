/*
 * Turns taps on the in-game buttons into pauses, exits, replays and setting changes. Pausing and
 * help both negate the game phase, stop physics and note the time; closing either adds the elapsed
 * span to pauseTimeThisFlight and negates the phase back. Exits and replay first claim the leaving
 * mark, then stop play, write the hand-over flags and change scene 100 ms later. The pause menu's
 * widgets are held in level.play, whose emptiness also tells whether the menu is up.
 */
#include "level/play/PlayHud.h"

#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/ui/ImageDef.h"
#include "level/play/LevelPlay.h"
#include "level/play/PlayAbilities.h"
#include "level/play/PlayCommon.h"
#include "level/play/PlayLifecycle.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/FlightTime.h"
#include "level/rules/Phases.h"
#include "level/rules/Scoring.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"

#include <string>

namespace glorp::level {

namespace {

using platform::Value;
using play::buttonLayer;
using play::onRelease;

// A picture on the level's game layer.
std::shared_ptr<platform::ImageObject> picture(LevelScene& level, const ui::ImageDef& def) {
  auto img = ui::topLeftImage(def);
  if (auto* game = level.gameGroup.get()) game->insert(img);
  return img;
}

// A button widget by its top-left corner and size, with an empty label.
std::shared_ptr<ui::Button> button(LevelScene& level, const std::string& file, const char* id, double left,
                                   double top, double w, double h, ui::ButtonHandler handler) {
  ui::ButtonDef def = ui::boxButtonDef(file, left, top, w, h, id, std::move(handler));
  def.text = std::string();
  def.font = "Helvetica";
  def.size = Value(16);
  auto b = ui::Button::create(level.engine, std::move(def));
  if (auto* layer = buttonLayer(level)) layer->insert(b);
  return b;
}

// The menu is forgotten at once (a second tap finds none) and removed 1 ms later.
void closePauseMenu(LevelScene& level) {
  // The closing tap comes from a button inside this menu, so the widgets are moved into the timer
  // and outlive that button's handler.
  auto menu = std::move(level.play.pauseMenu);
  // A moved-from container has no guaranteed content. The clear makes it surely empty, which
  // resumeLevel tests.
  level.play.pauseMenu.clear();
  level.play.musicButton.reset();
  level.play.soundButton.reset();
  level.engine.runtime().addTimer(
      1,
      [menu = std::move(menu)] {
        for (auto& r : menu)
          if (auto* o = r.get()) o->removeSelf();
      },
      1, level.owner);
}

// Flight timers subtract pauseTimeThisFlight. A pause begun at 5000 and ended at 8000 adds 3000,
// so those three seconds do not count as flight.
void addPausedSpan(LevelScene& level) {
  level.pauseTimeThisFlight += play::now(level) - level.pauseStartTime;
  level.pauseStartTime = 0;
}

// For example, "music" with on true gives "buttons/music_on_btn_small.png".
std::string toggleImage(const char* what, bool on) {
  return std::string("buttons/") + what + (on ? "_on_btn_small.png" : "_off_btn_small.png");
}

// The panel covers x 180 to 780 and y 127 to 514. Invisible spacer buttons lie around it, so a tap
// beside the panel resumes play as the large button does. The side strips reach out to the
// screen's real edge: with o.x at -60 each is 240 wide.
void makePauseMenu(LevelScene& level) {
  rules::Vec2 o = play::screenOrigin(level);
  const double sw = level.screenWidth, sh = level.screenHeight;
  auto& menu = level.play.pauseMenu;
  auto resume = onRelease(level, resumeLevel);
  menu.push_back(
      picture(level, {.file = "buttons/screen_overlay.png", .left = o.x, .top = o.y, .width = sw, .height = sh}));
  menu.push_back(
      picture(level, {.file = "buttons/pause_background.png", .left = 180, .top = 127, .width = 600, .height = 387}));
  menu.push_back(button(level, "buttons/spacer.png", "UnpauseButton2", o.x, o.y, 180 - o.x, sh, resume));
  menu.push_back(button(level, "buttons/spacer.png", "UnpauseButton3", 780, o.y, 180 - o.x, sh, resume));
  menu.push_back(button(level, "buttons/spacer.png", "UnpauseButton4", 180, o.y, 500, 127 - o.y, resume));
  menu.push_back(button(level, "buttons/spacer.png", "UnpauseButton5", 180, 514, 500, 128 - o.y, resume));
  menu.push_back(button(level, "buttons/large_next_btn.png", "UnpauseButton", 580, 255, 130, 130, resume));
  menu.push_back(button(level, "buttons/map_btn_small.png", "LevelButton", 510, 375, 91, 91,
                        [&level](const ui::ButtonEvent& e) {
                          if (e.phase == "release" && level.gamePhase < 0)
                            leaveFromPauseMenu(level, PauseExit::LevelMenu);
                        }));
  menu.push_back(button(level, "buttons/home_btn_small.png", "MenuButton", 250, 375, 91, 91,
                        [&level](const ui::ButtonEvent& e) {
                          if (e.phase == "release") leaveFromPauseMenu(level, PauseExit::MainMenu);
                        }));
  menu.push_back(button(level, "buttons/store_btn_small.png", "StoreButton", 380, 375, 91, 91,
                        [&level](const ui::ButtonEvent& e) {
                          if (e.phase == "release") leaveFromPauseMenu(level, PauseExit::StoreMenu);
                        }));
  auto music = button(level, toggleImage("music", level.options.isMusicOn), "MusicButton", 432, 255, 111, 111,
                      onRelease(level, toggleMusic));
  auto sound = button(level, toggleImage("sound", level.options.isSoundOn), "SoundButton", 283, 255, 111, 111,
                      onRelease(level, toggleSound));
  // Kept apart from the menu list so that the toggles can change their pictures without searching
  // it.
  level.play.musicButton = music;
  level.play.soundButton = sound;
  menu.push_back(music);
  menu.push_back(sound);
}

// Sets the resting and the pressed picture alike, so the button shows the same state while a
// finger is on it. Does nothing once the menu is closed.
void setToggleImage(const platform::Ref<ui::Button>& ref, const char* what, bool on) {
  auto* b = ref.get();
  if (!b) return;
  std::string file = toggleImage(what, on);
  b->setDefaultImg({.src = file, .x = 111, .y = 111});
  b->setOverImg({.src = file, .x = 111, .y = 111});
}

// Both toggles share one 500 ms debounce. Answers whether this tap changes.
bool toggleDue(LevelScene& level) { return level.options.lastButtonTouchTime + 500 < play::now(level); }

}  // namespace

// Events without an id are ignored. For the start button every phase other than "press" is passed
// on together with the event, and onStartTouch has to tell them apart.
void onHudButton(LevelScene& level, const ui::ButtonEvent& event) {
  if (!event.id) return;
  const std::string& id = *event.id;
  if (event.phase == "press") {
    if (id == "PauseButton") pauseLevel(level);
    if (id == "ReplayButton") replayLevel(level);
    if (id == "HelpButton") openHelp(level);
  } else if (id == "StartButton") {
    onStartTouch(level, event);
  }
}

void pauseLevel(LevelScene& level) {
  if (!rules::canPause(level.gamePhase, !level.pastTouchIDs.empty(), level.options.startupComplete)) return;
  // The sign is the pause mark and the size keeps the phase: 3 becomes -3, and the same call in
  // resumeLevel turns it back to 3.
  level.gamePhase = rules::pausedCopy(level.gamePhase);
  level.engine.physics().pause();
  hidePowerupsAndStartingButtons(level);
  play::setAlpha(level.startButton, 0);
  level.pauseStartTime = play::now(level);
  makePauseMenu(level);
}

void resumeLevel(LevelScene& level) {
  // The help picture also makes the phase negative, so the menu test is what keeps this from
  // ending a help pause.
  if (!(level.gamePhase < 0) || level.play.pauseMenu.empty()) return;
  closePauseMenu(level);
  // Must come before the start button test below, which reads pauseTimeThisFlight and would
  // otherwise count this pause as flying time.
  addPausedSpan(level);
  level.gamePhase = rules::pausedCopy(level.gamePhase);
  level.engine.physics().start();
  // In flight the start button comes back only if its delay has already run out; otherwise
  // flightStep shows it later. Up to the aiming phase the powerups return as well, and in other
  // phases nothing is shown.
  if (level.gamePhase == rules::phase::flying) {
    if (rules::startButtonDue(static_cast<double>(level.flightStartTime), static_cast<double>(play::now(level)),
                              static_cast<double>(level.pauseTimeThisFlight))) {
      play::setAlpha(level.startButton, 1);
      play::toFront(level.startButton.get());
      showStartingButtons(level);
    }
  } else if (level.gamePhase <= rules::phase::aiming) {
    showPowerupsAndStartingButtons(level);
  }
}

void leaveFromPauseMenu(LevelScene& level, PauseExit exit) {
  // Checked before beginLeaving, because a refused tap must not use up the visit's single leaving
  // mark.
  if (exit == PauseExit::LevelMenu && !(level.gamePhase < 0)) return;
  if (!beginLeaving(level)) return;
  stopPhysicsEngine(level);
  onExit(level);
  // An empty value drops the count that replayLevel builds up, so leaving by the menu ends the run
  // of replays.
  level.services.flags().set("replayCount", Value());
  closePauseMenu(level);
  switch (exit) {
    case PauseExit::LevelMenu: leaveAfter(level, 100, goToLevelMenuOrWorld); break;
    case PauseExit::MainMenu: leaveAfter(level, 100, goToMainMenu); break;
    case PauseExit::StoreMenu: leaveAfter(level, 100, goToStoreMenu); break;
  }
}

// Reloads the level by way of the inter-level scene. The flags are what the next scene has to go
// by, so they are all written before the exit is scheduled.
void replayLevel(LevelScene& level) {
  if (!rules::isRunning(level.gamePhase) || !level.options.startupComplete) return;
  if (!beginLeaving(level)) return;
  stopPhysicsEngine(level);
  level.services.flags().set("incrementLevel", Value());
  level.services.flags().set("skipModal", Value(true));
  level.services.flags().set("skipPan", Value(true));
  onExit(level);
  std::optional<int> count;
  // A flag that is missing or not a number leaves count empty, which is passed on as "no replay
  // yet" rather than as zero.
  if (auto n = platform::asNumber(level.services.flags().get("replayCount"))) count = static_cast<int>(*n);
  level.services.flags().set("replayCount", Value(rules::replayCountAfterReplay(count)));
  leaveAfter(level, 100, goToInterLevel);
}

void openHelp(LevelScene& level) {
  // At phase 0 (between two tosses) the negated phase would stay 0 and the
  // picture's closing tap, which needs a negative phase, could never act:
  // the button waits for the next aim there.
  if (level.gamePhase == rules::phase::built) return;
  if (!rules::canOpenHelp(level.gamePhase, static_cast<bool>(level.tutorialModal))) return;
  // The picture's name is taken with front() below, which needs at least one entry.
  if (level.modalGraphics.empty()) return;
  level.engine.physics().pause();
  level.gamePhase = rules::pausedCopy(level.gamePhase);
  level.pauseStartTime = play::now(level);
  // The width stays 960; a height of 720 gives the 4:3 shape of an iPad and 640 gives 3:2.
  const bool tall = level.engine.system().info().isIPad();
  rules::Vec2 o = play::screenOrigin(level);
  auto img = picture(level, {.file = "levelobjects/" + level.modalGraphics.front() + ".png",
                             .top = o.y,
                             .width = 960,
                             .height = tall ? 720.0 : 640.0});
  level.tutorialModal = img;
  // The button is invisible and covers the whole screen, so a tap anywhere closes the picture.
  level.play.helpCloseButton = button(level, "buttons/spacer.png", "UnpauseButton", o.x, o.y, level.screenWidth,
                                      level.screenHeight, onRelease(level, closeHelp));
}

void closeHelp(LevelScene& level) {
  if (!(level.gamePhase < 0) || !level.play.helpCloseButton) return;
  // The timer needs its own copy of the reference, since the member is reset at once to make a
  // second tap return early.
  platform::Ref<ui::Button> closer = level.play.helpCloseButton;
  level.play.helpCloseButton.reset();
  level.engine.runtime().addTimer(
      1,
      [&level, closer] {
        if (auto* b = closer.get()) b->removeSelf();
        platform::removeAndReset(level.tutorialModal);
        addPausedSpan(level);
        // Until the timer fires the phase stays negative and physics stays paused, so the picture
        // is gone before play moves again.
        level.gamePhase = rules::pausedCopy(level.gamePhase);
        level.engine.physics().start();
      },
      1, level.owner);
}

void toggleMusic(LevelScene& level) {
  // With the last change at 1000, a tap at 1500 is still refused and one at 1501 is accepted. A
  // refused tap sets the picture again from the stored state.
  if (!toggleDue(level)) {
    setToggleImage(level.play.musicButton, "music", level.options.isMusicOn);
    return;
  }
  const bool on = !level.options.isMusicOn;
  if (on) {
    level.services.sounds().playWorldMusic(level.worldNum);
  } else {
    level.services.sounds().switchMusic(std::nullopt);
  }
  level.services.settings().store("isMusicOn", Value(on));
  level.options.isMusicOn = on;
  setToggleImage(level.play.musicButton, "music", on);
  level.services.settings().save();
  // Only an accepted change moves the time, so refused taps do not lengthen the wait.
  level.options.lastButtonTouchTime = play::now(level);
}

// Works as toggleMusic does but starts and stops nothing itself. Because the time is shared, a
// music change at 1000 also holds this button until after 1500.
void toggleSound(LevelScene& level) {
  if (!toggleDue(level)) {
    setToggleImage(level.play.soundButton, "sound", level.options.isSoundOn);
    return;
  }
  const bool on = !level.options.isSoundOn;
  level.services.settings().store("isSoundOn", Value(on));
  level.options.isSoundOn = on;
  setToggleImage(level.play.soundButton, "sound", on);
  level.services.settings().save();
  level.options.lastButtonTouchTime = play::now(level);
}

}  // namespace glorp::level
