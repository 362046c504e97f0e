#pragma once
// The contact triggers of a running level (onCollision, PlaySteps.h): pick-ups,
// end zones, poison, enemies and spears, Buttons and what they act on, force
// zones, magnet circles, landing sounds, and the AI zones' commands
// (doAICommands, LevelCore.h). The helpers below are shared with the
// collision rules (CollisionRules.cpp).
//
// Everything here may run inside the physics step: it marks bodies (sensor
// flag, velocities, impulses), makes bodiless display objects and queues
// work; it never creates or destroys a body.

#include <string>

#include "level/record/LevelScene.h"

namespace glorp::level {

// Adds points earned at map position (x, y): the score and its HUD text grow,
// and a "+points" text fades out there (0.01 a frame). Nothing once the
// object layer is gone.
void makeScorePopup(LevelScene& level, int points, double x, double y);

// The break points of a broken object: shown at the object and added to
// breakScore.
void addBreakPoints(LevelScene& level, const GameObject& object);

// The crack sound of a broken or damaged object (rate-limited to one in
// 300 ms): its breakSound, else crack_1 to crack_4 at random.
void playCrackSound(LevelScene& level, const GameObject& object, bool breaksOrCrossesHalf);
// The explosion sound (one in 300 ms): the object's breakSound, else "explode".
void playExplodeSound(LevelScene& level, const GameObject* object);

// A Button pressed (by the creature or any other body): its sound, its
// pressed image, every zone and object of its name acted on once, and the
// tiles under removing ButtonZones destroyed 1 ms later.
void pressButton(LevelScene& level, GameObject& button);

}  // namespace glorp::level
