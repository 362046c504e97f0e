// The collision handlers in real physics runs: bodies meet in the world, the
// handlers mark and queue, and the frame's queue steps act on the next frame.

#include "level/play/CollisionRules.h"
#include "level/play/PlayContacts.h"
#include "level/play/PlayEffects.h"
#include "level/play/PlayEffectsQueues.h"
#include "level/rules/Phases.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/level/break_fixture.h"

namespace glorp::level::test {
namespace {

class CollisionRunsTest : public BreakFixture {
 protected:
  void SetUp() override {
    BreakFixture::SetUp();
    scene->gamePhase = rules::phase::flying;
    scene->flightStartTime = 1;
    engine->runtime().advance(10000);
  }
  // The three contact handlers, as the build registers them.
  void listen() {
    auto& world = engine->physics();
    world.setCollisionHandler([this](const platform::ContactEvent& e) { onCollision(*scene, e); });
    world.setPreCollisionHandler([this](const platform::ContactEvent& e) { onPreCollision(*scene, e); });
    world.setPostCollisionHandler([this](const platform::ContactEvent& e) { onPostCollision(*scene, e); });
  }
  // The creature: a dynamic 30 x 70 body at (x, y) moving at velocity.
  GameObjectId creature(double x, double y, platform::Point velocity) {
    auto body = platform::RectShape::create(30, 70);
    body->setPosition(x, y);
    scene->objectGroup()->insert(body);
    GameObjectId id = scene->makeGameObject(body);
    GameObject& r = rec(id);
    r.isPlayer = true;
    r.body = engine->physics().addBody(*body, platform::BodyDef{.density = 0.4, .bounce = 0.1, .isBullet = true});
    r.body.setLinearVelocity(velocity);
    scene->player = id;
    return id;
  }
  // One frame: the physics step, then the queue steps the contacts fed.
  void frame() {
    engine->runtime().runFrames(1);
    updateBalloonLift(*scene);
    processToBurst(*scene);
    processToPop(*scene);
    processToDestroy(*scene);
  }
  const GameObject* byName(const char* spriteFile) {
    for (GameObject* o : built()) {
      auto* image = dynamic_cast<platform::ImageObject*>(o->display.weak().lock().get());
      if (image && image->path.find(spriteFile) != std::string::npos) return o;
    }
    return nullptr;
  }
};

TEST_F(CollisionRunsTest, CreatureBreaksAOneHitPointBlockAndFliesOn) {
  ASSERT_TRUE(loadText(mapXml(object("Block", 400, 400, 100, 40,
                                     prop("spriteFile", "crate") + prop("static", "") +
                                         prop("popSpriteFile", "crate_broken") +
                                         prop("damagedSpriteFile", "crate_damaged") + prop("hitPoints", "2")))));
  ASSERT_TRUE(buildBreakables());
  GameObject& block = *built()[0];
  block.hitPoints = 1;  // worn down by earlier hits
  listen();
  GameObjectId who = creature(450, 250, {0, 400});
  for (int i = 0; i < 30 && !block.wasRemoved; ++i) frame();
  EXPECT_TRUE(block.wasRemoved);
  EXPECT_EQ(scene->breakScore, 25);
  // It passed through: nothing stopped it at the block's top.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_GT(rec(who).display->y(), 420);
}

TEST_F(CollisionRunsTest, BalloonRisesAndPopsOnTheCreature) {
  ASSERT_TRUE(loadText(mapXml(object("Orb", 400, 500, 60, 60,
                                     prop("spriteFile", "balloon_red") + prop("density", "-2") +
                                         prop("popSpriteFile", "balloon_pop")))));
  ASSERT_TRUE(buildBreakables());
  GameObject& balloon = *built()[0];
  const double startY = balloon.display->y();
  listen();
  // Let it rise a while, then drop the creature onto it.
  for (int i = 0; i < 45; ++i) frame();
  EXPECT_LT(balloon.display->y(), startY - 5);
  creature(430, balloon.display->y() - 150, {0, 300});
  for (int i = 0; i < 30 && !balloon.wasRemoved; ++i) frame();
  EXPECT_TRUE(balloon.wasRemoved);
  EXPECT_EQ(plays("balloon_pop"), 1);
}

TEST_F(CollisionRunsTest, ExplosiveChainBurstsItsNeighbour) {
  const std::string tnt = prop("spriteFile", "tnt_crate") + prop("static", "") + prop("explosive", "");
  ASSERT_TRUE(loadText(mapXml(object("Block", 400, 500, 60, 60, tnt) + object("Block", 470, 500, 60, 60, tnt))));
  ASSERT_TRUE(buildBreakables());
  GameObject& first = *built()[0];
  GameObject& second = *built()[1];
  listen();
  creature(430, 380, {0, 300});
  for (int i = 0; i < 30 && !first.wasRemoved; ++i) frame();
  ASSERT_TRUE(first.wasRemoved);
  EXPECT_FALSE(second.wasRemoved);
  // Its fire reaches the neighbour, which bursts in turn.
  for (int i = 0; i < 10 && !second.wasRemoved; ++i) frame();
  EXPECT_TRUE(second.wasRemoved);
  EXPECT_GE(plays("explode"), 1);
}

// The same chain with continuous collision on: the handlers mark bodies as
// sensors inside the step, which must never reach the engine's time-of-impact
// solver as a contact with no points (it aborted before the physics layer
// deferred the fixtures' change to the end of the step).
TEST_F(CollisionRunsTest, ExplosiveChainWithContinuousCollision) {
  engine->physics().setContinuous(true);
  const std::string tnt = prop("spriteFile", "tnt_crate") + prop("static", "") + prop("explosive", "");
  ASSERT_TRUE(loadText(mapXml(object("Block", 400, 500, 60, 60, tnt) + object("Block", 470, 500, 60, 60, tnt))));
  ASSERT_TRUE(buildBreakables());
  GameObject& second = *built()[1];
  listen();
  creature(430, 380, {0, 300});
  for (int i = 0; i < 40 && !second.wasRemoved; ++i) frame();
  EXPECT_TRUE(second.wasRemoved);
}

// The record of a body is looked up once and kept on the body; a record made
// later for the body's display object (or a zone's) is found from then on.
TEST_F(CollisionRunsTest, ABodyFindsARecordMadeAfterItsFirstLookUp) {
  for (bool zone : {false, true}) {
    SCOPED_TRACE(zone ? "zone" : "object");
    auto shape = platform::RectShape::create(10, 10);
    engine->stage().root().insert(shape);
    platform::Body body = engine->physics().addBody(*shape, platform::BodyDef{});
    for (int twice = 0; twice < 2; ++twice) {
      LevelScene::BodyRecords none = scene->recordsFor(shape.get(), body);
      EXPECT_EQ(none.display, shape.get());
      EXPECT_EQ(none.object, nullptr);
      EXPECT_EQ(none.zone, nullptr);
    }
    if (zone) {
      GameZoneId id = scene->makeGameZone(shape);
      for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(scene->recordsFor(shape.get(), body).zone, scene->zone(id));
    } else {
      GameObjectId id = scene->makeGameObject(shape);
      for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(scene->recordsFor(shape.get(), body).object, scene->object(id));
    }
    EXPECT_EQ(scene->recordsFor(nullptr, body).object, nullptr);  // removed during the step
  }
}

}  // namespace
}  // namespace glorp::level::test
