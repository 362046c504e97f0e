// The physics step of a heavy level (bench/fixtures/heavy_level.tmx: world 1,
// level 5 twice as wide, with more stones and crates: about 300 bodies, a
// third of them dynamic) with the level's own contact handlers registered,
// beside a bare Box2D clone of the same world made right after the level
// opens. Each iteration opens the level afresh
// (untimed), clones it, and then steps both worlds kFrames times, one step
// of each in turn, so that both see the same load. Counters: ours_us and
// reference_us (mean per step), their ratio, and the bodies of the world.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/GameHooks.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "tools/script_player/ScriptPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 150;

// The level opened as a community level and played up to its first step.
const char* const kOpen =
    "community-level " GLORP_SOURCE_DIR "/bench/fixtures/heavy_level.tmx\n"
    "start level\n"
    "wait 100\n";

// A copy of every body, fixture and joint of a world into a new one with
// neither a contact listener nor a filter: what Box2D alone would step.
std::unique_ptr<b2World> cloneWorld(b2World& from) {
  auto to = std::make_unique<b2World>(from.GetGravity());
  to->SetContinuousPhysics(from.GetContinuousPhysics());
  to->SetAllowSleeping(from.GetAllowSleeping());
  std::unordered_map<b2Body*, b2Body*> bodies;
  for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
    b2BodyDef d;
    d.type = b->GetType();
    d.position = b->GetPosition();
    d.angle = b->GetAngle();
    d.linearVelocity = b->GetLinearVelocity();
    d.angularVelocity = b->GetAngularVelocity();
    d.linearDamping = b->GetLinearDamping();
    d.angularDamping = b->GetAngularDamping();
    d.allowSleep = b->IsSleepingAllowed();
    d.awake = b->IsAwake();
    d.fixedRotation = b->IsFixedRotation();
    d.bullet = b->IsBullet();
    d.enabled = b->IsEnabled();
    d.gravityScale = b->GetGravityScale();
    b2Body* copy = to->CreateBody(&d);
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.density = f->GetDensity();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.restitutionThreshold = f->GetRestitutionThreshold();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      copy->CreateFixture(&fd);
    }
    b2MassData mass;
    b->GetMassData(&mass);
    copy->SetMassData(&mass);
    bodies[b] = copy;
  }
  for (b2Joint* j = from.GetJointList(); j; j = j->GetNext()) {
    b2Body* a = bodies[j->GetBodyA()];
    b2Body* b = bodies[j->GetBodyB()];
    switch (j->GetType()) {
      case e_revoluteJoint: {
        auto* r = static_cast<const b2RevoluteJoint*>(j);
        b2RevoluteJointDef d;
        d.bodyA = a, d.bodyB = b, d.localAnchorA = r->GetLocalAnchorA(), d.localAnchorB = r->GetLocalAnchorB();
        d.referenceAngle = r->GetReferenceAngle();
        d.enableLimit = r->IsLimitEnabled(), d.lowerAngle = r->GetLowerLimit(), d.upperAngle = r->GetUpperLimit();
        d.enableMotor = r->IsMotorEnabled(), d.motorSpeed = r->GetMotorSpeed();
        d.maxMotorTorque = r->GetMaxMotorTorque(), d.collideConnected = r->GetCollideConnected();
        to->CreateJoint(&d);
        break;
      }
      case e_distanceJoint: {
        auto* r = static_cast<const b2DistanceJoint*>(j);
        b2DistanceJointDef d;
        d.bodyA = a, d.bodyB = b, d.localAnchorA = r->GetLocalAnchorA(), d.localAnchorB = r->GetLocalAnchorB();
        d.length = r->GetLength(), d.minLength = r->GetMinLength(), d.maxLength = r->GetMaxLength();
        d.stiffness = r->GetStiffness(), d.damping = r->GetDamping(), d.collideConnected = r->GetCollideConnected();
        to->CreateJoint(&d);
        break;
      }
      case e_weldJoint: {
        auto* r = static_cast<const b2WeldJoint*>(j);
        b2WeldJointDef d;
        d.bodyA = a, d.bodyB = b, d.localAnchorA = r->GetLocalAnchorA(), d.localAnchorB = r->GetLocalAnchorB();
        d.referenceAngle = r->GetReferenceAngle(), d.stiffness = r->GetStiffness(), d.damping = r->GetDamping();
        d.collideConnected = r->GetCollideConnected();
        to->CreateJoint(&d);
        break;
      }
      default:
        break;  // the game makes no other kind
    }
  }
  return to;
}

const std::vector<glorp::ScriptLine>& openScript() {
  static const std::vector<glorp::ScriptLine> lines = [] {
    std::string error;
    return glorp::parseScript(kOpen, error).value_or(std::vector<glorp::ScriptLine>{});
  }();
  return lines;
}

void BM_HeavyLevelStep(benchmark::State& state) {
  double ours = 0, reference = 0;
  int64_t steps = 0;
  int bodies = 0, dynamic = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::ostringstream trace;
    auto player = std::make_unique<glorp::ScriptPlayer>(glorp::gameHooks(), trace);
    std::string failure;
    for (const glorp::ScriptLine& l : openScript())
      if (!player->runLine(l, failure)) break;
    platform::Engine* engine = player->engine();
    if (openScript().empty() || !failure.empty() || !engine || !engine->physics().isRunning() ||
        engine->physics().bodyCount() == 0) {
      state.SkipWithError(("the heavy level does not open: " + failure).c_str());
      break;
    }
    platform::PhysicsWorld& world = engine->physics();
    b2World* native = &world.native();
    std::unique_ptr<b2World> clone = cloneWorld(*native);
    bodies = world.bodyCount();
    dynamic = 0;
    for (const b2Body* b = native->GetBodyList(); b; b = b->GetNext()) dynamic += b->GetType() == b2_dynamicBody;
    const float dt = static_cast<float>(platform::PhysicsWorld::kStepSeconds);
    const int velocity = world.velocityIterations(), position = world.positionIterations();
    double playOurs = 0;
    for (int i = 0; i < kFrames; ++i) {
      const auto t0 = Clock::now();
      world.step();
      const auto t1 = Clock::now();
      clone->Step(dt, velocity, position);
      const auto t2 = Clock::now();
      playOurs += std::chrono::duration<double>(t1 - t0).count();
      reference += std::chrono::duration<double>(t2 - t1).count();
    }
    ours += playOurs;
    steps += kFrames;
    state.SetIterationTime(playOurs);
    clone.reset();
    player.reset();
    state.ResumeTiming();
  }
  if (steps == 0) return;
  const double n = static_cast<double>(steps);
  state.counters["ours_us"] = 1e6 * ours / n;
  state.counters["reference_us"] = 1e6 * reference / n;
  state.counters["ratio"] = reference > 0 ? ours / reference : 0;
  state.counters["bodies"] = bodies;
  state.counters["dynamic"] = dynamic;
}

BENCHMARK(BM_HeavyLevelStep)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
