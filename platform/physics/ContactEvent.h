#pragma once
// Contact events of the physics world, delivered during the step.
//
// Event data is transient: a handler may copy the Body handles it needs (and
// keep a display object through its Ref), but must not keep a reference to
// the event or its plain pointers after it returns.
// Handlers may read bodies, mark them (sensor flag, velocities, impulses)
// and queue work; they must not create or destroy bodies or joints, change
// a body's type or activity, or move it: such calls are refused with a log
// line (and assert in debug builds). Contacts that end because a body was
// destroyed, replaced, deactivated or changed type end silently.

#include <functional>
#include <span>

#include "platform/display/Display.h"
#include "platform/physics/Body.h"

class b2Contact;

namespace platform {

enum class ContactPhase {
  Began,         // two shapes started touching (sensors too)
  Ended,         // they stopped touching (sensors too)
  PreCollision,  // a solid contact is about to be resolved; may be disabled
  PostCollision  // a solid contact was resolved; force is set
};

struct ContactEvent {
  ContactPhase phase = ContactPhase::Began;
  // The two bodies and their display objects, in no set order. An object
  // reads null when it was removed during this step. Plain pointers, so that
  // a contact costs no reference counting; valid while the handler runs.
  DisplayObject* objectA = nullptr;
  DisplayObject* objectB = nullptr;
  Body bodyA, bodyB;
  // PostCollision only: the contact force (see contactForce).
  double force = 0;
  // PreCollision only: the contact is not resolved in this step, so the
  // bodies pass through each other. Does nothing in other phases.
  void disable() const;

 private:
  friend class PhysicsWorld;
  b2Contact* contact_ = nullptr;
};

using ContactHandler = std::function<void(const ContactEvent&)>;

// The strength of a resolved contact, as the game's thresholds read it: the
// sum of the contact's normal impulses over the step (N s), divided by the
// step (1/30 s) and by standard gravity (9.8 m/s^2), that is the mean force
// of the step in kilograms-force. A body resting on another presses with its
// own mass in kg (a walking enemy about 0.4); a 20 px ball of density 1
// thrown at 600 px/s hits a wall that does not bounce
// with about 85.
double contactForce(std::span<const float> normalImpulses);

}  // namespace platform
