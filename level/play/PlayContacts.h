#pragma once
// The contact triggers of a running level (onCollision): pick-ups, end zones,
// poison, enemies and spears, Buttons and what they act on, force zones,
// magnet circles, landing sounds, and the AI zones' commands (doAICommands).
// The helpers below are shared with the collision rules (CollisionRules.cpp).
//
// Everything here may run inside the physics step: it marks bodies (sensor
// flag, velocities, impulses), makes bodiless display objects and queues
// work; it never creates or destroys a body.

#include <optional>
#include <string>

#include "level/record/LevelScene.h"
#include "platform/physics/ContactEvent.h"

namespace glorp::level {

// The contact handler, registered at the end of the build and removed by
// stopPhysicsEngine. Called during the physics step: marks and queues only.
// collideAllMagnetizedObjects calls it outside the step with a Began event
// whose objectA/bodyA are the creature and objectB/bodyB the item.
void onCollision(LevelScene& level, const platform::ContactEvent& event);

// --- AI commands: what an AI zone tells an AI object (each absent unless
// given). The build gives every AI object {walkSpeed 0}.
struct AICommands {
  std::optional<double> walkSpeed{};
  std::optional<double> upSpeed{};
  std::optional<double> downSpeed{};
  std::optional<double> jumpForce{};
  bool doReverse = false;
};
void doAICommands(LevelScene& level, const AICommands& commands, GameObject& aiObject);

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

}  // namespace glorp::level
