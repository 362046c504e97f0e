/*
 * Turns each call on a handle into a call on the engine's body. raw() looks the body up in the
 * world's slot table every time, so a stale handle stops there, before the engine is reached.
 * Numbers are then checked against the module's range, pixels become metres through the world's
 * scale and degrees become radians; readings take the way back. Type, activity and fixed-rotation
 * changes and destruction are refused through refuseLocked during a step, while a sensor change is
 * queued on the world and applied when the step ends.
 */
#include "platform/physics/Body.h"

#include <box2d/box2d.h>

#include <cmath>
#include <numbers>

#include "platform/physics/Checks.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

bool finite(double v) { return checks::usable(v); }
bool finite(Point p) { return checks::usable(p); }

}  // namespace

// The slot lookup fails for another generation and for a body doomed in this step, so a handle
// reads as empty from the moment its object is removed, though the engine body lives until the
// step ends.
b2Body* Body::raw() const {
  if (!world_) return nullptr;
  auto* s = world_->slot(*this);
  return s ? s->body : nullptr;
}

bool Body::valid() const { return raw() != nullptr; }

Ref<DisplayObject> Body::object() const {
  if (!world_) return {};
  auto* s = world_->slot(*this);
  return s ? Ref<DisplayObject>(s->objectRef.lock()) : Ref<DisplayObject>();
}

BodyType Body::type() const {
  b2Body* b = raw();
  // An empty handle reads like a static body here; valid() tells them apart.
  if (!b) return BodyType::Static;
  switch (b->GetType()) {
    case b2_staticBody: return BodyType::Static;
    case b2_kinematicBody: return BodyType::Kinematic;
    case b2_dynamicBody: break;
  }
  return BodyType::Dynamic;
}

void Body::setType(BodyType t) const {
  b2Body* b = raw();
  if (!b || world_->refuseLocked("setType", false)) return;
  // Contacts dropped by this change end without an event, since EndContact delivers during a step
  // alone.
  b->SetType(t == BodyType::Static ? b2_staticBody : t == BodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody);
}

Point Body::position() const {
  b2Body* b = raw();
  if (!b) return {};
  // Metres to pixels: at a scale of 30, an engine x of 2 reads 60.
  return {b->GetPosition().x * world_->scale(), b->GetPosition().y * world_->scale()};
}

double Body::rotation() const {
  b2Body* b = raw();
  // The engine does not wrap the angle: a body that turned twice reads 720.
  return b ? b->GetAngle() * kRadToDeg : 0;
}

Point Body::linearVelocity() const {
  b2Body* b = raw();
  if (!b) return {};
  return {b->GetLinearVelocity().x * world_->scale(), b->GetLinearVelocity().y * world_->scale()};
}

void Body::setLinearVelocity(Point v) const {
  b2Body* b = raw();
  if (!b) return;
  if (!finite(v)) {
    PhysicsWorld::log("linear velocity (%g, %g) refused: not finite or out of range", v.x, v.y);
    return;
  }
  double s = world_->scale();
  b->SetLinearVelocity(b2Vec2(static_cast<float>(v.x / s), static_cast<float>(v.y / s)));
}

double Body::angularVelocity() const {
  b2Body* b = raw();
  return b ? b->GetAngularVelocity() * kRadToDeg : 0;
}

void Body::setAngularVelocity(double w) const {
  b2Body* b = raw();
  if (!b) return;
  if (!finite(w)) {
    PhysicsWorld::log("angular velocity %g refused: not finite or out of range", w);
    return;
  }
  b->SetAngularVelocity(static_cast<float>(w * kDegToRad));
}

void Body::applyForce(Point f, Point at) const {
  b2Body* b = raw();
  if (!b) return;
  if (!finite(f) || !finite(at)) {
    PhysicsWorld::log("force (%g, %g) refused: not finite or out of range", f.x, f.y);
    return;
  }
  double s = world_->scale();
  // The force is already in newtons and goes through unscaled, while the point is divided by the
  // scale. The last argument wakes a sleeping body, which would otherwise ignore the force.
  b->ApplyForce(b2Vec2(static_cast<float>(f.x), static_cast<float>(f.y)),
                b2Vec2(static_cast<float>(at.x / s), static_cast<float>(at.y / s)), true);
}

void Body::applyForceToCenter(Point f) const {
  b2Body* b = raw();
  if (!b) return;
  if (!finite(f)) {
    PhysicsWorld::log("force (%g, %g) refused: not finite or out of range", f.x, f.y);
    return;
  }
  b->ApplyForceToCenter(b2Vec2(static_cast<float>(f.x), static_cast<float>(f.y)), true);
}

void Body::applyLinearImpulse(Point i, Point at) const {
  b2Body* b = raw();
  if (!b) return;
  if (!finite(i) || !finite(at)) {
    PhysicsWorld::log("impulse (%g, %g) refused: not finite or out of range", i.x, i.y);
    return;
  }
  double s = world_->scale();
  b->ApplyLinearImpulse(b2Vec2(static_cast<float>(i.x), static_cast<float>(i.y)),
                        b2Vec2(static_cast<float>(at.x / s), static_cast<float>(at.y / s)), true);
}

void Body::applyLinearImpulseToCenter(Point i) const {
  b2Body* b = raw();
  if (!b) return;
  if (!finite(i)) {
    PhysicsWorld::log("impulse (%g, %g) refused: not finite or out of range", i.x, i.y);
    return;
  }
  b->ApplyLinearImpulseToCenter(b2Vec2(static_cast<float>(i.x), static_cast<float>(i.y)), true);
}

void Body::applyAngularImpulse(double i) const {
  b2Body* b = raw();
  if (!b) return;
  if (!finite(i)) {
    PhysicsWorld::log("angular impulse %g refused: not finite or out of range", i);
    return;
  }
  b->ApplyAngularImpulse(static_cast<float>(i), true);
}

double Body::mass() const {
  b2Body* b = raw();
  return b && b->GetType() != b2_staticBody ? b->GetMass() : 0;
}

uint64_t Body::tag() const {
  // The tag lives in the world's slot, not in the engine. destroyBody and addBody reset it, so a
  // reused slot does not hand an old tag to a new body.
  auto* s = world_ ? world_->slot(*this) : nullptr;
  return s ? s->tag : 0;
}

void Body::setTag(uint64_t tag) const {
  if (auto* s = world_ ? world_->slot(*this) : nullptr) s->tag = tag;
}

bool Body::isSensor() const {
  b2Body* b = raw();
  // raw() already proved that the slot exists, so the second lookup needs no null check. The
  // definition is read rather than the fixtures, because those lag behind during a step.
  return b && world_->slot(*this)->def.isSensor;
}

void Body::setSensor(bool on) const {
  b2Body* b = raw();
  if (!b) return;
  auto* s = world_->slot(*this);
  // Kept in the definition too, because setScale makes the fixtures again from it.
  s->def.isSensor = on;
  if (world_->isLocked()) {
    // Changing a fixture's sensor flag inside the step can leave the time of
    // impact solver with a contact of no points (an engine assertion). The
    // flag reads back at once, contacts of a body that became a sensor are
    // disabled for the rest of the step, and the fixtures change after it.
    if (!s->sensorPending) world_->pendingSensors_.push_back(index_);
    // The mark keeps the index in the queue once: on, then off in one step leaves one entry, and
    // flushSensors applies the last value, off.
    s->sensorPending = true;
    return;
  }
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(on);
}

bool Body::isBullet() const {
  b2Body* b = raw();
  return b && b->IsBullet();
}

void Body::setBullet(bool on) const {
  if (b2Body* b = raw()) b->SetBullet(on);
}

bool Body::isSleepingAllowed() const {
  b2Body* b = raw();
  return b && b->IsSleepingAllowed();
}

void Body::setSleepingAllowed(bool on) const {
  if (b2Body* b = raw()) b->SetSleepingAllowed(on);
}

bool Body::isAwake() const {
  b2Body* b = raw();
  return b && b->IsAwake();
}

void Body::setAwake(bool on) const {
  // Putting a body to sleep also zeroes its velocities and pending forces in the engine.
  if (b2Body* b = raw()) b->SetAwake(on);
}

bool Body::isActive() const {
  b2Body* b = raw();
  return b && b->IsEnabled();
}

void Body::setActive(bool on) const {
  b2Body* b = raw();
  if (!b || world_->refuseLocked("setActive", false)) return;
  b->SetEnabled(on);
}

bool Body::isFixedRotation() const {
  b2Body* b = raw();
  return b && b->IsFixedRotation();
}

void Body::setFixedRotation(bool on) const {
  b2Body* b = raw();
  if (!b || world_->refuseLocked("setFixedRotation", false)) return;
  b->SetFixedRotation(on);
}

double Body::linearDamping() const {
  b2Body* b = raw();
  return b ? b->GetLinearDamping() : 0;
}

void Body::setLinearDamping(double d) const {
  b2Body* b = raw();
  if (!b) return;
  if (!finite(d)) {
    PhysicsWorld::log("linear damping %g refused: not finite or out of range", d);
    return;
  }
  // A value of -2 becomes 0; a negative damping would speed the body up.
  b->SetLinearDamping(static_cast<float>(d > 0 ? d : 0));
}

double Body::angularDamping() const {
  b2Body* b = raw();
  return b ? b->GetAngularDamping() : 0;
}

void Body::setAngularDamping(double d) const {
  b2Body* b = raw();
  if (!b) return;
  if (!finite(d)) {
    PhysicsWorld::log("angular damping %g refused: not finite or out of range", d);
    return;
  }
  b->SetAngularDamping(static_cast<float>(d > 0 ? d : 0));
}

void Body::destroy() const {
  // The empty check comes first, so a call on an empty handle inside a step neither logs nor
  // asserts. destroyBody raises the generation, which empties the copies of this handle as well.
  if (!raw() || world_->refuseLocked("destroying a body", true)) return;
  world_->destroyBody(index_);
}

}  // namespace platform
