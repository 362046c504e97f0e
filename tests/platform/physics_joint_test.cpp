// Weld, distance and pivot joints, and handles that die with their bodies.

#include <cmath>

#include "physics_fixture.h"

namespace platform::test {
namespace {

TEST_F(PhysicsTest, JointsReadDeadOnceABodyTookThem) {
  auto a = box(100, 100, 40, 40);
  Body ba = last;
  box(140, 100, 40, 40);
  Body bb = last;
  auto c = box(300, 100, 40, 40);
  Body bc = last;
  Joint weld = world.addJoint(ba, bb, {.kind = JointKind::Weld, .anchorA = {120, 100}});
  Joint rod = world.addJoint(ba, bc, {.kind = JointKind::Distance, .anchorA = {100, 100}, .anchorB = {300, 100}});
  Joint pin = world.addJoint(bb, bc, {.kind = JointKind::Pivot, .anchorA = {200, 100}});
  ASSERT_TRUE(weld && rod && pin);
  EXPECT_EQ(world.jointCount(), 3);
  EXPECT_EQ(rod.kind(), JointKind::Distance);
  EXPECT_TRUE(rod.bodyB() == bc);

  a->removeSelf();
  EXPECT_FALSE(weld.valid());
  EXPECT_FALSE(rod.valid());
  EXPECT_TRUE(pin.valid());
  EXPECT_EQ(world.jointCount(), 1);
  weld.remove();  // dead: nothing happens
  pin.remove();
  EXPECT_FALSE(pin.valid());
  EXPECT_EQ(world.jointCount(), 0);

  // A new joint in a reused place does not revive the old handle.
  Joint again = world.addJoint(bb, bc, {.kind = JointKind::Weld, .anchorA = {200, 100}});
  EXPECT_TRUE(again.valid());
  EXPECT_FALSE(pin.valid());
  c->removeSelf();
  EXPECT_FALSE(again.valid());
  EXPECT_EQ(world.bodyCount(), 1);
}

TEST_F(PhysicsTest, JointsRefuseBadEnds) {
  box(100, 100, 20, 20);
  Body a = last;
  box(200, 100, 20, 20);
  Body b = last;
  EXPECT_FALSE(world.addJoint(a, a, {}));
  EXPECT_FALSE(world.addJoint(a, Body{}, {}));
  EXPECT_FALSE(world.addJoint(a, b, {.anchorA = {std::nan(""), 0}}));
  PhysicsWorld other;
  auto o = layer->insert(RectShape::create(5, 5));
  Body foreign = other.addBody(*o, {});
  EXPECT_FALSE(world.addJoint(a, foreign, {}));
  EXPECT_EQ(world.jointCount(), 0);
  // Limits given the wrong way round are taken in order.
  EXPECT_TRUE(world.addJoint(a, b, {.kind = JointKind::Pivot, .limitsEnabled = true, .lowerAngle = 30, .upperAngle = -30}));
}

// A cord: a rod on pivots with both limits 0 between two bodies, plus a
// distance joint between them. It holds a hanging block at its length.
TEST_F(PhysicsTest, CordHoldsAHangingBlock) {
  auto anchor = box(300, 100, 40, 40, {.type = BodyType::Static});
  Body top = last;
  auto weight = box(300, 300, 40, 40, {.density = 0.5});
  Body bottom = last;
  auto cord = box(300, 200, 15, 200, {.density = 0.01, .friction = 0.01, .bounce = 0.01});
  Body rod = last;
  JointDef pivot{.kind = JointKind::Pivot, .limitsEnabled = true};
  pivot.anchorA = {300, 300};
  EXPECT_TRUE(world.addJoint(rod, bottom, pivot));
  pivot.anchorA = {300, 100};
  EXPECT_TRUE(world.addJoint(rod, top, pivot));
  EXPECT_TRUE(world.addJoint(bottom, top, {.kind = JointKind::Distance, .anchorA = {300, 300}, .anchorB = {300, 100}}));
  bottom.applyLinearImpulseToCenter({3, 0});  // a push sideways
  steps(90);
  double len = std::hypot(weight->x() - anchor->x(), weight->y() - anchor->y());
  EXPECT_NEAR(len, 200, 3);
  EXPECT_NEAR(cord->x(), (weight->x() + anchor->x()) / 2, 3);
}

TEST_F(PhysicsTest, WeldKeepsTwoBodiesOneAndPivotLimitsHold) {
  floor();
  auto a = box(400, 500, 40, 40);
  Body ba = last;
  auto b = box(440, 500, 40, 40);
  Body bb = last;
  world.addJoint(ba, bb, {.kind = JointKind::Weld, .anchorA = {420, 500}});
  steps(60);
  EXPECT_NEAR(std::hypot(b->x() - a->x(), b->y() - a->y()), 40, 1);
  EXPECT_NEAR(a->rotation(), b->rotation(), 1);

  // A door on a pivot limited to 0..45 degrees swings down and stops at 45.
  auto post = box(200, 200, 10, 10, {.type = BodyType::Static});
  Body bp = last;
  auto door = box(250, 200, 100, 10);
  Body bd = last;
  world.addJoint(bp, bd, {.kind = JointKind::Pivot, .anchorA = {200, 200}, .limitsEnabled = true, .upperAngle = 45});
  steps(90);
  EXPECT_NEAR(door->rotation(), 45, 2);
  (void)post;
}

}  // namespace
}  // namespace platform::test
