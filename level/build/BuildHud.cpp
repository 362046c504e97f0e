// The in-level HUD, made hidden by the build: score and best texts, the two
// boost tap pictures, the powerup bar with its status text, and the pause,
// replay, help and start buttons. Play shows and hides them; what the
// controls do is play's (onHudButton, onStartTouch).

#include "level/build/BuildHud.h"

#include "app/CommaFormat.h"
#include "app/GameServices.h"
#include "app/ui/Button.h"
#include "app/ui/ImageDef.h"
#include "level/build/Sprites.h"
#include "level/play/PlayAbilities.h"
#include "level/play/PlayHud.h"
#include "level/play/Powerups.h"
#include "level/record/LevelScene.h"
#include "platform/engine/Engine.h"

#include <cstdio>
#include <string>

namespace glorp::level {

using platform::Value;

namespace {

// Makes one HUD text in the level's text colour, placed by its top-left corner and not yet in any
// group: the caller names it, inserts it and stores it in the scene. The alpha255 argument is part
// of the colour and separate from the object alpha, which starts at 0, so showing a score text
// later still leaves its colour at 192 of 255.
std::shared_ptr<platform::TextObject> hudText(LevelScene& scene, const std::string& text, double x, double y,
                                              double width, int alpha255) {
  auto t = platform::TextObject::create(text, scene.fontName, 24, width);
  t->color = platform::Color::rgb255(scene.textColorR, scene.textColorG, scene.textColorB, alpha255);
  t->setReferencePoint(platform::RefPoint::TopLeft);
  t->setPosition(x, y);
  t->setAlpha(0);
  return t;
}

// A button widget by its top-left corner and size, hidden.
std::shared_ptr<ui::Button> hudButton(LevelScene& scene, ui::ButtonDef def, double left, double top, double w,
                                      double h) {
  // The definition takes its position as a centre, so the corner is moved by half the size: the
  // pause button, 110 wide with left 0, gets x = 55.
  def.defaultX = w;
  def.defaultY = h;
  def.x = left + w / 2;
  def.y = top + h / 2;
  auto b = ui::Button::create(scene.engine, std::move(def));
  b->setAlpha(0);
  // Buttons go into the scene's view, while the HUD texts and tap pictures go into the game group.
  // Without a view the button is still returned, but nothing here inserts it.
  if (auto* view = scene.sceneView.get()) view->insert(b);
  return b;
}

}  // namespace

void buildHud(LevelScene& scene) {
  // Without a game group nothing is made, and the scene's HUD fields stay as they were.
  platform::Group* game = scene.gameGroup.get();
  if (!game) return;
  const platform::Stage& stage = scene.engine.stage();
  // The offset is added to positions at the top and subtracted from those of the powerup bar, so
  // the two move in opposite directions. With oy = -20 the score sits at -20 and the bar at 585.
  const double oy = stage.screenOriginY();

  // Score and best.
  auto score = hudText(scene, "Score 0", 250, oy, 713, 192);
  score->name = "scoreText";
  game->insert(score);
  scene.scoreText = score;
  // World 2, level 5 gives "world_2_5_score". A stored best is found only under exactly this
  // spelling.
  const std::string bestKey = "world_" + std::to_string(scene.worldNum) + "_" +
                              platform::formatNumber(scene.levelNum) + "_score";
  Value best = scene.services.settings().retrieve(bestKey);
  // A level with no stored best shows a plain "Best 0" and does not reach commaFormat.
  auto bestText = hudText(scene, best.is_null() ? "Best 0" : "Best " + glorp::commaFormat(best), 250, oy + 30, 713, 192);
  bestText->name = "bestText";
  game->insert(bestText);
  scene.bestText = bestText;

  // The boost tap areas (pictures only; touches reach the level's listener).
  // Hidden until the level starts, each named after its picture.
  auto hidden = [](ui::ImageDef def) {
    def.alpha = 0;
    def.name = def.file;
    return def;
  };
  scene.tapUpButton = ui::topLeftImage(
      *game, hidden({.file = "buttons/tap_up_btn.png", .left = 815, .top = 409, .width = 130, .height = 131}));
  scene.tapDownButton = ui::topLeftImage(
      *game, hidden({.file = "buttons/tap_down_btn.png", .left = 835, .top = 540, .width = 102, .height = 104}));

  // The powerup bar: a coloured and a grey button of each powerup, then the
  // status text.
  for (const char* p : kPowerups) scene.powerupActive[p] = 0;
  // One powerup of the bar. Both of its buttons share the left edge x; the entries are 70 apart
  // and the buttons 69 wide, which leaves a gap of one.
  struct Entry {
    const char* powerup;
    const char* id;
    const char* greyId;
    double x;
  };
  const Entry bar[] = {{"magnet", "PowerupMagnetButton", "PowerupMagnetGreyButton", 330},
                       {"smash", "PowerupSmashButton", "PowerupSmashGreyButton", 400},
                       {"bomb", "PowerupBombButton", "PowerupBombGreyButton", 470},
                       {"slice", "PowerupSliceButton", "PowerupSliceGreyButton", 540},
                       {"redo", "PowerupRedoButton", "PowerupRedoGreyButton", 610}};
  // Counts through powerupString: the coloured button takes the even slot and the grey one the odd
  // slot after it, so magnet has 0 and 1 and redo 8 and 9. Reordering the bar or the inner loop
  // changes which button an index means.
  int slot = 0;
  for (const Entry& e : bar) {
    auto count = scene.powerupsRemaining.find(e.powerup);
    // A powerup with no entry is passed as nullopt, which keeps it distinct from a remaining count
    // of 0. Both buttons of the powerup get the same label.
    const std::string label =
        oneDigitDisplay(count == scene.powerupsRemaining.end() ? std::nullopt : std::optional<int>(count->second));
    for (bool grey : {false, true}) {
      // For magnet the two passes name "buttons/powerup_magnet.png" and
      // "buttons/powerup_magnet_grey.png". Both buttons get a handler made for the same powerup
      // and differ only in picture and id.
      ui::ButtonDef def{.defaultSrc = std::string("buttons/powerup_") + e.powerup + (grey ? "_grey" : "") + ".png",
                        .text = label,
                        .font = scene.fontName,
                        .size = Value(18),
                        .offset = Value(7),
                        .xOffset = Value(-20),
                        .emboss = false,
                        .onEvent = powerupButtonHandler(scene, e.powerup),
                        .id = std::string(grey ? e.greyId : e.id)};
      scene.powerupString[slot++] = hudButton(scene, std::move(def), e.x, 565 - oy, 69, 67);
    }
  }
  // The status text starts at the same corner as the magnet button, the bar's left end, and takes
  // slot 10, right after the ten buttons.
  auto status = hudText(scene, "", 330, 565 - oy, 350, 255);
  status->name = "powerupStatus";
  game->insert(status);
  scene.powerupString[10] = status;

  // Pause, replay, help, start.
  LevelScene* s = &scene;
  // A button that shows only its picture: the label is empty.
  auto plain = [&](const char* file, const char* id, ui::ButtonHandler handler) {
    return ui::ButtonDef{.defaultSrc = file,
                         .text = std::string(),
                         .font = "Helvetica",
                         .size = Value(16),
                         .emboss = false,
                         .onEvent = std::move(handler),
                         .id = std::string(id)};
  };
  // Both handlers keep a raw pointer to the scene, so the scene has to outlive the buttons that
  // hold them.
  auto hud = [s](const ui::ButtonEvent& e) { onHudButton(*s, e); };
  auto start = [s](const ui::ButtonEvent& e) { onStartTouch(*s, e); };
  scene.pauseButton = hudButton(scene, plain("buttons/pause_btn.png", "PauseButton", hud), 0, oy, 110, 112);
  scene.replayButton = hudButton(scene, plain("buttons/replay_btn.png", "ReplayButton", hud), 125, oy, 110, 112);
  scene.helpButton = hudButton(scene, plain("buttons/help_btn.png", "HelpButton", hud), 0, oy + 125, 90, 92);
  // The top is a fixed 576 here, without oy; with the height of 64 the button ends at 640.
  scene.startButton = hudButton(scene, plain("buttons/start_btn.png", "StartButton", start), 0, 576, 83, 64);
}

}  // namespace glorp::level
