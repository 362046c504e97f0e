/*
 * Holds the steps other level code shares: taking things out of play, setting up a toss, and
 * showing or hiding the HUD. Removal marks the record first and then drops its display, so code
 * that still holds the id can tell. startGame puts the view, creatures, texts, trail and magnets
 * in order and sets the phase last, to the tutorial or to aiming. The HUD helpers change alpha
 * alone, so labels and status text survive being hidden, and showPowerups relies on that.
 */
#include "level/record/LevelCore.h"

#include "app/GameServices.h"
#include "app/Settings.h"
#include "app/ui/Button.h"
#include "app/ui/ImageDef.h"
#include "level/build/Sprites.h"
#include "level/play/PlayCommon.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "level/view/Camera.h"
#include "platform/engine/Engine.h"
#include "tilemap/Map.h"
#include "tilemap/Object.h"

#include <cmath>
#include <cstdio>

namespace glorp::level {

using platform::Value;

namespace {

// Limits the dots drawn, not the points recorded.
constexpr int kMaxTrailDots = 50;
constexpr double kTutorialWidth = 960, kTutorialHeight = 640;

// The check for an earlier removal lets safeRemove be called more than once on the same thing.
void removeDisplay(platform::DisplayObject* d) {
  if (d && !d->isRemoved()) d->removeSelf();
}

// Step 5: the dots of the previous flight's trail, fading along it.
void drawPreviousTrail(LevelScene& scene) {
  const auto& coords = scene.lastFlightCoordinates;
  // The list is flat, x then y, so two entries make one point.
  const int points = static_cast<int>(coords.size() / 2);
  platform::Group* world = scene.visual.get();
  if (points > 0 && world) {
    // Points are numbered from 1 and the first gets no dot, hence the + 1: k runs from 2 to at
    // most 51, which is 50 dots. Two points or fewer draw nothing.
    for (int k = 2; k < points && k <= kMaxTrailDots + 1; ++k) {
      auto dot = platform::CircleShape::create(k % 3 == 0 ? 6 : 4);
      // Every third dot has radius 6 and the rest 4; the colour is the level's text colour.
      dot->style.fill = platform::Color::rgb255(scene.textColorR, scene.textColorG, scene.textColorB);
      dot->setPosition(coords[2 * (k - 1)], coords[2 * (k - 1) + 1]);
      // With 20 points the dots go from 0.9 at k = 2 down to 0.05 at k = 19. On a long flight the
      // limit cuts the trail before it has faded: with 200 points the last dot is still at about
      // 0.75. The cast keeps the division from being done in integers, which would give 0.
      dot->setAlpha(1 - static_cast<double>(k) / points);
      world->insert(dot);
      scene.lastFlightDots.push_back(dot);
    }
  }
  // Cleared even when nothing was drawn, so an old flight cannot show up at a later toss.
  scene.lastFlightCoordinates.clear();
}

// Step 7: the coins' magnet circles back to their normal size.
void resetMagnets(LevelScene& scene) {
  // The factor tells whether the circles were widened; at the normal value the bodies are left as
  // they are.
  if (scene.options.magnetBoostFactor == rules::magnetBoostFactorNormal) return;
  scene.options.magnetBoostFactor = rules::magnetBoostFactorNormal;
  for (GameObjectId id : scene.gameObjects) {
    GameObject* collider = scene.objects.live(id);
    if (!collider || !collider->collideObject) continue;
    GameObject* item = scene.objects.get(collider->collideObject);
    // The same choice of coins as in widenCoinMagnets; the two must agree, or some circles would
    // keep the wrong size.
    if (!item || item->score != 100) continue;
    if (auto* d = collider->display.get())
      collider->body =
          scene.physics.addBody(*d, platform::BodyDef{.type = platform::BodyType::Static,
                                                      .shapes = {platform::ShapeDef::circle(scene.magnetRadius)},
                                                      .isSensor = true,
                                                      .filter = {.categoryBits = 1, .maskBits = 1},
                                                      .isSleepingAllowed = false});
  }
}

}  // namespace

void safeRemove(LevelScene& scene, GameObjectId id) {
  GameObject* o = scene.objects.get(id);
  if (!o) return;
  // Set even if the display is already gone, because the lists and handlers go by this flag.
  o->wasRemoved = true;
  removeDisplay(o->display.get());
}

void safeRemove(LevelScene& scene, GameZoneId id) {
  GameZone* z = scene.zones.get(id);
  if (!z) return;
  z->wasRemoved = true;
  removeDisplay(z->display.get());
}

void safeRemove(LevelScene& scene, platform::DisplayObject* object) {
  if (!object) return;
  // A display may belong to an object, a zone or neither. Both lookups are tried before the
  // removal, and without a record the display is simply removed.
  if (GameObject* o = scene.objectFor(object)) o->wasRemoved = true;
  if (GameZone* z = scene.zoneFor(object)) z->wasRemoved = true;
  removeDisplay(object);
}

void startGame(LevelScene& scene) {
  if (!rules::startGameActs(scene.gamePhase)) return;
  // 1. No glide; later pans move twice as fast.
  scene.coordinateTos.scale.reset();
  scene.coordinateTos.panSpeed = rules::panSpeedLater;
  // 2. The view on the first start point.
  if (!scene.playerStartObjects.empty() && scene.map) {
    platform::Point p = scene.playerStartObjects.front()->getPosition();
    // The start point goes through the clamp, so the view may not be placed exactly on it.
    platform::Point c = getClampedSlideToPosition(scene, p.x, p.y);
    scene.map->view().setPosition(c.x, c.y);
  }
  // 3. The creatures on deck.
  if (!scene.glorpList.empty()) scene.glorpName = scene.glorpList.front();
  showOnDeckGlorpies(scene);
  // 4 to 7.
  play::setPreviewState(scene, play::TextMode::Preview);
  drawPreviousTrail(scene);
  scene.flingCoordinates.clear();
  resetMagnets(scene);
  // 8. The tutorial picture before the first toss, else aiming.
  if (scene.modalGraphics.empty()) {
    scene.gamePhase = rules::phase::aiming;
    return;
  }
  if (scene.options.skipModal) {
    // Skipping works once: the flag is used up here, and the picture then counts as already shown.
    scene.options.skipModal = false;
    play::setAlpha(scene.helpButton, 1);
    scene.options.isBeforeFirstToss = false;
    scene.gamePhase = rules::phase::aiming;
  } else if (scene.options.isBeforeFirstToss) {
    if (auto* view = scene.gameGroup.get()) {
      scene.tutorialModal = ui::topLeftImage(*view, {.file = "levelobjects/" + scene.modalGraphics.front() + ".png",
                                                     .width = kTutorialWidth,
                                                     .height = kTutorialHeight,
                                                     .name = "tutorialModal"});
    }
    // Cleared as soon as the picture is due, so later starts of this level take the last branch
    // and go straight to aiming.
    scene.options.isBeforeFirstToss = false;
    scene.gamePhase = rules::phase::tutorial;
  } else {
    play::setAlpha(scene.helpButton, 1);
    scene.gamePhase = rules::phase::aiming;
  }
}

void hidePowerups(LevelScene& scene) {
  // Covers the buttons and the status text alike. The status keeps its words, which showPowerups
  // reads afterwards.
  for (auto& entry : scene.powerupString) play::setAlpha(entry, 0);
}

void showPowerups(LevelScene& scene) {
  if (scene.map && platform::truthy(scene.map->getPropertyValue("hidePowerups"))) return;
  auto* status = dynamic_cast<platform::TextObject*>(scene.powerupString[10].get());
  // A status that still has text means a powerup is armed, so the text returns instead of the bar.
  // It has to be emptied before the bar can come back.
  if (status && !status->text().empty()) {
    status->setAlpha(1);
    return;
  }
  for (size_t i = 0; i < kPowerups.size(); ++i) {
    auto it = scene.powerupsRemaining.find(kPowerups[i]);
    const bool inStock = it != scene.powerupsRemaining.end() && it->second > 0;
    // The pair shares one place: at i = 2 with no stock, entry 4 is hidden and the grey entry 5 is
    // shown. The order of kPowerups must therefore match the bar's layout.
    play::setAlpha(scene.powerupString[2 * i], inStock ? 1 : 0);
    play::setAlpha(scene.powerupString[2 * i + 1], inStock ? 0 : 1);
  }
  if (status) status->setAlpha(0);
}

void hideStartingButtons(LevelScene& scene) {
  play::setAlpha(scene.pauseButton, 0);
  play::setAlpha(scene.replayButton, 0);
  play::setAlpha(scene.helpButton, 0);
  play::setAlpha(scene.scoreText, 0);
  play::setAlpha(scene.bestText, 0);
}

void showStartingButtons(LevelScene& scene) {
  play::setAlpha(scene.pauseButton, 1);
  play::setAlpha(scene.replayButton, 1);
  play::setAlpha(scene.scoreText, 1);
  play::setAlpha(scene.bestText, 1);
  // Help comes back just on levels with a tutorial picture, though hideStartingButtons hides it
  // without asking.
  if (!scene.modalGraphics.empty()) play::setAlpha(scene.helpButton, 1);
}

void hidePowerupsAndStartingButtons(LevelScene& scene) {
  hideStartingButtons(scene);
  hidePowerups(scene);
}

// Undoes hidePowerupsAndStartingButtons by working the state out afresh, so a pack bought in the
// shop turns a grey button into the coloured one.
void showPowerupsAndStartingButtons(LevelScene& scene) {
  showStartingButtons(scene);
  showPowerups(scene);
}



}  // namespace glorp::level
