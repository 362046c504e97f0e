#pragma once
// A handle to a joint: reads as empty (valid() false) once the joint was
// removed, or once a body it held was destroyed and took it along. Calls on
// an empty handle do nothing. Must not be used after its world is destroyed.

#include <cstdint>

#include "platform/physics/Body.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {

class PhysicsWorld;

class Joint {
 public:
  Joint() = default;

  bool valid() const;
  explicit operator bool() const { return valid(); }
  bool operator==(const Joint& o) const { return world_ == o.world_ && index_ == o.index_ && gen_ == o.gen_; }

  JointKind kind() const;
  Body bodyA() const;
  Body bodyB() const;

  // Removes the joint; the bodies stay. Refused while the world is stepping.
  void remove() const;

 private:
  friend class PhysicsWorld;
  Joint(PhysicsWorld* w, uint32_t index, uint32_t gen) : world_(w), index_(index), gen_(gen) {}
  PhysicsWorld* world_ = nullptr;
  uint32_t index_ = 0;
  uint32_t gen_ = 0;
};

}  // namespace platform
