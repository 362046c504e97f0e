// A level-sized world (about 300 bodies, a third of them dynamic) stepped for
// 300 frames through the physics layer, with handlers that only count the
// contacts, and the same world stepped by Box2D directly (the level's own
// handlers are timed in level_physics.cpp). Reports both
// times per step and their ratio (layer / Box2D): the layer's own cost is
// what the ratio shows above 1.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/display/Display.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using platform::BodyDef;
using platform::BodyType;
using platform::ShapeDef;

constexpr int kFrames = 300;
constexpr double kScale = 30;

struct Piece {
  bool dynamic;
  bool circle;
  double x, y, w, h;  // px; circles use w as the diameter
};

// 200 static tiles (the ground and three ledges of a 1920 px wide map, and
// a wall of 8) and 100 boxes and balls dropped onto them.
std::vector<Piece> level() {
  std::vector<Piece> out;
  const double rowY[] = {620, 480, 340, 200};
  for (double y : rowY)
    for (int i = 0; i < 48; ++i) out.push_back({false, false, 20.0 + 40 * i, y, 40, 40});
  for (int i = 0; i < 8; ++i) out.push_back({false, false, 1900, 580.0 - 40 * i, 40, 40});
  for (int i = 0; i < 100; ++i) {
    double top = rowY[i % 4] - 20;
    out.push_back({true, i % 3 == 0, 40.0 + 70 * (i / 4), top - 40, 30, 30});
  }
  return out;
}

struct LayerScene {
  std::shared_ptr<platform::Group> layer = platform::Group::create();
  platform::PhysicsWorld world;
  int contacts = 0;
  explicit LayerScene(const std::vector<Piece>& pieces) {
    for (const Piece& p : pieces) {
      auto o = layer->insert(platform::RectShape::create(p.w, p.h));
      o->setPosition(p.x, p.y);
      BodyDef def{.type = p.dynamic ? BodyType::Dynamic : BodyType::Static, .density = 0.5, .friction = 0.3, .bounce = 0.1};
      def.shapes.push_back(p.circle ? ShapeDef::circle(p.w / 2) : ShapeDef::rect(p.w, p.h));
      world.addBody(*o, def);
    }
    world.setCollisionHandler([this](const platform::ContactEvent&) { ++contacts; });
    world.setPreCollisionHandler([this](const platform::ContactEvent&) { ++contacts; });
    world.setPostCollisionHandler([this](const platform::ContactEvent& e) { contacts += e.force > 8; });
    world.start();
  }
};

struct RawScene {
  b2World world{b2Vec2(0, 9.8f)};
  explicit RawScene(const std::vector<Piece>& pieces) {
    for (const Piece& p : pieces) {
      b2BodyDef bd;
      bd.type = p.dynamic ? b2_dynamicBody : b2_staticBody;
      bd.position.Set(static_cast<float>(p.x / kScale), static_cast<float>(p.y / kScale));
      b2Body* b = world.CreateBody(&bd);
      b2FixtureDef fd;
      fd.density = 0.5f, fd.friction = 0.3f, fd.restitution = 0.1f;
      b2CircleShape c;
      b2PolygonShape box;
      if (p.circle) {
        c.m_radius = static_cast<float>(p.w / 2 / kScale);
        fd.shape = &c;
      } else {
        box.SetAsBox(static_cast<float>(p.w / 2 / kScale), static_cast<float>(p.h / 2 / kScale));
        fd.shape = &box;
      }
      b->CreateFixture(&fd);
    }
  }
};

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_PhysicsStep(benchmark::State& state) {
  const std::vector<Piece> pieces = level();
  double layerTime = 0, rawTime = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    LayerScene layer(pieces);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) layer.world.step();
    auto t1 = std::chrono::steady_clock::now();
    RawScene raw(pieces);
    auto t2 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) raw.world.Step(1.0f / 30, 3, 8);
    auto t3 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(layer.contacts);
    layerTime += seconds(t1 - t0);
    rawTime += seconds(t3 - t2);
    steps += kFrames;
    state.SetIterationTime(seconds(t1 - t0));
  }
  state.counters["bodies"] = static_cast<double>(pieces.size());
  state.counters["ours_us"] = layerTime / static_cast<double>(steps) * 1e6;
  state.counters["reference_us"] = rawTime / static_cast<double>(steps) * 1e6;
  state.counters["ratio"] = rawTime > 0 ? layerTime / rawTime : 0;
}
BENCHMARK(BM_PhysicsStep)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
