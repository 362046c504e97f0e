#pragma once
// The physics world: bodies on display objects, joints, and contact events.
//
// Coordinates are the display objects' own (x, y and rotation in their
// parent), so the bodies of one world belong in one group. A body's display
// object follows it after every step; when the game sets the object's x, y
// or rotation, the body is moved there. Removing the object destroys its
// body. Units: see PhysicsTypes.h; forces in newtons, impulses in N s,
// gravity in m/s^2, the scale in pixels per metre.
//
// One step is 1/30 s and step() takes exactly one. Everything runs on the
// main thread; contact events come during step() (see ContactEvent.h).
// Debug builds assert on calls made from inside the step that create or
// destroy bodies; release builds refuse them with a log line.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/display/Display.h"
#include "platform/physics/Body.h"
#include "platform/physics/ContactEvent.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsTypes.h"

class b2World;
class b2Body;
class b2Joint;
class b2Contact;

namespace platform {

class PhysicsWorld {
 public:
  static constexpr double kStepSeconds = 1.0 / 30.0;
  static constexpr double kDefaultScale = 30;
  static constexpr double kDefaultGravity = 9.8;
  static constexpr int kDefaultPositionIterations = 8;
  static constexpr int kDefaultVelocityIterations = 3;
  static constexpr int kMaxIterations = 100;

  PhysicsWorld();
  ~PhysicsWorld();
  // Display objects hold pointers into the world: it neither copies nor moves.
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- Running. A new world is stopped: bodies may be made, step() does
  // nothing until start(). pause() stops the steps until start() again.
  void start();
  void pause();
  bool isRunning() const { return started_ && !paused_; }
  // One 1/30 s step while running (refused from inside a step), with contact
  // events; then bodies queued for destruction are destroyed and display
  // objects follow their bodies. Answers whether it stepped.
  bool step();
  // True inside step() (contact handlers run then).
  bool isLocked() const { return stepping_; }
  // The steps taken so far: handlers may keep what holds for a whole step
  // under this number.
  uint64_t stepCount() const { return stepCount_; }

  // --- Settings.
  // m/s^2, y downward; (0, 9.8) by default. Non-finite values are refused.
  Point gravity() const { return gravity_; }
  void setGravity(Point g);
  // Pixels per metre, 30 by default. Bodies and joints that exist keep their
  // size and place in pixels (their metres change). Refused outside
  // 0.01..100000 or while stepping.
  double scale() const { return scale_; }
  bool setScale(double pixelsPerMetre);
  DrawMode drawMode() const { return drawMode_; }
  void setDrawMode(DrawMode m) { drawMode_ = m; }
  // Solver iterations per step, kept within 1..kMaxIterations.
  int positionIterations() const { return positionIterations_; }
  int velocityIterations() const { return velocityIterations_; }
  void setPositionIterations(int n);
  void setVelocityIterations(int n);
  // Continuous collision (no tunnelling through static bodies); on by default.
  bool continuous() const { return continuous_; }
  void setContinuous(bool on);

  // --- Bodies.
  // Makes a body on a display object at its x, y and rotation, replacing any
  // body it had (the old body and its joints are destroyed, silently). Empty
  // when refused: inside the step, a removed object, a position or value that
  // is not finite or beyond 1e9, or no usable shape; each refusal logs one line.
  Body addBody(DisplayObject& object, const BodyDef& def);
  // The body of a display object in this world, or empty.
  Body bodyOf(const DisplayObject& object) const;
  // Visits every live body (not those queued for destruction), oldest first.
  void forEachBody(const std::function<void(Body)>& fn);
  int bodyCount() const;
  // The shapes of the bodies that move, each convex piece of a shape counted.
  size_t dynamicShapeCount() const;
  // Shapes whose boxes overlap (each convex piece of a shape counts as a
  // shape): the pairs the next step's collision search meets when every body
  // is new, and the most partners one shape has. The pairs are counted up to
  // pairLimit + 1 (the partners then only so far), so the count's work grows
  // with pairLimit, not with the square of the shapes.
  struct Overlaps {
    size_t pairs = 0;
    size_t mostOfOneShape = 0;
  };
  Overlaps overlaps(size_t pairLimit) const;

  // --- Joints. Empty when refused: inside the step, an empty or foreign
  // body, both bodies the same, or a non-finite anchor.
  Joint addJoint(Body a, Body b, const JointDef& def);
  int jointCount() const;

  // --- Contact handlers (one of each; an empty function removes it). A
  // handler replaced from inside the step lives on until the step ends.
  // Began and Ended, sensors included.
  void setCollisionHandler(ContactHandler h) { replaceHandler(onCollision_, std::move(h)); }
  void setPreCollisionHandler(ContactHandler h) { replaceHandler(onPreCollision_, std::move(h)); }
  void setPostCollisionHandler(ContactHandler h) { replaceHandler(onPostCollision_, std::move(h)); }
  void clearContactHandlers();

  // The Box2D world underneath, for benchmarks that set bare Box2D beside
  // this layer; the game goes through the calls above only.
  b2World& native() { return *world_; }

 private:
  friend class Body;
  friend class Joint;
  class Link;
  class Bridge;

  struct BodySlot {
    b2Body* body = nullptr;
    uint32_t gen = 1;
    DisplayObject* object = nullptr;  // valid while the body lives and the object is not removed
    std::weak_ptr<DisplayObject> objectRef;
    Link* link = nullptr;
    BodyDef def;  // shapes resolved to pixels, for a change of scale
    bool doomed = false;  // queued for destruction after the step
    bool sensorPending = false;  // def.isSensor waits for the step's end
    uint64_t tag = 0;  // the game's own number (Body::tag)
  };
  struct JointSlot {
    b2Joint* joint = nullptr;
    uint32_t gen = 1;
    JointDef def;
    Body a, b;
    // Where the joint holds each body, in the body's frame (px); the second
    // body's turn relative to the first when made (radians); the rod length (px).
    Point localA, localB;
    double referenceAngle = 0;
    double length = 0;
  };

  BodySlot* slot(const Body& b);
  const BodySlot* slot(const Body& b) const;
  JointSlot* slot(const Joint& j);
  const JointSlot* slot(const Joint& j) const;
  bool refuseLocked(const char* what, bool structural) const;
  static void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  static void setContact(ContactEvent& e, b2Contact* c) { e.contact_ = c; }
  void deliver(const ContactHandler& h, ContactPhase phase, b2Contact* c, double force);
  void replaceHandler(ContactHandler& slot, ContactHandler h);
  void fillParty(b2Body* b, Body& body, DisplayObject*& object) const;

  struct Pieces {
    std::vector<std::pair<Point, double>> circles;  // centre, radius (px)
    std::vector<std::vector<Point>> polygons;       // convex, 3 to 8 points (px)
  };
  Pieces resolveShapes(const BodyDef& def) const;
  static bool inertiaSafe(const Pieces& pieces);
  void makeFixtures(b2Body* body, const BodyDef& def, const Pieces& pieces);
  void destroyBody(uint32_t index);
  void objectRemoved(uint32_t index, uint32_t gen);
  void objectMoved(uint32_t index, uint32_t gen, DisplayObject& obj);
  b2Joint* makeJoint(JointSlot& s);
  void jointGone(b2Joint* j);
  void removeJoint(uint32_t index);
  void flushDoomed();
  void flushSensors();
  bool becameSensorInStep(b2Body* b) const;
  std::vector<uint32_t> pendingSensors_;
  void followBodies();
  void makeNativeWorld();
  // A world left with no body nor joint starts over when the next body comes.
  void renewIfEmpty();
  bool nativeUsed_ = false;

  std::unique_ptr<b2World> world_;
  std::unique_ptr<Bridge> bridge_;
  std::vector<BodySlot> bodies_;
  std::vector<uint32_t> freeBodies_;
  std::vector<JointSlot> joints_;
  std::vector<uint32_t> freeJoints_;
  std::vector<uint32_t> doomed_;
  ContactHandler onCollision_, onPreCollision_, onPostCollision_;
  std::vector<ContactHandler> retiredHandlers_;  // replaced during the step
  uint64_t stepCount_ = 0;

  bool started_ = false;
  bool paused_ = false;
  bool stepping_ = false;
  Point gravity_{0, kDefaultGravity};
  double scale_ = kDefaultScale;
  DrawMode drawMode_ = DrawMode::Normal;
  int positionIterations_ = kDefaultPositionIterations;
  int velocityIterations_ = kDefaultVelocityIterations;
  bool continuous_ = true;
};

}  // namespace platform
