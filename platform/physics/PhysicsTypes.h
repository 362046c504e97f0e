#pragma once
// Plain definitions of the physics layer: body types, collision filters,
// shapes, bodies and joints. Units are the game's: positions and lengths in
// pixels (content units), angles in degrees clockwise (y grows downward),
// velocities in px/s and deg/s. Densities are kg per square metre at the
// world's scale (pixels per metre), so mass = density x area in m^2.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/display/Display.h"

namespace platform {

enum class BodyType { Static, Dynamic, Kinematic };

// "static", "dynamic" or "kinematic".
const char* bodyTypeName(BodyType t);
// Reads those three names (exact, lower case); anything else is nothing.
std::optional<BodyType> parseBodyType(std::string_view name);

// How the renderer may draw bodies: "normal" (only the display objects),
// "hybrid" (objects and body outlines), "debug" (outlines only).
enum class DrawMode { Normal, Hybrid, Debug };
const char* drawModeName(DrawMode m);
std::optional<DrawMode> parseDrawMode(std::string_view name);

// Which bodies touch: two shapes collide when each one's category is in the
// other's mask, unless they share a group: a positive group always
// collides, a negative one never does.
struct Filter {
  uint16_t categoryBits = 0x0001;
  uint16_t maskBits = 0xFFFF;
  int16_t groupIndex = 0;
};

enum class ShapeKind { Circle, Rect, Polygon };

// One shape of a body, in the body's own frame (pixels, relative to the
// display object's reference point, before its rotation).
struct ShapeDef {
  ShapeKind kind = ShapeKind::Rect;
  // Circle: radius and centre. Rect: its centre.
  double radius = 0;
  Point center{0, 0};
  // Rect: size and turn (degrees) about its centre.
  double width = 0;
  double height = 0;
  double angle = 0;
  // Polygon: the outline, any winding. Concave outlines are cut into convex
  // pieces; outlines of more than 8 points are split; an outline without area
  // becomes a box at least 1 px thick; a closing point equal to the first is
  // dropped.
  std::vector<Point> points{};

  static ShapeDef circle(double radius, Point center = {0, 0}) {
    return ShapeDef{.kind = ShapeKind::Circle, .radius = radius, .center = center};
  }
  static ShapeDef rect(double width, double height, Point center = {0, 0}, double angle = 0) {
    return ShapeDef{.kind = ShapeKind::Rect, .center = center, .width = width, .height = height, .angle = angle};
  }
  static ShapeDef polygon(std::vector<Point> points) {
    return ShapeDef{.kind = ShapeKind::Polygon, .points = std::move(points)};
  }
};

// A body to make on a display object. Set what differs:
//   BodyDef{.type = BodyType::Static, .shapes = {ShapeDef::circle(16)}, .isSensor = true}
// (designated initialisers go in the order of the members below).
// Out-of-range values are taken in, never passed on: friction, bounce,
// density and damping below 0 count as 0; sizes of 0 become 1 px.
struct BodyDef {
  BodyType type = BodyType::Dynamic;
  // The body's shapes; empty means one rectangle covering the display
  // object's own box.
  std::vector<ShapeDef> shapes{};
  double density = 1.0;   // kg/m^2
  double friction = 0.3;  // 0 and up
  double bounce = 0.2;    // restitution, 0 = none, 1 = elastic
  bool isSensor = false;  // reports contacts but does not collide
  Filter filter{};
  bool isBullet = false;  // continuous collision against dynamic bodies too
  bool isSleepingAllowed = true;
  bool isAwake = true;
  bool isActive = true;
  bool isFixedRotation = false;
  double linearDamping = 0;
  double angularDamping = 0;
  Point linearVelocity{0, 0};  // px/s
  double angularVelocity = 0;  // deg/s
};

enum class JointKind { Weld, Pivot, Distance };

// A joint between two bodies. Anchors are world points in pixels, taken
// where the bodies stand when the joint is made.
struct JointDef {
  JointKind kind = JointKind::Weld;
  // Weld and pivot: the one anchor. Distance: the anchor on the first body.
  Point anchorA{0, 0};
  // Distance: the anchor on the second body; the rod keeps today's length.
  Point anchorB{0, 0};
  // Pivot: limits of the second body's turn relative to the first, degrees.
  bool limitsEnabled = false;
  double lowerAngle = 0;
  double upperAngle = 0;
  // Whether the two joined bodies still collide with each other.
  bool collideConnected = false;
};

}  // namespace platform
