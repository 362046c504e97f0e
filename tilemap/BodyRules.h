#pragma once
// How an element's decoded values (an object's or a tile's) become a physics
// body: the collision filter record, the body definition and the body flags.
// Pure readings, shared by object and tile bodies.

#include "tilemap/Element.h"

#include "platform/physics/Body.h"
#include "platform/physics/PhysicsTypes.h"

#include <optional>

namespace tilemap {

// The element's `filter` record when it has any of the properties
// categoryBits, maskBits and groupIndex: those three values, a missing one
// left out. Nothing otherwise.
std::optional<Value> filterRecord(const Element& element);
// A collision filter from such a record. Each member present as a whole
// number from -32768 to 65535 is taken as 16 bits (so a mask of -1 is every
// category); any other or missing member keeps the platform's default.
platform::Filter filterFrom(const Value& record);

// A body flag as the element gives it: the lenient boolean reading, then a
// boolean is itself, nothing stays nothing and any other value counts as
// true (present and not false).
std::optional<bool> flagValue(const Value& v);

// The definition the element asks for, always dynamic: its density, friction
// and bounce (numbers; else the platform's defaults); a circle of `radius`,
// else the outline of `shape` (a list of x, y numbers relative to the
// carrier's position), else the carrier's own box; its `filter` record; and
// `isSensor` read as a flag.
platform::BodyDef bodyDefOf(const Element& element);

// The body flags, set in this order from the element's fields: isAwake,
// isBodyActive (always ends true), isBullet, isSleepingAllowed,
// isFixedRotation, angularVelocity (deg/s), linearDamping, angularDamping,
// bodyType ("static", "dynamic" or "kinematic") and isSensor. An absent value
// leaves the platform's value as it is: a body is awake and may sleep unless
// the element says otherwise.
void applyBodyFlags(const platform::Body& body, const Element& element);

// Properties the property copy onto a carrier passes over (they are body
// parameters, not fields).
bool isBodyParameter(std::string_view name);

}  // namespace tilemap
