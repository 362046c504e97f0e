// The world, bodies on display objects, and the units the game's numbers use.

#include <cmath>
#include <vector>

#include "physics_fixture.h"

namespace platform::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

TEST_F(PhysicsTest, DynamicBoxFallsOntoStaticBoxAndRestsOnIt) {
  floor();
  auto crate = box(480, 300, 40, 40);
  Body b = last;
  steps(120);
  // Resting with its bottom edge on the floor's top edge (y = 600).
  EXPECT_NEAR(crate->y(), 580, 1.0);
  EXPECT_NEAR(crate->x(), 480, 0.5);
  EXPECT_NEAR(crate->rotation(), 0, 0.5);
  EXPECT_NEAR(b.linearVelocity().y, 0, 1.0);
  EXPECT_DOUBLE_EQ(crate->y(), b.position().y);
}

TEST_F(PhysicsTest, FreeFallFollowsGravityInPixels) {
  auto crate = box(100, 100, 20, 20);
  steps(30);
  // One second at 9.8 m/s^2 and 30 px/m: about 147 px, at 294 px/s.
  EXPECT_NEAR(crate->y() - 100, 0.5 * 9.8 * 30, 6);
  EXPECT_NEAR(last.linearVelocity().y, 9.8 * 30, 1);
}

TEST_F(PhysicsTest, NothingMovesUntilStartedOrWhilePaused) {
  PhysicsWorld stopped;
  auto o = layer->insert(RectShape::create(10, 10));
  o->setPosition(50, 50);
  stopped.addBody(*o, {});
  EXPECT_FALSE(stopped.step());
  EXPECT_EQ(o->y(), 50);
  stopped.start();
  stopped.pause();
  EXPECT_FALSE(stopped.step());
  EXPECT_EQ(o->y(), 50);
  stopped.start();
  EXPECT_TRUE(stopped.step());
  EXPECT_GT(o->y(), 50);
}

TEST_F(PhysicsTest, MassIsDensityTimesAreaInSquareMetres) {
  box(100, 100, 40, 50, {.density = 2});
  EXPECT_NEAR(last.mass(), 2 * (40 / 30.0) * (50 / 30.0), 1e-3);
  ball(300, 100, 20, {.density = 2});
  EXPECT_NEAR(last.mass(), 2 * kPi * (20 / 30.0) * (20 / 30.0), 1e-3);
  world.setScale(60);
  EXPECT_NEAR(last.mass(), 2 * kPi * (20 / 60.0) * (20 / 60.0), 1e-3);
}

TEST_F(PhysicsTest, ForceActsForOneStepAndImpulseAtOnce) {
  world.setGravity({0, 0});
  box(100, 100, 30, 30, {.density = 1});  // 1 kg
  Body b = last;
  ASSERT_NEAR(b.mass(), 1.0, 1e-4);
  b.applyForceToCenter({3, 0});  // 3 N for 1/30 s: 0.1 m/s = 3 px/s
  world.step();
  EXPECT_NEAR(b.linearVelocity().x, 3, 1e-3);
  world.step();
  EXPECT_NEAR(b.linearVelocity().x, 3, 1e-3);
  b.applyLinearImpulseToCenter({0, -2});  // 2 N s on 1 kg: 2 m/s = 60 px/s
  EXPECT_NEAR(b.linearVelocity().y, -60, 1e-3);
}

TEST_F(PhysicsTest, VelocitiesReadAndWriteInPixelsAndDegrees) {
  world.setGravity({0, 0});
  auto wheel = ball(200, 200, 20);
  Body b = last;
  b.setLinearVelocity({90, -30});
  b.setAngularVelocity(90);
  EXPECT_NEAR(b.linearVelocity().x, 90, 1e-3);
  EXPECT_NEAR(b.angularVelocity(), 90, 1e-3);
  steps(30);
  EXPECT_NEAR(wheel->x(), 290, 0.5);
  EXPECT_NEAR(wheel->y(), 170, 0.5);
  EXPECT_NEAR(wheel->rotation(), 90, 0.5);  // clockwise on screen
}

// Balloons: every frame a lift of 0.00035 x density x width x height (Orbs
// use the smaller side twice) against their weight. An Orb of a density
// rises; a Block of the same density sinks, slowly.
TEST_F(PhysicsTest, BalloonOrbRisesAndBalloonBlockSinksSlowly) {
  const double density = 2, w = 40, h = 50;
  BodyDef def{.density = density, .isSleepingAllowed = false};
  auto orb = ball(200, 300, std::min(w, h) / 2, def);
  Body orbBody = last;
  auto block = box(600, 300, w, h, def);
  Body blockBody = last;
  double orbLift = -0.00035 * density * std::min(w, h) * std::min(w, h);
  double blockLift = -0.00035 * density * w * h;
  EXPECT_NEAR(blockLift, -1.4, 1e-12);
  for (int frame = 0; frame < 30; ++frame) {
    orbBody.applyLinearImpulseToCenter({0, orbLift});
    blockBody.applyLinearImpulseToCenter({0, blockLift});
    world.step();
  }
  EXPECT_LT(orb->y(), 300 - 10);  // rises
  EXPECT_GT(block->y(), 300.5);   // sinks...
  EXPECT_LT(block->y(), 300 + 20);  // ...far slower than a fall (147 px in a second)
}

TEST_F(PhysicsTest, MovingTheDisplayObjectMovesItsBodyAndWakesIt) {
  floor();
  auto crate = box(300, 300, 40, 40);
  Body b = last;
  steps(150);
  ASSERT_FALSE(b.isAwake());
  crate->setPosition(100, 200);
  crate->setRotation(30);
  EXPECT_NEAR(b.position().x, 100, 1e-3);
  EXPECT_NEAR(b.position().y, 200, 1e-3);
  EXPECT_NEAR(b.rotation(), 30, 1e-3);
  EXPECT_TRUE(b.isAwake());
  world.step();
  EXPECT_GT(crate->y(), 200);  // falls from its new place
  crate->setX(700);
  EXPECT_NEAR(b.position().x, 700, 1e-3);
}

TEST_F(PhysicsTest, StaticBodyStaysWhereTheObjectIsPut) {
  auto wall = box(300, 300, 20, 200, {.type = BodyType::Static});
  Body b = last;
  wall->setPosition(310, 290);
  steps(3);
  EXPECT_EQ(wall->x(), 310);
  EXPECT_NEAR(b.position().x, 310, 1e-3);
}

TEST_F(PhysicsTest, RemovingTheObjectDestroysItsBody) {
  auto a = box(100, 100, 10, 10);
  Body ba = last;
  auto b = box(200, 100, 10, 10);
  EXPECT_EQ(world.bodyCount(), 2);
  a->removeSelf();
  EXPECT_FALSE(ba.valid());
  EXPECT_EQ(world.bodyCount(), 1);
  EXPECT_FALSE(world.bodyOf(*a));
  int seen = 0;
  world.forEachBody([&](Body body) {
    ++seen;
    EXPECT_EQ(body.object().get(), b.get());
  });
  EXPECT_EQ(seen, 1);
  layer->clear();
  EXPECT_EQ(world.bodyCount(), 0);
}

TEST_F(PhysicsTest, ObjectsOutliveTheirWorldSafely) {
  auto o = layer->insert(RectShape::create(10, 10));
  {
    PhysicsWorld w;
    w.addBody(*o, {});
    EXPECT_EQ(w.bodyCount(), 1);
  }
  o->setX(20);  // no world left to tell
  o->removeSelf();
  SUCCEED();
}

TEST_F(PhysicsTest, ReplacingTheBodyOfALiveObject) {
  auto o = box(100, 100, 20, 20);
  Body first = last;
  Body second = world.addBody(*o, {.type = BodyType::Static, .shapes = {ShapeDef::circle(5)}});
  EXPECT_FALSE(first.valid());
  ASSERT_TRUE(second.valid());
  EXPECT_EQ(world.bodyCount(), 1);
  EXPECT_TRUE(world.bodyOf(*o) == second);
  EXPECT_EQ(second.type(), BodyType::Static);
  EXPECT_STREQ(bodyTypeName(second.type()), "static");
}

TEST_F(PhysicsTest, TypeAndFlagsReadBackAsSet) {
  box(100, 100, 20, 20,
      {.type = BodyType::Kinematic, .isBullet = true, .isSleepingAllowed = false, .isFixedRotation = true,
       .linearDamping = 0.5, .angularDamping = 2});
  Body b = last;
  EXPECT_EQ(b.type(), BodyType::Kinematic);
  EXPECT_TRUE(b.isBullet());
  EXPECT_FALSE(b.isSleepingAllowed());
  EXPECT_TRUE(b.isFixedRotation());
  EXPECT_FLOAT_EQ(b.linearDamping(), 0.5);
  EXPECT_FLOAT_EQ(b.angularDamping(), 2);
  b.setType(BodyType::Dynamic);
  b.setBullet(false);
  b.setSleepingAllowed(true);
  b.setFixedRotation(false);
  b.setActive(false);
  b.setSensor(true);
  EXPECT_EQ(b.type(), BodyType::Dynamic);
  EXPECT_FALSE(b.isBullet());
  EXPECT_TRUE(b.isSleepingAllowed());
  EXPECT_FALSE(b.isFixedRotation());
  EXPECT_FALSE(b.isActive());
  EXPECT_TRUE(b.isSensor());
  EXPECT_EQ(parseBodyType("kinematic"), BodyType::Kinematic);
  EXPECT_EQ(parseBodyType("Static"), std::nullopt);
}

TEST_F(PhysicsTest, SettingsAndTheirDefaults) {
  PhysicsWorld w;
  EXPECT_EQ(w.scale(), 30);
  EXPECT_EQ(w.gravity().x, 0);
  EXPECT_EQ(w.gravity().y, 9.8);
  EXPECT_EQ(w.positionIterations(), 8);
  EXPECT_EQ(w.velocityIterations(), 3);
  EXPECT_EQ(w.drawMode(), DrawMode::Normal);
  EXPECT_TRUE(w.continuous());
  w.setDrawMode(*parseDrawMode("hybrid"));
  EXPECT_STREQ(drawModeName(w.drawMode()), "hybrid");
  w.setGravity({1, 0});
  EXPECT_EQ(w.gravity().x, 1);
  w.setContinuous(false);
  EXPECT_FALSE(w.continuous());
}

TEST_F(PhysicsTest, ChangingTheScaleKeepsBodiesInPixels) {
  world.setGravity({0, 0});
  auto a = box(300, 200, 40, 40);
  Body ba = last;
  auto b = box(400, 200, 40, 40);
  Body bb = last;
  ba.setLinearVelocity({30, 0});
  Joint weld = world.addJoint(ba, bb, {.kind = JointKind::Weld, .anchorA = {350, 200}});
  ASSERT_TRUE(world.setScale(60));
  EXPECT_NEAR(ba.position().x, 300, 1e-3);
  EXPECT_NEAR(ba.linearVelocity().x, 30, 1e-3);
  EXPECT_TRUE(weld.valid());
  EXPECT_EQ(world.jointCount(), 1);
  steps(30);
  // Welded: both move on together, 100 px apart.
  EXPECT_NEAR(b->x() - a->x(), 100, 0.5);
  EXPECT_GT(a->x(), 305);
}

// A heap of crates tumbling onto a floor and a wedge; answers where each
// ended, read from its object.
std::vector<Point> tumble(PhysicsWorld& world, Group& layer) {
  auto add = [&](double x, double y, double w, double h, double turn, BodyType type) {
    auto r = layer.insert(RectShape::create(w, h));
    r->setPosition(x, y);
    r->setRotation(turn);
    world.addBody(*r, {.type = type, .shapes = {ShapeDef::rect(w, h)}});
    return r;
  };
  add(480, 620, 960, 40, 0, BodyType::Static);
  add(470, 560, 200, 30, 20, BodyType::Static);
  // Packed tight, so their contacts all begin in the first step.
  std::vector<std::shared_ptr<RectShape>> crates;
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col)
      crates.push_back(add(400 + 29.5 * col + 3 * row, 420 - 29.5 * row, 30, 30, 2.0 * row, BodyType::Dynamic));
  for (int i = 0; i < 150; ++i) world.step();
  std::vector<Point> where;
  for (auto& c : crates) where.push_back({c->x(), c->y()});
  return where;
}

// The pairs of shapes whose boxes overlap or touch, each once whatever the
// bodies' types (two static shapes included), shapes apart left out; the
// most partners one shape has; the count stops one past its limit.
TEST_F(PhysicsTest, OverlapsCountEachPairOfShapesOnceUpToTheLimit) {
  const BodyDef still{.type = BodyType::Static};
  box(100, 100, 40, 40, still);  // A: x 80..120
  box(120, 100, 40, 40);         // B: on A
  ball(110, 110, 10, still);     // C: on A and B
  box(160, 100, 40, 40, still);  // D: side by side with B, as tiles lie
  box(600, 100, 40, 40);         // apart
  const PhysicsWorld::Overlaps all = world.overlaps(100);
  EXPECT_EQ(all.pairs, 4u);  // A-B, A-C, B-C, B-D
  EXPECT_EQ(all.mostOfOneShape, 3u);  // B's
  EXPECT_EQ(world.overlaps(2).pairs, 3u);
  EXPECT_EQ(world.overlaps(0).pairs, 1u);
}

// A level played after another steps exactly as in a new game: a world
// emptied of every body starts over when the next one comes.
TEST_F(PhysicsTest, AnEmptiedWorldStepsNewBodiesAsAFreshOneDoes) {
  PhysicsWorld fresh;
  fresh.start();
  auto freshLayer = Group::create();
  const std::vector<Point> expected = tumble(fresh, *freshLayer);

  // The first "level": other bodies and a joint, stepped, then all removed.
  std::vector<std::shared_ptr<CircleShape>> balls;
  for (int i = 0; i < 40; ++i) balls.push_back(ball(20 + 23 * i, 100 + 9 * (i % 5), 8));
  Body a = last;
  box(600, 50, 20, 20);
  world.addJoint(a, last, {.kind = JointKind::Weld, .anchorA = {600, 50}});
  floor();
  steps(90);
  for (size_t i = 0; i < balls.size(); ++i) balls[(i * 7) % balls.size()]->removeSelf();  // in another order
  steps(10);
  layer->clear();
  ASSERT_EQ(world.bodyCount(), 0);
  ASSERT_EQ(world.jointCount(), 0);

  const std::vector<Point> again = tumble(world, *layer);
  ASSERT_EQ(again.size(), expected.size());
  for (size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].x, expected[i].x) << "crate " << i;
    EXPECT_EQ(again[i].y, expected[i].y) << "crate " << i;
  }
}

}  // namespace
}  // namespace platform::test
