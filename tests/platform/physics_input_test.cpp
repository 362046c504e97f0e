// Bad input never reaches the engine (whose assertions would end the
// program): each case answers a body or a refusal.

#include <cmath>
#include <functional>
#include <limits>

#include "physics_fixture.h"
#include "platform/physics/Outline.h"

namespace platform::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::vector<Point> regular(int n, double r, double phase = 0) {
  std::vector<Point> p;
  for (int i = 0; i < n; ++i) {
    double t = phase + 2 * 3.14159265358979 * i / n;
    p.push_back({r * std::cos(t), r * std::sin(t)});
  }
  return p;
}

std::vector<Point> star(int tips, double outer, double inner) {
  std::vector<Point> p;
  for (int i = 0; i < 2 * tips; ++i) {
    double t = 3.14159265358979 * i / tips, r = i % 2 ? inner : outer;
    p.push_back({r * std::cos(t), r * std::sin(t)});
  }
  return p;
}

double area(const std::vector<Point>& p) { return std::fabs(outline::signedArea2(p)) / 2; }

struct BodyCase {
  const char* what;
  BodyDef def;
  bool makesBody;
  double areaPx = -1;  // when >= 0: the body's mass must be density 1 x this area
  Point at{300, 300};
};

TEST_F(PhysicsTest, BadBodyInputTable) {
  const std::vector<BodyCase> cases = {
      {"polygon of 2 points: a 1 px thick box", {.shapes = {ShapeDef::polygon({{0, 0}, {30, 0}})}}, true, 30},
      {"polygon of 1 point", {.shapes = {ShapeDef::polygon({{5, 5}})}}, true, 1},
      {"polygon without points", {.shapes = {ShapeDef::polygon({})}}, false},
      {"points in a line, slanted", {.shapes = {ShapeDef::polygon({{0, 0}, {30, 40}, {15, 20}, {60, 80}})}}, true,
       100},
      {"all points the same", {.shapes = {ShapeDef::polygon({{3, 3}, {3, 3}, {3, 3}})}}, true, 1},
      {"repeated closing point dropped",
       {.shapes = {ShapeDef::polygon({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}, {-10, -10}})}}, true, 400},
      {"clockwise square", {.shapes = {ShapeDef::polygon({{-10, -10}, {-10, 10}, {10, 10}, {10, -10}})}}, true, 400},
      {"12-gon (more than 8 points)", {.shapes = {ShapeDef::polygon(regular(12, 30))}}, true, area(regular(12, 30))},
      {"1000-gon", {.shapes = {ShapeDef::polygon(regular(1000, 30))}}, true, area(regular(1000, 30))},
      {"concave star", {.shapes = {ShapeDef::polygon(star(5, 40, 15))}}, true, area(star(5, 40, 15))},
      {"L shape", {.shapes = {ShapeDef::polygon({{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}})}}, true,
       700},
      {"self-crossing bow tie: its hull", {.shapes = {ShapeDef::polygon({{0, 0}, {20, 20}, {20, 0}, {0, 20}})}}, true,
       400},
      {"huge concave star: its hull", {.shapes = {ShapeDef::polygon(star(500, 40, 39))}}, true, -1},
      {"zero width rectangle", {.shapes = {ShapeDef::rect(0, 50)}}, true, 50},
      {"zero size rectangle", {.shapes = {ShapeDef::rect(0, 0)}}, true, 1},
      {"negative size rectangle", {.shapes = {ShapeDef::rect(-20, -10)}}, true, 200},
      {"zero radius circle", {.shapes = {ShapeDef::circle(0)}}, true, 3.14159265358979 * 0.25},
      {"several shapes", {.shapes = {ShapeDef::rect(20, 20, {-20, 0}), ShapeDef::rect(20, 20, {20, 0}, 45)}}, true, 800},
      {"NaN polygon point", {.shapes = {ShapeDef::polygon({{0, 0}, {kNaN, 0}, {0, 10}})}}, false},
      {"infinite radius", {.shapes = {ShapeDef::circle(kInf)}}, false},
      {"NaN density", {.density = kNaN}, false},
      {"NaN velocity", {.linearVelocity = {kNaN, 0}}, false},
      {"negative friction, bounce and damping taken as 0",
       {.friction = -1, .bounce = -2, .linearDamping = -3, .angularDamping = -4}, true},
      {"negative density taken as 0", {.density = -5}, true},
      {"tiny shape far from the origin", {.shapes = {ShapeDef::rect(1, 1, {1e6, 0})}}, false},
      {"infinite position", {}, false, -1, {kInf, 0}},
      {"NaN position", {}, false, -1, {0, kNaN}},
      {"position beyond single precision", {}, false, -1, {1e300, 0}},
      {"velocity beyond single precision", {.linearVelocity = {0, 1e40}}, false},
      {"polygon point beyond single precision", {.shapes = {ShapeDef::polygon({{0, 0}, {1e39, 0}, {0, 10}})}}, false},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto o = layer->insert(RectShape::create(20, 20));
    o->setPosition(c.at.x, c.at.y);
    BodyDef def = c.def;
    if (c.areaPx >= 0) def.density = 1;
    Body b = world.addBody(*o, def);
    EXPECT_EQ(b.valid(), c.makesBody);
    if (b && c.areaPx >= 0) {
      EXPECT_NEAR(b.mass(), c.areaPx / 900, 0.01 * c.areaPx / 900 + 1e-6);
    }
    if (b) {
      EXPECT_GE(b.linearDamping(), 0);
      steps(2);  // the engine accepts it in a step too
    }
  }
}

TEST_F(PhysicsTest, BadSettingsAreRefusedOrKeptInRange) {
  EXPECT_FALSE(world.setScale(0));
  EXPECT_FALSE(world.setScale(-3));
  EXPECT_FALSE(world.setScale(kNaN));
  EXPECT_FALSE(world.setScale(1e-9));
  EXPECT_EQ(world.scale(), 30);
  world.setGravity({kNaN, 1});
  EXPECT_EQ(world.gravity().y, 9.8);
  world.setPositionIterations(-5);
  world.setVelocityIterations(1000000000);
  EXPECT_EQ(world.positionIterations(), 1);
  EXPECT_EQ(world.velocityIterations(), PhysicsWorld::kMaxIterations);
  EXPECT_EQ(parseDrawMode("wireframe"), std::nullopt);
  // A very large scale still gives bodies the engine accepts.
  ASSERT_TRUE(world.setScale(5000));
  box(100, 100, 1, 1);
  EXPECT_TRUE(last.valid());
  steps(2);
}

TEST_F(PhysicsTest, BadCallsOnLiveBodiesAreIgnored) {
  auto o = box(100, 100, 20, 20);
  Body b = last;
  b.setLinearVelocity({kNaN, 0});
  b.setAngularVelocity(kInf);
  b.applyForce({kNaN, 0}, {0, 0});
  b.applyLinearImpulse({1, 0}, {kInf, 0});
  b.applyAngularImpulse(kNaN);
  b.applyForceToCenter({1e40, 0});
  b.setLinearDamping(-1);
  EXPECT_EQ(b.linearDamping(), 0);
  o->setPosition(kNaN, 10);
  EXPECT_NEAR(b.position().x, 100, 1e-3);
  steps(2);
  EXPECT_TRUE(std::isfinite(o->y()));
  b.destroy();
  b.destroy();  // empty handles do nothing
  b.setLinearVelocity({1, 1});
  EXPECT_EQ(b.mass(), 0);
  auto removed = layer->insert(RectShape::create(5, 5));
  removed->removeSelf();
  EXPECT_FALSE(world.addBody(*removed, {}));
}

TEST(PhysicsOutline, PiecesAreConvexAndSmallEnough) {
  outline::Limits limits;
  const std::vector<std::vector<Point>> outlines = {
      regular(3, 10), regular(8, 10), regular(9, 10), regular(64, 10), star(6, 30, 10),
      {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}},
      {{0, 0}, {20, 20}, {20, 0}, {0, 20}},
      {{0, 0}, {10, 0}, {20, 0}},
  };
  for (const auto& o : outlines) {
    auto pieces = outline::convexPieces(o, limits);
    ASSERT_FALSE(pieces.empty());
    for (const auto& p : pieces) {
      EXPECT_GE(p.size(), 3u);
      EXPECT_LE(p.size(), 8u);
      EXPECT_TRUE(outline::isConvex(p));
    }
  }
  // The zero-area outline becomes a box 20 long and 1 thick.
  auto line = outline::convexPieces({{0, 0}, {10, 0}, {20, 0}}, limits);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_NEAR(area(line[0]), 20, 1e-9);
}

}  // namespace
}  // namespace platform::test
