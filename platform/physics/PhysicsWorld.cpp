/*
 * Runs the physics engine behind tables of body and joint slots, which handles reach by index and
 * generation. addBody makes the engine body and hangs a Link on the display object; the Link
 * reports moves and removal back to the world. step() advances the engine while Bridge turns its
 * callbacks into contact events, then applies queued sensor changes, destroys bodies whose objects
 * went away, and moves the display objects. stepping_ guards that span: structural changes are
 * refused or put off until it ends. Pixels and degrees become metres and radians at the engine's
 * border.
 */
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

#include "platform/physics/Checks.h"
#include "platform/physics/Outline.h"
#include "platform/system/Log.h"

namespace platform {
namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

// Finite and within the range the engine's single precision copes with.
bool finite(double v) { return checks::usable(v); }
bool finite(Point p) { return checks::usable(p); }

b2BodyType toB2(BodyType t) {
  switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: break;
  }
  return b2_dynamicBody;
}

// NaN fails the comparison as well and gives 0.
double nonNegative(double v) { return v > 0 ? v : 0; }

// Every number of a definition must be finite before any of it reaches the engine.
bool definitionFinite(const BodyDef& d) {
  if (!finite(d.density) || !finite(d.friction) || !finite(d.bounce) || !finite(d.linearDamping) ||
      !finite(d.angularDamping) || !finite(d.linearVelocity) || !finite(d.angularVelocity))
    return false;
  for (const ShapeDef& s : d.shapes) {
    if (!finite(s.radius) || !finite(s.center) || !finite(s.width) || !finite(s.height) || !finite(s.angle)) return false;
    for (Point p : s.points)
      if (!finite(p)) return false;
  }
  return true;
}

// The corners of a (possibly turned) rectangle.
outline::Polygon rectOutline(const ShapeDef& s) {
  // A negative size gives the same rectangle as its positive twin.
  double hw = std::fabs(s.width) / 2, hh = std::fabs(s.height) / 2;
  double c = std::cos(s.angle * kDegToRad), n = std::sin(s.angle * kDegToRad);
  outline::Polygon out;
  // The order gives a positive winding: 4 by 2 at the origin yields (-2,-1), (2,-1), (2,1),
  // (-2,1). With a turn of 90 degrees the first corner lands on (1,-2), clockwise on screen
  // because y grows downward.
  for (auto [lx, ly] : {std::pair{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}})
    out.push_back({s.center.x + c * lx - n * ly, s.center.y + n * lx + c * ly});
  return out;
}

}  // namespace

// ---- The attachment that ties a display object to its body.

class PhysicsWorld::Link : public Attachment {
 public:
  // The display object owns the Link; the slot keeps a plain pointer to it. Whichever side goes
  // first must therefore cut the tie by setting world_ to null.
  Link(PhysicsWorld* w, uint32_t index, uint32_t gen) : world_(w), index_(index), gen_(gen) {}
  // Replacing the attachment or freeing the object also ends the body, unless the tie was cut
  // before.
  ~Link() override {
    if (world_) world_->objectRemoved(index_, gen_);
  }
  void objectMoved(DisplayObject& o) override {
    if (world_) world_->objectMoved(index_, gen_, o);
  }
  void objectRemoved(DisplayObject&) override {
    if (PhysicsWorld* w = world_) {
      // Cleared before the call, so that the destructor does not report the same removal again.
      world_ = nullptr;
      w->objectRemoved(index_, gen_);
    }
  }
  PhysicsWorld* world_;
  uint32_t index_, gen_;
};

// ---- The engine's callbacks, turned into our events.

class PhysicsWorld::Bridge : public b2ContactListener, public b2DestructionListener {
 public:
  explicit Bridge(PhysicsWorld& w) : w_(w) {}
  void BeginContact(b2Contact* c) override { w_.deliver(w_.onCollision_, ContactPhase::Began, c, 0); }
  void EndContact(b2Contact* c) override {
    // Outside the step, contacts end only because we destroyed, replaced,
    // deactivated or retyped a body: those end silently.
    if (w_.stepping_) w_.deliver(w_.onCollision_, ContactPhase::Ended, c, 0);
  }
  void PreSolve(b2Contact* c, const b2Manifold*) override {
    // A body made a sensor earlier in this step acts as one already.
    if (w_.becameSensorInStep(c->GetFixtureA()->GetBody()) || w_.becameSensorInStep(c->GetFixtureB()->GetBody())) {
      // This lasts for the current step, as the engine enables the contact again at its next
      // update. No PreCollision event goes out for it.
      c->SetEnabled(false);
      return;
    }
    w_.deliver(w_.onPreCollision_, ContactPhase::PreCollision, c, 0);
  }
  void PostSolve(b2Contact* c, const b2ContactImpulse* imp) override {
    // Leaves before the impulses are summed when nobody listens.
    if (!w_.onPostCollision_) return;
    int n = std::clamp(imp->count, 0, static_cast<int>(b2_maxManifoldPoints));
    w_.deliver(w_.onPostCollision_, ContactPhase::PostCollision, c,
               contactForce(std::span<const float>(imp->normalImpulses, static_cast<size_t>(n))));
  }
  // The engine calls this for joints that fall with a destroyed body, not for DestroyJoint.
  // removeJoint therefore calls jointGone itself.
  void SayGoodbye(b2Joint* j) override { w_.jointGone(j); }
  void SayGoodbye(b2Fixture*) override {}

 private:
  PhysicsWorld& w_;
};

double contactForce(std::span<const float> normalImpulses) {
  constexpr double kStandardGravity = 9.8;
  double sum = 0;
  for (float i : normalImpulses) sum += i;
  // Impulses of 0.1 and 0.2 N s over a step of 1/30 s are a mean of 9 N, which reads about 0.92.
  // No impulses read 0.
  return sum / PhysicsWorld::kStepSeconds / kStandardGravity;
}

void ContactEvent::disable() const {
  if (phase == ContactPhase::PreCollision && contact_) contact_->SetEnabled(false);
}

// ---- The world.

PhysicsWorld::PhysicsWorld() : bridge_(std::make_unique<Bridge>(*this)) { makeNativeWorld(); }

void PhysicsWorld::makeNativeWorld() {
  // The old world is freed by the assignment below; without listeners it cannot call back into the
  // slots.
  if (world_) {
    world_->SetContactListener(nullptr);
    world_->SetDestructionListener(nullptr);
  }
  world_ = std::make_unique<b2World>(b2Vec2(static_cast<float>(gravity_.x), static_cast<float>(gravity_.y)));
  world_->SetContactListener(bridge_.get());
  world_->SetDestructionListener(bridge_.get());
  world_->SetAllowSleeping(true);
  // Gravity and the continuous flag are put in from the members, so a renewed world behaves as the
  // old one was set.
  world_->SetContinuousPhysics(continuous_);
  nativeUsed_ = false;
}

void PhysicsWorld::renewIfEmpty() {
  // The flag saves a rebuild when nothing was added since the last one. A single remaining body or
  // joint rules renewal out, because its engine pointer would dangle.
  if (!nativeUsed_ || world_->GetBodyCount() > 0 || world_->GetJointCount() > 0) return;
  // The engine's broad phase and allocators remember the bodies that were:
  // a fresh one steps a new set of bodies exactly as a new game would, and
  // the free slots are handed out from the first again.
  makeNativeWorld();
  // Sorted from high to low because slots are taken from the back: 2, 0, 1 becomes 2, 1, 0, and
  // index 0 goes out next.
  std::sort(freeBodies_.rbegin(), freeBodies_.rend());
  std::sort(freeJoints_.rbegin(), freeJoints_.rend());
}

PhysicsWorld::~PhysicsWorld() {
  // Display objects may outlive the world: cut their links first.
  for (BodySlot& s : bodies_) {
    // A Link left with its pointer would call into freed memory when its object moves or goes.
    if (s.link) s.link->world_ = nullptr;
    s.link = nullptr;
  }
  world_->SetContactListener(nullptr);
  world_->SetDestructionListener(nullptr);
  world_.reset();
}

void PhysicsWorld::log(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list again;
  // The measuring pass uses up the first argument list, so the writing pass needs its own copy.
  va_copy(again, ap);
  const int size = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  // A formatting error gives a negative size and an empty text.
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, fmt, again);
  va_end(again);
  platform::log("physics", text);
}

bool PhysicsWorld::refuseLocked(const char* what, bool structural) const {
  if (!stepping_) return false;
  // Logged in every build; the assertion below adds a stop in debug builds for structural calls.
  // True tells the caller to return without acting.
  log("%s refused: the world is stepping (contact handlers may only mark and queue)", what);
  // Making or destroying bodies inside the step is a programming error.
  assert(!structural && "bodies and joints must not be made or destroyed during the physics step");
  (void)structural;
  return true;
}

void PhysicsWorld::start() {
  // Starting also ends a pause.
  started_ = true;
  paused_ = false;
}

void PhysicsWorld::pause() { paused_ = true; }

bool PhysicsWorld::step() {
  // A contact handler that calls step() is turned away here, so steps do not nest.
  if (!isRunning() || refuseLocked("step", false)) return false;
  stepping_ = true;
  ++stepCount_;
  world_->Step(static_cast<float>(kStepSeconds), velocityIterations_, positionIterations_);
  // Cleared before the flushes: destroying doomed bodies then ends their contacts silently, and
  // the calls below count as outside the step.
  stepping_ = false;
  // No handler is running any more, so the replaced ones can be freed.
  retiredHandlers_.clear();
  flushSensors();
  flushDoomed();
  // Comes last, so the objects take the final poses and the doomed bodies are already gone.
  followBodies();
  return true;
}

void PhysicsWorld::setGravity(Point g) {
  if (!finite(g)) {
    log("gravity (%g, %g) refused: not a finite value", g.x, g.y);
    return;
  }
  // Remembered for the next makeNativeWorld. Gravity is not divided by the scale: it goes to the
  // engine in the engine's own units.
  gravity_ = g;
  world_->SetGravity(b2Vec2(static_cast<float>(g.x), static_cast<float>(g.y)));
}

// Zero and negative counts become 1.
void PhysicsWorld::setPositionIterations(int n) { positionIterations_ = std::clamp(n, 1, kMaxIterations); }
void PhysicsWorld::setVelocityIterations(int n) { velocityIterations_ = std::clamp(n, 1, kMaxIterations); }

void PhysicsWorld::setContinuous(bool on) {
  continuous_ = on;
  world_->SetContinuousPhysics(on);
}

void PhysicsWorld::clearContactHandlers() {
  // Goes through replaceHandler, so a running handler may clear itself.
  replaceHandler(onCollision_, nullptr);
  replaceHandler(onPreCollision_, nullptr);
  replaceHandler(onPostCollision_, nullptr);
}

void PhysicsWorld::replaceHandler(ContactHandler& slot, ContactHandler h) {
  // The handler being replaced may be the one running: it stays alive until
  // the step ends.
  if (stepping_ && slot) retiredHandlers_.push_back(std::move(slot));
  slot = std::move(h);
}

bool PhysicsWorld::setScale(double pixelsPerMetre) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(pixelsPerMetre >= checks::kMinScale && pixelsPerMetre <= checks::kMaxScale)) {
    log("scale %g refused: pixels per metre must lie within %g..%g", pixelsPerMetre, checks::kMinScale,
        checks::kMaxScale);
    return false;
  }
  if (refuseLocked("setScale", false)) return false;
  double old = scale_;
  if (pixelsPerMetre == old) return true;
  scale_ = pixelsPerMetre;
  // Bodies keep their pixels: place, speed and shapes are made again in the
  // new metres; joints are made again from their anchors in pixels.
  for (JointSlot& j : joints_) {
    // The engine joints go but their slots, anchors and generations stay, so the game's Joint
    // handles remain good after the rebuild.
    if (!j.joint) continue;
    world_->DestroyJoint(j.joint);
    j.joint = nullptr;
  }
  // From 30 to 60 pixels per metre k is 0.5: a body at 2 m moves to 1 m, which is 60 px both
  // times. Angle and spin hold no length and stay as they are.
  float k = static_cast<float>(old / scale_);
  for (BodySlot& s : bodies_) {
    if (!s.body) continue;
    b2Body* b = s.body;
    b2Vec2 v = b->GetLinearVelocity();
    b->SetTransform(k * b->GetPosition(), b->GetAngle());
    b->SetLinearVelocity(k * v);
    while (b2Fixture* f = b->GetFixtureList()) b->DestroyFixture(f);
    // Resolved again from the pixel definition, because the engine's tolerances in pixels change
    // with the scale.
    Pieces pieces = resolveShapes(s.def);
    if (inertiaSafe(pieces)) {
      makeFixtures(b, s.def, pieces);
    } else {
      // The body stays in the world without fixtures: it still moves but touches nothing.
      log("body of '%s' lost its shapes at scale %g: too small for their distance from its origin",
          s.object ? s.object->name.c_str() : "", scale_);
    }
  }
  for (JointSlot& j : joints_) {
    // Unused joint slots hold empty bodies, so the check passes over them.
    if (j.a.valid() && j.b.valid()) j.joint = makeJoint(j);
  }
  return true;
}

// ---- Bodies.

PhysicsWorld::BodySlot* PhysicsWorld::slot(const Body& b) {
  // The world is compared first, as an index means nothing in another world's table.
  if (b.world_ != this || b.index_ >= bodies_.size()) return nullptr;
  BodySlot& s = bodies_[b.index_];
  // The generation catches reuse: a handle made at generation 0 finds 1 after its body was
  // destroyed, and reads as empty even when a new body fills the slot. A doomed body counts as
  // gone although the engine still holds it.
  return s.body && s.gen == b.gen_ && !s.doomed ? &s : nullptr;
}

const PhysicsWorld::BodySlot* PhysicsWorld::slot(const Body& b) const {
  return const_cast<PhysicsWorld*>(this)->slot(b);
}

// The shapes of a definition as the engine will get them: circles and convex
// pieces, in pixels, inside the engine's tolerances at the current scale.
PhysicsWorld::Pieces PhysicsWorld::resolveShapes(const BodyDef& def) const {
  outline::Limits limits;
  // The engine's tolerance is a length in metres, so these limits grow with the scale. With a slop
  // of 0.005 m and a scale of 100 they are 0.75 px, 2 px and 0.1 px^2; at small scales the fixed
  // pixel minimums win.
  limits.minSeparation = std::max(0.01, 1.5 * b2_linearSlop * scale_);
  limits.minThickness = std::max(1.0, 4 * b2_linearSlop * scale_);
  limits.minArea = std::max(0.01, 1e-5 * scale_ * scale_);
  Pieces out;
  for (const ShapeDef& s : def.shapes) {
    if (s.kind == ShapeKind::Circle) {
      // A radius of 0 becomes half the minimum thickness, and a negative one counts by its size.
      out.circles.push_back({s.center, std::max(std::fabs(s.radius), limits.minThickness / 2)});
      continue;
    }
    // Rectangles take the same path as polygons, so one without width is thickened instead of
    // reaching the engine flat.
    for (auto& piece : outline::convexPieces(s.kind == ShapeKind::Rect ? rectOutline(s) : s.points, limits)) {
      if (piece.size() >= 3 && piece.size() <= b2_maxPolygonVertices) out.polygons.push_back(std::move(piece));
    }
  }
  return out;
}

// The engine centres a body's inertia by subtraction in single precision and
// asserts the result is positive: shapes tiny beside their distance from the
// body's origin lose it all. Checked here in double precision.
bool PhysicsWorld::inertiaSafe(const Pieces& pieces) {
  double area = 0, cx = 0, cy = 0, inertia = 0;  // inertia about the origin, unit density
  for (auto& [c, r] : pieces.circles) {
    double a = std::numbers::pi * r * r;
    area += a, cx += a * c.x, cy += a * c.y;
    // A disc's own r^2 / 2 plus its squared distance from the origin (parallel axes).
    inertia += a * (0.5 * r * r + c.x * c.x + c.y * c.y);
  }
  for (const auto& p : pieces.polygons) {
    for (size_t i = 0; i < p.size(); ++i) {
      Point e1 = p[i], e2 = p[(i + 1) % p.size()];
      // Each edge forms a triangle with the origin, and d is twice its signed area. The parts
      // outside the polygon cancel, so the sums hold wherever the origin lies.
      double d = e1.x * e2.y - e1.y * e2.x;
      area += d / 2;
      cx += d * (e1.x + e2.x) / 6, cy += d * (e1.y + e2.y) / 6;
      inertia += d / 12 * (e1.x * e1.x + e1.x * e2.x + e2.x * e2.x + e1.y * e1.y + e1.y * e2.y + e2.y * e2.y);
    }
  }
  if (area <= 0 || inertia <= 0) return false;
  cx /= area, cy /= area;
  double centred = inertia - area * (cx * cx + cy * cy);
  // Density cancels in this ratio. A circle of radius 1 at 100 px keeps 0.5 of 10000.5, about
  // 0.00005, and fails; at 50 px it keeps about 0.0002 and passes.
  return centred > 1e-4 * inertia;
}

void PhysicsWorld::makeFixtures(b2Body* body, const BodyDef& def, const Pieces& pieces) {
  b2FixtureDef fd;
  // One density serves all shapes, so where shapes of a body overlap the mass counts twice.
  fd.density = static_cast<float>(nonNegative(def.density));
  fd.friction = static_cast<float>(nonNegative(def.friction));
  fd.restitution = static_cast<float>(nonNegative(def.bounce));
  fd.isSensor = def.isSensor;
  fd.filter.categoryBits = def.filter.categoryBits;
  fd.filter.maskBits = def.filter.maskBits;
  fd.filter.groupIndex = def.filter.groupIndex;
  auto m = [this](Point p) { return b2Vec2(static_cast<float>(p.x / scale_), static_cast<float>(p.y / scale_)); };
  for (auto& [c, r] : pieces.circles) {
    b2CircleShape circle;
    circle.m_p = m(c);
    circle.m_radius = static_cast<float>(r / scale_);
    // CreateFixture copies the shape, so a local variable is enough.
    fd.shape = &circle;
    body->CreateFixture(&fd);
  }
  for (const auto& piece : pieces.polygons) {
    // The array cannot overflow, because resolveShapes lets through no piece with more points than
    // this.
    b2Vec2 v[b2_maxPolygonVertices];
    int n = 0;
    for (Point p : piece) v[n++] = m(p);
    b2PolygonShape poly;
    poly.Set(v, n);
    fd.shape = &poly;
    body->CreateFixture(&fd);
  }
}

Body PhysicsWorld::addBody(DisplayObject& object, const BodyDef& given) {
  const char* name = object.name.c_str();
  if (refuseLocked("addBody", true)) return {};
  if (object.isRemoved()) {
    log("body for '%s' refused: the object was removed", name);
    return {};
  }
  if (!finite(object.x()) || !finite(object.y()) || !finite(object.rotation())) {
    log("body for '%s' refused: position (%g, %g) rotation %g is not finite or out of range", name, object.x(), object.y(),
        object.rotation());
    return {};
  }
  if (!definitionFinite(given)) {
    log("body for '%s' refused: its definition holds a value that is not finite or out of range", name);
    return {};
  }
  // Copied because missing shapes are filled in below, and the slot keeps the result for setScale
  // and the sensor flag.
  BodyDef def = given;
  if (def.shapes.empty()) {
    // One rectangle over the object's own box, in the body's frame.
    Bounds b = object.localBounds();
    Point a = object.anchor();
    // A box of 0..40 by 0..20 with its anchor at (20,20) gets its centre at (0,-10).
    def.shapes.push_back(
        ShapeDef::rect(b.width(), b.height(), {(b.xMin + b.xMax) / 2 - a.x, (b.yMin + b.yMax) / 2 - a.y}));
  }
  for (ShapeDef& s : def.shapes) {
    if (s.kind == ShapeKind::Polygon && s.points.empty()) {
      log("body for '%s' refused: a polygon shape without points", name);
      return {};
    }
  }
  if (def.friction < 0 || def.bounce < 0 || def.density < 0 || def.linearDamping < 0 || def.angularDamping < 0)
    log("body for '%s': negative density, friction, bounce or damping taken as 0", name);
  // The refusals all come before a slot or engine body is taken, so a refused call leaves the
  // world as it was.
  Pieces pieces = resolveShapes(def);
  if (pieces.circles.empty() && pieces.polygons.empty()) {
    log("body for '%s' refused: no usable shape", name);
    return {};
  }
  if (!inertiaSafe(pieces)) {
    log("body for '%s' refused: its shapes are too small for their distance from its origin", name);
    return {};
  }

  b2BodyDef bd;
  bd.type = toB2(def.type);
  bd.position.Set(static_cast<float>(object.x() / scale_), static_cast<float>(object.y() / scale_));
  bd.angle = static_cast<float>(object.rotation() * kDegToRad);
  bd.linearVelocity.Set(static_cast<float>(def.linearVelocity.x / scale_),
                        static_cast<float>(def.linearVelocity.y / scale_));
  bd.angularVelocity = static_cast<float>(def.angularVelocity * kDegToRad);
  bd.linearDamping = static_cast<float>(nonNegative(def.linearDamping));
  bd.angularDamping = static_cast<float>(nonNegative(def.angularDamping));
  bd.allowSleep = def.isSleepingAllowed;
  bd.awake = def.isAwake;
  bd.fixedRotation = def.isFixedRotation;
  bd.bullet = def.isBullet;
  bd.enabled = def.isActive;

  // Must run before an index is taken, since it may replace the engine world and reorder the free
  // slots.
  renewIfEmpty();
  nativeUsed_ = true;
  uint32_t index;
  if (!freeBodies_.empty()) {
    index = freeBodies_.back();
    freeBodies_.pop_back();
  } else {
    index = static_cast<uint32_t>(bodies_.size());
    bodies_.emplace_back();
  }
  // Stored as index + 1 so that 0 can mean no slot; the readers subtract 1 again.
  bd.userData.pointer = index + 1;
  b2Body* body = world_->CreateBody(&bd);
  makeFixtures(body, def, pieces);

  BodySlot& s = bodies_[index];
  s.body = body;
  s.doomed = false;
  s.def = std::move(def);
  s.object = &object;
  s.objectRef = object.weak_from_this();
  s.tag = 0;
  // The Link carries the slot's current generation, so reports from a Link of an earlier body in
  // this slot are ignored.
  auto link = std::make_unique<Link>(this, index, s.gen);
  s.link = link.get();
  // If the object already had a body, both exist for a moment in different slots. The old Link's
  // destructor then names the old index and leaves this one alone.
  Body handle(this, index, s.gen);
  // Replaces (and so destroys) a body the object had.
  object.setAttachment(std::move(link));
  return handle;
}

Body PhysicsWorld::bodyOf(const DisplayObject& object) const {
  // The attachment may be absent or of another kind; both give null here.
  auto* link = dynamic_cast<const Link*>(object.attachment());
  if (!link || link->world_ != this) return {};
  Body b(const_cast<PhysicsWorld*>(this), link->index_, link->gen_);
  return slot(b) ? b : Body{};
}

void PhysicsWorld::forEachBody(const std::function<void(Body)>& fn) {
  // The size is read again each round and no reference is held across fn, so fn may create or
  // destroy bodies. One added in a later slot is visited too.
  for (uint32_t i = 0; i < bodies_.size(); ++i) {
    const BodySlot& s = bodies_[i];
    if (s.body && !s.doomed) fn(Body(this, i, s.gen));
  }
}

// The engine's own count, so bodies doomed during a step are included until it ends.
int PhysicsWorld::bodyCount() const { return world_->GetBodyCount(); }

// Counts engine shapes, not definitions: an outline cut into three pieces adds three.
size_t PhysicsWorld::dynamicShapeCount() const {
  size_t n = 0;
  for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody)
      for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        n += static_cast<size_t>(f->GetShape()->GetChildCount());
  return n;
}

PhysicsWorld::Overlaps PhysicsWorld::overlaps(size_t pairLimit) const {
  const b2BroadPhase& broadPhase = world_->GetContactManager().m_broadPhase;
  // Each shape's box as the collision search widens it, against the boxes it
  // keeps. A pair is met from both of its shapes and counts from one.
  struct Counter {
    const b2BroadPhase& broadPhase;
    size_t limit;
    const b2Fixture* fixture = nullptr;
    int32 child = 0;
    size_t met = 0;  // by this shape, itself included
    Overlaps found;
    bool QueryCallback(int32 proxyId) {
      const auto* other = static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(proxyId));
      ++met;
      // std::less orders pointers to unrelated objects reliably. The child index breaks the tie
      // inside one fixture, and a shape met by its own query adds no pair.
      if (std::less<>{}(fixture, other->fixture) || (fixture == other->fixture && child < other->childIndex))
        ++found.pairs;
      // False stops the query as soon as the limit is passed.
      return found.pairs <= limit;
    }
  } counter{broadPhase, pairLimit, nullptr, 0, 0, {}};
  const b2Vec2 widen(b2_aabbExtension, b2_aabbExtension);
  for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
        counter.fixture = f;
        counter.child = i;
        counter.met = 0;
        b2AABB box = f->GetAABB(i);
        box.lowerBound -= widen;
        box.upperBound += widen;
        broadPhase.Query(&counter, box);
        // Takes off the shape itself; the test keeps the unsigned value from wrapping below 0.
        counter.found.mostOfOneShape = std::max(counter.found.mostOfOneShape, counter.met > 0 ? counter.met - 1 : 0);
        // Stopped early, pairs is pairLimit + 1 and mostOfOneShape covers just the shapes looked
        // at so far.
        if (counter.found.pairs > pairLimit) return counter.found;
      }
    }
  }
  return counter.found;
}

int PhysicsWorld::jointCount() const { return world_->GetJointCount(); }

// Callers must make sure that no step is running, since the engine cannot destroy bodies inside
// one.
void PhysicsWorld::destroyBody(uint32_t index) {
  BodySlot& s = bodies_[index];
  if (!s.body) return;
  // The Link stays on the display object but does nothing from here on.
  if (s.link) s.link->world_ = nullptr;
  s.link = nullptr;
  b2Body* body = s.body;
  // The slot is emptied before the engine is called, so callbacks during the destruction find no
  // live body in it.
  s.body = nullptr;
  s.object = nullptr;
  s.objectRef.reset();
  s.tag = 0;
  s.doomed = false;
  // Empties the handles still held by the game before the slot can be used again.
  ++s.gen;
  world_->DestroyBody(body);  // its joints say goodbye on the way
  // Freed last, once the engine has let go of the body.
  freeBodies_.push_back(index);
}

void PhysicsWorld::objectRemoved(uint32_t index, uint32_t gen) {
  if (index >= bodies_.size()) return;
  BodySlot& s = bodies_[index];
  // A Link of an earlier body in this slot has an older generation and must not touch the present
  // one.
  if (!s.body || s.gen != gen) return;
  if (s.link) s.link->world_ = nullptr;
  s.link = nullptr;
  s.object = nullptr;
  if (!stepping_) {
    destroyBody(index);
  } else if (!s.doomed) {
    // The engine body has to last until the step ends. Meanwhile slot() hides it, and events about
    // it carry a null object.
    s.doomed = true;
    doomed_.push_back(index);
  }
}

void PhysicsWorld::objectMoved(uint32_t index, uint32_t gen, DisplayObject& o) {
  if (index >= bodies_.size()) return;
  BodySlot& s = bodies_[index];
  if (!s.body || s.gen != gen || s.doomed) return;
  // Logged without an assertion, as the object itself has already moved; followBodies later puts a
  // moving body's object back on its body.
  if (refuseLocked("moving a body", false)) return;
  if (!finite(o.x()) || !finite(o.y()) || !finite(o.rotation())) {
    log("moving the body of '%s' refused: (%g, %g) rotation %g is not finite", o.name.c_str(), o.x(), o.y(),
        o.rotation());
    return;
  }
  // Places the body at once and leaves its velocity as it was.
  s.body->SetTransform(b2Vec2(static_cast<float>(o.x() / scale_), static_cast<float>(o.y() / scale_)),
                       static_cast<float>(o.rotation() * kDegToRad));
  // A sleeping body would otherwise hang at its new place without falling.
  if (s.body->GetType() != b2_staticBody) s.body->SetAwake(true);
}

bool PhysicsWorld::becameSensorInStep(b2Body* b) const {
  uintptr_t p = b ? b->GetUserData().pointer : 0;
  if (p == 0 || p > bodies_.size()) return false;
  const BodySlot& s = bodies_[p - 1];
  // True from setSensor(true) inside a step until flushSensors; switching it off again in the same
  // step makes it false.
  return s.sensorPending && s.def.isSensor;
}

void PhysicsWorld::flushSensors() {
  std::vector<uint32_t> list;
  // The list is taken out first, so the member is empty for the next step.
  list.swap(pendingSensors_);
  for (uint32_t i : list) {
    BodySlot& s = bodies_[i];
    if (!s.sensorPending) continue;
    s.sensorPending = false;
    if (!s.body) continue;
    for (b2Fixture* f = s.body->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(s.def.isSensor);
  }
}

void PhysicsWorld::flushDoomed() {
  std::vector<uint32_t> list;
  list.swap(doomed_);
  for (uint32_t i : list) {
    if (bodies_[i].doomed) destroyBody(i);
  }
}

void PhysicsWorld::followBodies() {
  for (BodySlot& s : bodies_) {
    // Static bodies are not moved by the engine, so their objects keep the pose the game gave
    // them.
    if (!s.body || !s.object || s.body->GetType() == b2_staticBody) continue;
    const b2Vec2& p = s.body->GetPosition();
    s.object->setPoseFromBody(p.x * scale_, p.y * scale_, s.body->GetAngle() * kRadToDeg);
  }
}

void PhysicsWorld::fillParty(b2Body* b, Body& body, DisplayObject*& object) const {
  uintptr_t p = b ? b->GetUserData().pointer : 0;
  // Leaves the body empty and the object null when the engine body carries no slot number.
  if (p == 0 || p > bodies_.size()) return;
  uint32_t index = static_cast<uint32_t>(p - 1);
  const BodySlot& s = bodies_[index];
  // A doomed body still gets its handle, which reads as empty, so a handler can compare it with
  // one it kept.
  body = Body(const_cast<PhysicsWorld*>(this), index, s.gen);
  if (s.body && !s.doomed) object = s.object;
}

void PhysicsWorld::deliver(const ContactHandler& h, ContactPhase phase, b2Contact* c, double force) {
  if (!h) return;
  ContactEvent e;
  e.phase = phase;
  fillParty(c->GetFixtureA()->GetBody(), e.bodyA, e.objectA);
  fillParty(c->GetFixtureB()->GetBody(), e.bodyB, e.objectB);
  e.force = force;
  setContact(e, c);
  // A handler that replaces the handlers leaves this one alive until the
  // step ends (replaceHandler), so it is called in place.
  try {
    // An exception must not cross the engine's step: step() would be left before it clears
    // stepping_, and later changes would be refused.
    h(e);
  } catch (...) {
    log("a contact handler threw; the exception was dropped");
  }
}

// ---- Joints.

PhysicsWorld::JointSlot* PhysicsWorld::slot(const Joint& j) {
  if (j.world_ != this || j.index_ >= joints_.size()) return nullptr;
  JointSlot& s = joints_[j.index_];
  // The generation works as for bodies. A removed joint has a null pointer here and an increased
  // generation.
  return s.joint && s.gen == j.gen_ ? &s : nullptr;
}

const PhysicsWorld::JointSlot* PhysicsWorld::slot(const Joint& j) const {
  return const_cast<PhysicsWorld*>(this)->slot(j);
}

Joint PhysicsWorld::addJoint(Body a, Body b, const JointDef& def) {
  if (refuseLocked("addJoint", true)) return {};
  BodySlot* sa = slot(a);
  BodySlot* sb = slot(b);
  if (!sa || !sb) {
    log("joint refused: a body is missing or belongs to another world");
    return {};
  }
  if (sa == sb) {
    log("joint refused: both ends are the same body");
    return {};
  }
  if (!finite(def.anchorA) || !finite(def.anchorB) || !finite(def.lowerAngle) || !finite(def.upperAngle)) {
    log("joint refused: an anchor or limit is not finite or out of range");
    return {};
  }
  JointSlot js;
  js.def = def;
  js.a = a;
  js.b = b;
  auto local = [this](b2Body* body, Point world) {
    // The anchor goes from world pixels to the body's own frame and back to pixels. Kept that way,
    // it outlasts movement and a change of scale.
    b2Vec2 l = body->GetLocalPoint(b2Vec2(static_cast<float>(world.x / scale_), static_cast<float>(world.y / scale_)));
    return Point{l.x * scale_, l.y * scale_};
  };
  js.localA = local(sa->body, def.anchorA);
  // Weld and pivot have one shared anchor, so both ends start from anchorA.
  js.localB = local(sb->body, def.kind == JointKind::Distance ? def.anchorB : def.anchorA);
  // In radians. The turn between the bodies at this moment becomes the rest position, from which
  // pivot limits are measured.
  js.referenceAngle = sb->body->GetAngle() - sa->body->GetAngle();
  // In pixels: anchors (0,0) and (30,40) give a rod of 50. Weld and pivot do not use it.
  js.length = std::hypot(def.anchorB.x - def.anchorA.x, def.anchorB.y - def.anchorA.y);

  uint32_t index;
  if (!freeJoints_.empty()) {
    index = freeJoints_.back();
    freeJoints_.pop_back();
  } else {
    index = static_cast<uint32_t>(joints_.size());
    joints_.emplace_back();
  }
  uint32_t gen = joints_[index].gen;
  // Carried over because the move below overwrites the whole slot; a lost generation would let old
  // handles match again.
  js.gen = gen;
  joints_[index] = std::move(js);
  // Made after the move, because makeJoint works out the index from the slot's address in the
  // table.
  joints_[index].joint = makeJoint(joints_[index]);
  return Joint(this, index, gen);
}

b2Joint* PhysicsWorld::makeJoint(JointSlot& s) {
  // Both bodies must be live, as the lookups are not checked; addJoint and setScale test them
  // beforehand.
  b2Body* a = slot(s.a)->body;
  b2Body* b = slot(s.b)->body;
  auto m = [this](Point p) { return b2Vec2(static_cast<float>(p.x / scale_), static_cast<float>(p.y / scale_)); };
  // Index + 1, as for bodies. s must be an element of joints_, not a copy.
  uintptr_t user = static_cast<uintptr_t>(&s - joints_.data()) + 1;
  switch (s.def.kind) {
    case JointKind::Weld: {
      b2WeldJointDef d;
      d.bodyA = a, d.bodyB = b;
      d.localAnchorA = m(s.localA), d.localAnchorB = m(s.localB);
      d.referenceAngle = static_cast<float>(s.referenceAngle);
      d.collideConnected = s.def.collideConnected;
      d.userData.pointer = user;
      return world_->CreateJoint(&d);
    }
    case JointKind::Pivot: {
      b2RevoluteJointDef d;
      d.bodyA = a, d.bodyB = b;
      d.localAnchorA = m(s.localA), d.localAnchorB = m(s.localB);
      d.referenceAngle = static_cast<float>(s.referenceAngle);
      d.enableLimit = s.def.limitsEnabled;
      // Limits given the wrong way round are put in order, as the engine needs lower before upper:
      // 30 and -30 become -30..30.
      double lo = std::min(s.def.lowerAngle, s.def.upperAngle), hi = std::max(s.def.lowerAngle, s.def.upperAngle);
      d.lowerAngle = static_cast<float>(lo * kDegToRad);
      d.upperAngle = static_cast<float>(hi * kDegToRad);
      d.collideConnected = s.def.collideConnected;
      d.userData.pointer = user;
      return world_->CreateJoint(&d);
    }
    case JointKind::Distance: {
      b2DistanceJointDef d;
      d.bodyA = a, d.bodyB = b;
      d.localAnchorA = m(s.localA), d.localAnchorB = m(s.localB);
      // Anchors on the same point would give a length of 0, so the engine's slop is the least.
      float len = std::max(static_cast<float>(s.length / scale_), b2_linearSlop);
      // Equal minimum and maximum lengths make the joint a rigid rod.
      d.length = d.minLength = d.maxLength = len;
      d.collideConnected = s.def.collideConnected;
      d.userData.pointer = user;
      return world_->CreateJoint(&d);
    }
  }
  return nullptr;
}

// Does the bookkeeping alone and does not destroy the joint. It is reached from the engine when a
// body takes its joints along, and from removeJoint.
void PhysicsWorld::jointGone(b2Joint* j) {
  uintptr_t p = j->GetUserData().pointer;
  if (p == 0 || p > joints_.size()) return;
  JointSlot& s = joints_[p - 1];
  if (s.joint != j) return;
  s.joint = nullptr;
  // Emptied so that setScale does not make this joint again.
  s.a = {};
  s.b = {};
  ++s.gen;
  freeJoints_.push_back(static_cast<uint32_t>(p - 1));
}

void PhysicsWorld::removeJoint(uint32_t index) {
  JointSlot& s = joints_[index];
  if (!s.joint) return;
  // Saved first, because jointGone clears the slot's pointer.
  b2Joint* j = s.joint;
  jointGone(j);
  world_->DestroyJoint(j);
}

}  // namespace platform
