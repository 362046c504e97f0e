#pragma once
// A handle to a physics body: an index and a generation in its world. It reads
// as empty (valid() false) once the body has been destroyed; every call on an
// empty handle does nothing and reads zero. A handle must not be used after
// its world has been destroyed. Copy it freely; like a pointer, a const
// handle still acts on its body.

#include <cstdint>

#include "platform/display/Display.h"
#include "platform/physics/PhysicsTypes.h"

class b2Body;

namespace platform {

class PhysicsWorld;

class Body {
 public:
  Body() = default;

  bool valid() const;
  explicit operator bool() const { return valid(); }
  bool operator==(const Body& o) const { return world_ == o.world_ && index_ == o.index_ && gen_ == o.gen_; }

  // The display object that carries the body (empty once it was removed).
  Ref<DisplayObject> object() const;

  BodyType type() const;
  // Refused while the world is stepping.
  void setType(BodyType t) const;

  // World position of the body's origin (the display object's reference
  // point), px, and its turn, degrees clockwise.
  Point position() const;
  double rotation() const;

  // px/s. Setting it wakes the body; static bodies ignore it.
  Point linearVelocity() const;
  void setLinearVelocity(Point v) const;
  // deg/s, clockwise positive.
  double angularVelocity() const;
  void setAngularVelocity(double degPerSecond) const;

  // A force in newtons at a world point (px), or at the centre of mass. It
  // acts for the next step only; apply it every frame to keep it up.
  void applyForce(Point force, Point at) const;
  void applyForceToCenter(Point force) const;
  // An impulse in N s at a world point (px), or at the centre of mass: it
  // changes the velocity at once by impulse / mass.
  void applyLinearImpulse(Point impulse, Point at) const;
  void applyLinearImpulseToCenter(Point impulse) const;
  // An angular impulse in kg m^2/s (clockwise positive).
  void applyAngularImpulse(double impulse) const;

  // kg: density x area in m^2 at the world's scale (0 for static bodies).
  double mass() const;

  // Applies to every shape of the body; may be set at any time, in contact
  // handlers too (takes effect from the next contact update).
  bool isSensor() const;
  void setSensor(bool on) const;
  bool isBullet() const;
  void setBullet(bool on) const;
  bool isSleepingAllowed() const;
  void setSleepingAllowed(bool on) const;
  bool isAwake() const;
  void setAwake(bool on) const;
  // An inactive body takes no part in the simulation. Refused while stepping.
  bool isActive() const;
  void setActive(bool on) const;
  // Refused while stepping.
  bool isFixedRotation() const;
  void setFixedRotation(bool on) const;
  // 1/s; below 0 counts as 0.
  double linearDamping() const;
  void setLinearDamping(double d) const;
  double angularDamping() const;
  void setAngularDamping(double d) const;

  // A number the game keeps on the body for its own use (what the body stands
  // for, say), 0 until set. A new body starts at 0; may be set at any time.
  uint64_t tag() const;
  void setTag(uint64_t tag) const;

  // Destroys the body (and its joints); the display object stays. Refused
  // while stepping.
  void destroy() const;

 private:
  friend class PhysicsWorld;
  Body(PhysicsWorld* w, uint32_t index, uint32_t gen) : world_(w), index_(index), gen_(gen) {}
  b2Body* raw() const;
  PhysicsWorld* world_ = nullptr;
  uint32_t index_ = 0;
  uint32_t gen_ = 0;
};

}  // namespace platform
