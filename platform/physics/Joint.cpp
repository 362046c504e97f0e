/*
 * Each call looks the joint up in its world's slot table, so a handle whose joint is gone answers
 * with defaults: Weld as the kind, empty bodies as the ends, no action on removal.
 */
#include "platform/physics/Joint.h"

#include "platform/physics/PhysicsWorld.h"

namespace platform {

bool Joint::valid() const { return world_ && world_->slot(*this); }

JointKind Joint::kind() const {
  auto* s = world_ ? world_->slot(*this) : nullptr;
  return s ? s->def.kind : JointKind::Weld;
}

Body Joint::bodyA() const {
  auto* s = world_ ? world_->slot(*this) : nullptr;
  return s ? s->a : Body{};
}

Body Joint::bodyB() const {
  auto* s = world_ ? world_->slot(*this) : nullptr;
  return s ? s->b : Body{};
}

void Joint::remove() const {
  if (!valid() || world_->refuseLocked("removing a joint", true)) return;
  world_->removeJoint(index_);
}

}  // namespace platform
