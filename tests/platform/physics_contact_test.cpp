// Contact events: filters, began/ended, pre-collision disabling, contact
// force, and what handlers may not do.

#include <algorithm>
#include <vector>

#include "physics_fixture.h"

namespace platform::test {
namespace {

struct Seen {
  ContactPhase phase;
  std::string a, b;
};

class ContactTest : public PhysicsTest {
 protected:
  ContactTest() {
    world.setCollisionHandler([this](const ContactEvent& e) { events.push_back(record(e)); });
  }
  static Seen record(const ContactEvent& e) {
    return {e.phase, e.objectA ? e.objectA->name : "", e.objectB ? e.objectB->name : ""};
  }
  int count(ContactPhase p, const std::string& name) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](const Seen& s) { return s.phase == p && (s.a == name || s.b == name); }));
  }
  std::vector<Seen> events;
};

struct FilterCase {
  const char* what;
  Filter falling, ground;
  bool collides;
};

TEST_F(PhysicsTest, FilterTableSaysWhoCollidesWithWhom) {
  const FilterCase cases[] = {
      {"defaults", {}, {}, true},
      {"world objects: category 1 mask 1", {1, 1, 0}, {1, 1, 0}, true},
      {"rail (2/2) under a world object (1/1)", {1, 1, 0}, {2, 2, 0}, false},
      {"AI object on a rail", {3, 3, 0}, {2, 2, 0}, true},
      {"category outside the other's mask", {2, 0xFFFF, 0}, {1, 1, 0}, false},
      {"mask 0 touches nothing", {1, 0, 0}, {}, false},
      {"same positive group overrides masks", {1, 0, 4}, {2, 0, 4}, true},
      {"a negative group on one side only changes nothing", {}, {0x0001, 0xFFFF, -4}, true},
      {"same negative group, both", {0x0001, 0xFFFF, -4}, {0x0001, 0xFFFF, -4}, false},
      {"different groups fall back to masks", {1, 1, 3}, {1, 1, 5}, true},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsWorld w;
    w.start();
    auto g = layer->insert(RectShape::create(400, 40));
    g->setPosition(200, 400);
    w.addBody(*g, {.type = BodyType::Static, .filter = c.ground});
    auto f = layer->insert(RectShape::create(20, 20));
    f->setPosition(200, 300);
    w.addBody(*f, {.filter = c.falling});
    for (int i = 0; i < 60; ++i) w.step();
    if (c.collides)
      EXPECT_NEAR(f->y(), 370, 1.5);
    else
      EXPECT_GT(f->y(), 420);
  }
}

TEST_F(ContactTest, BeganAndEndedForSolidsAndSensors) {
  auto ground = floor({.bounce = 0});
  ground->name = "floor";
  auto zone = box(480, 400, 200, 50, {.type = BodyType::Static, .isSensor = true});
  zone->name = "zone";
  auto crate = box(480, 300, 20, 20, {.bounce = 0});
  crate->name = "crate";
  steps(60);
  EXPECT_EQ(count(ContactPhase::Began, "zone"), 1);
  EXPECT_EQ(count(ContactPhase::Ended, "zone"), 1);  // fell through the sensor
  EXPECT_EQ(count(ContactPhase::Began, "floor"), 1);
  EXPECT_EQ(count(ContactPhase::Ended, "floor"), 0);
  crate->setY(500);  // lifted off the floor
  world.step();
  EXPECT_EQ(count(ContactPhase::Ended, "floor"), 1);
}

// The definition written out in PhysicsTypes.h's comment, as it stands there:
// its circle replaces the object's own box, and it senses without stopping.
TEST_F(ContactTest, TheDefinitionFromTheHeaderMakesASensingCircle) {
  BodyDef def = BodyDef{.type = BodyType::Static, .shapes = {ShapeDef::circle(16)}, .isSensor = true};
  auto ring = box(480, 400, 100, 100, def);
  ring->name = "ring";
  auto through = box(480, 300, 10, 10, {.bounce = 0});
  through->name = "through";
  auto beside = box(515, 300, 10, 10, {.bounce = 0});  // inside the object's box, outside the circle
  beside->name = "beside";
  steps(90);
  auto touched = [&](const std::string& who, ContactPhase p) {
    return std::count_if(events.begin(), events.end(), [&](const Seen& s) {
      return s.phase == p && ((s.a == "ring" && s.b == who) || (s.a == who && s.b == "ring"));
    });
  };
  EXPECT_EQ(touched("through", ContactPhase::Began), 1);
  EXPECT_EQ(touched("through", ContactPhase::Ended), 1);
  EXPECT_EQ(touched("beside", ContactPhase::Began), 0);
  EXPECT_GT(through->y(), 460);  // fell on past the sensor
}

TEST_F(ContactTest, AHandlerReplacedWhileItRunsLivesToTheStepsEnd) {
  floor();
  box(480, 590, 20, 20);
  // The handler's captures say when they are destroyed.
  struct Watch {
    explicit Watch(bool* g) : gone(g) {}
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    ~Watch() { *gone = true; }
    bool* gone;
  };
  bool gone = false, stillHeld = false;
  auto watch = std::make_shared<Watch>(&gone);
  world.setCollisionHandler([this, watch, &stillHeld](const ContactEvent&) {
    world.setCollisionHandler([](const ContactEvent&) {});
    stillHeld = !*watch->gone;
  });
  watch.reset();
  world.step();
  EXPECT_TRUE(stillHeld);
  EXPECT_TRUE(gone);  // released once the step ended
}

TEST_F(ContactTest, BodyDestroyedMidContactRaisesNoEnded) {
  floor()->name = "floor";
  auto crate = box(480, 590, 20, 20);
  crate->name = "crate";
  auto other = box(300, 590, 20, 20);
  other->name = "other";
  steps(10);
  ASSERT_EQ(count(ContactPhase::Began, "crate"), 1);
  ASSERT_EQ(count(ContactPhase::Began, "other"), 1);
  crate->removeSelf();
  world.addBody(*other, {.shapes = {ShapeDef::rect(20, 20)}});  // replaced body
  steps(10);
  EXPECT_EQ(count(ContactPhase::Ended, "crate"), 0);
  EXPECT_EQ(count(ContactPhase::Ended, "other"), 0);
  EXPECT_EQ(count(ContactPhase::Began, "other"), 2);  // the new body touches anew
}

TEST_F(ContactTest, ObjectRemovedByAHandlerLosesItsBodyAfterTheStepSilently) {
  floor()->name = "floor";
  auto crate = box(480, 590, 20, 20);
  crate->name = "crate";
  world.setCollisionHandler([this](const ContactEvent& e) {
    events.push_back(record(e));
    for (auto& r : {e.objectA, e.objectB})
      if (r && r->name == "crate") r->removeSelf();
  });
  world.step();
  ASSERT_EQ(count(ContactPhase::Began, "crate"), 1);
  EXPECT_EQ(world.bodyCount(), 1);
  steps(3);
  EXPECT_EQ(count(ContactPhase::Ended, "crate"), 0);
  EXPECT_EQ(count(ContactPhase::Ended, ""), 0);
}

TEST_F(ContactTest, PreCollisionDisableLetsABodyPassThroughInTheSameStep) {
  auto ghost = floor();
  ghost->name = "floor";
  // Fast enough to reach the floor within one step.
  auto crate = box(480, 570, 20, 20, {.linearVelocity = {0, 600}});
  crate->name = "crate";
  int pre = 0, post = 0;
  world.setPreCollisionHandler([&](const ContactEvent& e) {
    ++pre;
    e.disable();
  });
  world.setPostCollisionHandler([&](const ContactEvent&) { ++post; });
  world.step();
  EXPECT_GE(pre, 1);
  EXPECT_EQ(post, 0);
  EXPECT_GT(crate->y(), 585);  // inside the floor already, not stopped on it
  steps(15);
  EXPECT_GT(crate->y(), 650);  // and out below it
}

TEST_F(ContactTest, SensorMarkedInAHandlerStopsColliding) {
  floor()->name = "floor";
  auto crate = box(480, 560, 20, 20, {.bounce = 0, .linearVelocity = {0, 300}});
  Body b = last;
  world.setPreCollisionHandler([&](const ContactEvent& e) {
    (e.bodyA == b ? e.bodyA : e.bodyB).setSensor(true);
  });
  steps(30);
  EXPECT_TRUE(b.isSensor());
  EXPECT_GT(crate->y(), 640);
}

// A hard hit: the creature-sized ball (radius 20 px, density 1) thrown at a
// wall at 600 px/s.
TEST_F(PhysicsTest, ContactForceOfAHardHitIsAboutEighty) {
  world.setGravity({0, 0});
  box(600, 300, 40, 400, {.type = BodyType::Static, .bounce = 0});
  ball(400, 300, 20, {.density = 1, .bounce = 0, .linearVelocity = {600, 0}});
  double strongest = 0;
  world.setPostCollisionHandler([&](const ContactEvent& e) { strongest = std::max(strongest, e.force); });
  steps(30);
  // Its momentum, 1.4 kg x 20 m/s, stopped within one step: 28 N s, 85.
  EXPECT_GT(strongest, 75);
  EXPECT_LT(strongest, 95);
}

// A walking enemy (50 x 70, density 0.1) presses on the floor with its own
// weight only: well below the force 8 that crushes enemies.
TEST_F(PhysicsTest, WalkingEnemyWeighsBelowEight) {
  floor();
  box(300, 565, 50, 70, {.density = 0.1, .friction = 0.1, .bounce = 0.1, .isFixedRotation = true});
  Body enemy = last;
  steps(30);
  double strongest = 0;
  world.setPostCollisionHandler([&](const ContactEvent& e) { strongest = std::max(strongest, e.force); });
  for (int i = 0; i < 60; ++i) {
    enemy.setLinearVelocity({-120, enemy.linearVelocity().y});
    world.step();
  }
  EXPECT_GT(strongest, 0.1);
  EXPECT_LT(strongest, 8);
  EXPECT_NEAR(contactForce(std::vector<float>{1.0f, 2.0f}), 3 * 30 / 9.8, 1e-9);
}

TEST_F(ContactTest, HandlerMayChangeVelocityDuringTheStep) {
  floor();
  auto crate = box(480, 590, 20, 20);
  Body b = last;
  steps(5);
  world.setPostCollisionHandler([&](const ContactEvent&) { b.setLinearVelocity({60, 0}); });
  world.step();
  world.setPostCollisionHandler(nullptr);
  EXPECT_NEAR(b.linearVelocity().x, 60, 1e-3);
  EXPECT_EQ(crate->y(), b.position().y);
}

// Calls a handler may not make are refused with a log line; those that make
// or destroy bodies also assert in debug builds.
TEST_F(ContactTest, HandlersCannotRestructureTheWorld) {
  floor();
  Body ground = last;
  auto crate = box(480, 590, 20, 20);
  Body b = last;
  auto spare = layer->insert(RectShape::create(5, 5));
  bool done = false;
  world.setPreCollisionHandler([&](const ContactEvent&) {
    if (done) return;
    done = true;
    EXPECT_TRUE(world.isLocked());
    b.setType(BodyType::Static);
    b.setActive(false);
    b.setFixedRotation(true);
    crate->setPosition(100, 100);
    EXPECT_FALSE(world.setScale(10));
  });
  testing::internal::CaptureStderr();
  steps(3);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("setType refused"), std::string::npos) << log;
  EXPECT_NE(log.find("moving a body refused"), std::string::npos) << log;
  EXPECT_EQ(b.type(), BodyType::Dynamic);
  EXPECT_TRUE(b.isActive());
  EXPECT_FALSE(b.isFixedRotation());
  EXPECT_NEAR(crate->y(), 590, 2);  // the body put the object back
  EXPECT_EQ(world.scale(), 30);

  auto inStep = [&](std::function<void()> act) {
    world.setPreCollisionHandler([act](const ContactEvent&) { act(); });
    world.step();
    world.setPreCollisionHandler(nullptr);
  };
  EXPECT_DEBUG_DEATH(inStep([&] { EXPECT_FALSE(world.addBody(*spare, {})); }), "physics step");
  EXPECT_DEBUG_DEATH(inStep([&] { b.destroy(); }), "physics step");
  EXPECT_DEBUG_DEATH(inStep([&] { world.addJoint(b, ground, {}); }), "physics step");
#ifdef NDEBUG
  EXPECT_TRUE(b.valid());
  EXPECT_EQ(world.bodyCount(), 2);
  EXPECT_EQ(world.jointCount(), 0);
#endif
}

// Handlers mark bodies as sensors in the middle of the step, with
// continuous collision on and fast bodies in flight: the flag reads back at
// once, the marked body stops colliding, and the engine's time-of-impact
// solver never meets a contact changed under it.
TEST_F(ContactTest, SensorsMarkedDuringTheStepWithContinuousCollision) {
  world.setContinuous(true);
  world.setGravity({0, 0});
  std::vector<Body> blocks;
  for (int i = 0; i < 6; ++i) {
    box(300 + i * 60, 300, 30, 200, {.density = 1, .bounce = 0});
    blocks.push_back(last);
  }
  for (int i = 0; i < 8; ++i) ball(100, 220 + i * 20, 6, {.isBullet = true, .linearVelocity = {4000, 0}});
  bool sawReadBack = true;
  auto mark = [&](const ContactEvent& e) {
    for (Body b : {e.bodyA, e.bodyB}) {
      for (Body& block : blocks) {
        if (b == block && !b.isSensor()) {
          b.setSensor(true);
          sawReadBack = sawReadBack && b.isSensor();
        }
      }
    }
  };
  world.setPreCollisionHandler(mark);
  world.setPostCollisionHandler(mark);
  steps(40);
  EXPECT_TRUE(sawReadBack);
  int sensors = 0;
  for (Body& block : blocks) sensors += block.isSensor() ? 1 : 0;
  EXPECT_GT(sensors, 0);
}

}  // namespace
}  // namespace platform::test
