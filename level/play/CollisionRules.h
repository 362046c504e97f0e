#pragma once
// The level's collision rules in play: what a contact breaks, pops, cuts,
// bursts or kills, the points for broken objects and the impact sounds. The
// handlers onPreCollision and onPostCollision read
// both bodies' game objects, ask the pure rules (rules/Breaking.h) and then
// only mark and queue: a body acted on becomes a sensor (the mark that every
// handler reads as "already dealt with", from the same physics step on) and
// joins one of the record's work queues, which the frame loop empties on the
// next frame. The score pop-up, the break points and the rate-limited crack
// and explosion sounds are shared with the contact triggers (PlayContacts.h).

#include "level/record/LevelScene.h"
#include "level/rules/Breaking.h"
#include "platform/display/Display.h"
#include "platform/physics/ContactEvent.h"

namespace glorp::level {

// The pre- and post-collision handlers, registered at the end of the build
// and removed by stopPhysicsEngine. Called during the physics step: mark and
// queue only.
void onPreCollision(LevelScene& level, const platform::ContactEvent& event);
void onPostCollision(LevelScene& level, const platform::ContactEvent& event);

// The level's state the rules read: the creature, the armed powerups, the
// launch time and the clock.
rules::CollisionContext collisionContextOf(const LevelScene& level);

}  // namespace glorp::level
