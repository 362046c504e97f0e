#pragma once
// Operations of the level scene record that the build and play share:
// removal, readying a toss (startGame) and the HUD's show and hide
// operations.

#include "level/record/LevelScene.h"
#include "platform/display/Display.h"

namespace glorp::level {

// --- Removal. Marks the record `wasRemoved`, then takes its display (and
// with it its body) out of the tree when it is still there. Safe to call
// twice and on empty handles.
void safeRemove(LevelScene& scene, GameObjectId id);
void safeRemove(LevelScene& scene, GameZoneId id);
// A display object that may stand for a game object or zone: marks that
// record too.
void safeRemove(LevelScene& scene, platform::DisplayObject* object);

// --- Readying a toss. Acts only in phase 0 or 1: the view on the first start
// point, the creatures on deck, the preview state, the previous trail, the
// magnet reset, then the tutorial picture (phase 1.5) or aiming (phase 2).
void startGame(LevelScene& scene);

// --- The HUD (alpha 1 shows, alpha 0 hides; a hidden control takes no touch).
void hidePowerups(LevelScene& scene);
void showPowerups(LevelScene& scene);
void hideStartingButtons(LevelScene& scene);
void showStartingButtons(LevelScene& scene);
void hidePowerupsAndStartingButtons(LevelScene& scene);
void showPowerupsAndStartingButtons(LevelScene& scene);

}  // namespace glorp::level
