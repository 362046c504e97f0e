/*
 * Checks the numbers behind the level's effects: force zones, spear throwers, the magnet, fuses,
 * fire rings, fades and pop images. Most tests compare single calls with a table of named cases,
 * picking values on both sides of each limit. The magnet and fade tests also loop, feeding each
 * result into the next call as successive frames would. Several rows pass zero, negative, infinite
 * or NaN input, which must still give a usable result.
 */
#include "level/rules/Effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace glorp::level::rules;

namespace {

TEST(Effects, ForceZoneSectors) {
  struct Case {
    const char* name;
    ForceZoneAngles zone;
    double vx;
    bool acts;
  };
  // The fields are the any-angle flag, then the first and last angle. When the first is larger, as
  // in 300 to 60, the sector runs through 0.
  const ForceZoneAngles right{false, 45, 135}, left{false, 225, 315}, never{false, 120, 240}, wrap{false, 300, 60};
  // The results fit a heading of atan(vx) in degrees, taken into 0..360: 1 gives 45 and just
  // enters the right zone, 0.99 gives 44.7 and misses it, and -0.5 gives about 333, inside the
  // wrapping zone.
  const Case cases[] = {
      {"right zone, 1 px/s right", right, 1, true},
      {"right zone, slower", right, 0.99, false},
      {"right zone, fast", right, 500, true},
      {"right zone, moving left", right, -5, false},
      {"left zone, 1 px/s left", left, -1, true},
      {"left zone, slower", left, -0.99, false},
      {"left zone, moving right", left, 5, false},
      {"wrapping zone, still", wrap, 0, true},
      {"wrapping zone, slow left", wrap, -0.5, true},
      {"wrapping zone, fast right", wrap, 5, false},
      {"any angle", {true, 120, 240}, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(forceZoneActs(forceZoneHeading(c.vx), c.zone), c.acts);
  }
  for (double vx : {-1e6, -100.0, -1.0, -0.01, 0.0, 0.01, 1.0, 100.0, 1e6}) {
    EXPECT_FALSE(forceZoneActs(forceZoneHeading(vx), never)) << vx;  // h never lies in 120..240
  }
}

TEST(Effects, ForceZoneDirections) {
  struct Case {
    double angle;
    bool jozet;
    Vec2 force;
  };
  // Angle 0 pushes up, which is negative y, and angles grow clockwise on screen, so the force is
  // strength times (sin, -cos). The jozet flag doubles it.
  const Case cases[] = {
      {0, false, {0, -10}}, {90, false, {10, 0}}, {180, false, {0, 10}}, {270, false, {-10, 0}}, {0, true, {0, -20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    Vec2 f = forceZoneForce(c.angle, 10, c.jozet);
    EXPECT_NEAR(f.x, c.force.x, 1e-9);
    EXPECT_NEAR(f.y, c.force.y, 1e-9);
  }
}

TEST(Effects, SpearThrowerSightTest) {
  const Vec2 thrower{1000, 500};
  struct Case {
    const char* name;
    double xScale;
    Vec2 creature;
    bool sees;
  };
  // An xScale of 1 faces left. Closer than 220 px sideways the creature may be at most 110 px
  // above or below; from 220 px on the limit is wider, so 220 above passes at 220 px while 250
  // fails at 300 px. Sight ends before 550 px.
  const Case cases[] = {
      {"300 px to its facing side, 150 above", 1, {700, 350}, true},
      {"300 px, 250 above", 1, {700, 250}, false},
      {"100 px, 150 above", 1, {900, 350}, false},
      {"100 px, 110 above", 1, {900, 390}, true},
      {"100 px, 110 below", 1, {900, 610}, true},
      {"100 px, 111 below", 1, {900, 611}, false},
      {"219 px, 110 above", 1, {781, 390}, true},
      {"220 px, 220 above", 1, {780, 280}, true},
      {"549 px", 1, {451, 500}, true},
      {"550 px is too far", 1, {450, 500}, false},
      {"facing left, creature right and close", 1, {1050, 500}, false},
      {"facing right, creature right", -1, {1300, 350}, true},
      {"facing right, creature left", -1, {900, 500}, false},
      {"straight above", 1, {1000, 420}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(spearThrowerSees(thrower, c.xScale, c.creature), c.sees);
  }
}

TEST(Effects, SpearsFlyTowardTheCreature) {
  SpearLaunch l = spearLaunch({1000, 500}, 700);
  EXPECT_EQ(l.position, (Vec2{900, 450}));
  EXPECT_EQ(l.rotation, 0);
  EXPECT_EQ(l.velocity, (Vec2{-250, -150}));
  // A creature exactly level with the thrower in x counts as being on the right, so the spear
  // still gets a definite direction.
  SpearLaunch r = spearLaunch({1000, 500}, 1000);
  EXPECT_EQ(r.position, (Vec2{1100, 450}));
  EXPECT_EQ(r.rotation, 180);
  EXPECT_EQ(r.velocity, (Vec2{250, -150}));
}

TEST(Effects, MagnetPullWeights) {
  struct Case {
    const char* name;
    int n;
    double strength;
    bool coin;
    double factor;
    double k;
  };
  // The weight is 30 / max(1, n + strength), times the factor for coins only. Strength 2 in frame
  // 1 gives 30 / 3 = 10. The floor of 1 prevents a division by zero at n + strength = 0 and a
  // negative weight below it.
  const Case cases[] = {
      {"first frame", 1, 0, true, 1, 30},
      {"30th frame", 30, 0, true, 1, 1},
      {"armed magnet", 1, 0, true, 6, 180},
      {"cakes ignore the magnet factor", 1, 0, false, 6, 30},
      {"strength speeds it up", 1, 2, true, 1, 10},
      {"negative strength: divisor at least 1", 1, -5, true, 1, 30},
      {"n + strength exactly 0", 5, -5, false, 1, 30},
      {"n + strength between 0 and 1", 1, -0.5, false, 1, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(magnetPullWeight(c.n, c.strength, c.coin, c.factor), c.k);
  }
  // First frame moves 1/31 of the way, the 30th half the way.
  EXPECT_EQ(magnetPullPosition({310, 0}, {0, 0}, 30), (Vec2{10, 0}));
  EXPECT_EQ(magnetPullPosition({310, 62}, {0, 0}, 1), (Vec2{155, 31}));
  // A strongly negative strength still pulls the item steadily toward the creature.
  Vec2 item{0, 0};
  const Vec2 creature{1000, -400};
  // With strength -100 the divisor stays at 1 up to frame 101 and reaches 100 in frame 200, where
  // the weight is 0.3. Without the floor, frame 100 would divide by zero.
  for (int n = 1; n <= 200; ++n) {
    item = magnetPullPosition(creature, item, magnetPullWeight(n, -100, true, 1));
    ASSERT_TRUE(std::isfinite(item.x) && std::isfinite(item.y));
    ASSERT_LE(item.x, creature.x + 1);  // rounding up may land it one px past
  }
  EXPECT_NEAR(item.x, creature.x, 1);
}

TEST(Effects, FuseBurns) {
  struct Case {
    const char* name;
    double fuseTimer;
    double delay;
    double speed;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Speed is the horizontal distance times 33 over the delay: 300 * 33 / 1000 = 9.9. The 50 px
  // height difference plays no part. Zero, negative and NaN timers get a delay of 1 and infinite
  // speed, and long ones are capped at 86400000 ms.
  const Case cases[] = {
      {"1000 ms over 300 px", 1000, 1000, 9.9},
      {"500 ms", 500, 500, 19.8},
      {"0 ms burns through next frame", 0, 1, inf},
      {"negative", -250, 1, inf},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 1, inf},
      {"longer than a day burns for a day", 1e300, 86400000, 300 * 33 / 86400000.0},
      {"endless", inf, 86400000, 300 * 33 / 86400000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FuseBurn b = fuseBurn(c.fuseTimer, {100, 100}, {400, 150});
    EXPECT_EQ(b.delayMs, c.delay);
    EXPECT_DOUBLE_EQ(b.sparkSpeed, c.speed);
    // The spark never lands beyond its target, however fast.
    EXPECT_EQ(stepToward(100, 400, b.sparkSpeed) <= 400, true);
  }
  // Infinite speed must land exactly on the target, because fuseBurn returns it for timers that
  // have run out.
  EXPECT_EQ(stepToward(100, 400, inf), 400);
  EXPECT_EQ(stepToward(100, 105, 10), 105);
  EXPECT_EQ(stepToward(100, 50, 10), 90);
}

TEST(Effects, FireRings) {
  struct Case {
    double w, h;
    std::vector<double> radii;
  };
  // The outer radius is a quarter of the shorter side, and further rings follow 22 px apart while
  // the radius stays above 0: 200 gives 50, 28, 6, and 88 gives only 22. Infinity must yield no
  // rings, as subtracting 22 from it would never reach 0.
  const Case cases[] = {
      {20, 200, {5}}, {200, 200, {50, 28, 6}}, {88, 100, {22}}, {0, 50, {}}, {-40, 50, {}},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(fireRingRadii(c.w, c.h), c.radii);
  }
  auto particles = fireParticles({100, 200}, 200, 200, false);
  ASSERT_EQ(particles.size(), 3u * 32u);
  // k = 8: t = pi / 2, straight along +x on the outer ring.
  EXPECT_NEAR(particles[7].position.x, 150, 1e-9);
  EXPECT_NEAR(particles[7].position.y, 200, 1e-9);
  EXPECT_NEAR(particles[7].impulse.x, 50000, 1e-6);
  // The flag doubles the impulse from 50000 to 100000, although this outer ring has a radius of
  // only 5.
  EXPECT_NEAR(fireParticles({0, 0}, 20, 20, true)[7].impulse.x, 100000, 1e-6);
}

TEST(Effects, FadesEndInTheFramesOfTheTable) {
  struct Case {
    const char* source;
    double rate;
    int removedInFrame;
  };
  const Case cases[] = {
      {"fire particle", fireParticleFade, 3}, {"puff", puffFade, 11},         {"broken image", brokenImageFade, 6},
      {"sparkle", sparkleFade, 20},           {"spear", spearFade, 100},      {"boost ring", boostRingFade, 34},
      {"score pop-up", scorePopupFade, 100},  {"skull", skullFade, 13},       {"pop image", popImageFade, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    double alpha = 1;
    int frame = 1;
    // An empty result means the image is removed in this frame. Counting starts at 1, so the
    // removing frame is included.
    while (auto next = fadeStep(alpha, c.rate)) {
      alpha = *next;
      ++frame;
    }
    EXPECT_EQ(frame, c.removedInFrame);
  }
}

TEST(Effects, PopImages) {
  // Both results fit 7 % of the longer side, rounded up: 100 gives 7 and 101 gives 7.07, so 8.
  EXPECT_EQ(popImageGrowth(100, 30), 7);
  EXPECT_EQ(popImageGrowth(30, 101), 8);
  for (const char* f : {"left", "leftFlip", "right", "rightFlip"}) EXPECT_TRUE(popImageSwapsSize(f)) << f;
  for (const char* f : {"", "flip", "up", "Left"}) EXPECT_FALSE(popImageSwapsSize(f)) << f;
}

}  // namespace
