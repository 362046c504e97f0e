// Tearing down a big tile layer: a map of one N x N layer (every cell a tile
// with a picture) is loaded and displayed untimed, then Map::destroy, which
// removes every tile's display object and the layer's group, is timed.
// Arguments: N = 300 and N = 1000 (a million tiles); with bodies, the tiles
// also carry static bodies.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/system/System.h"
#include "tilemap/Map.h"
#include "tilemap/Zarn.h"

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(GLORP_TEST_FIXTURES) / "tilemap";

// Every cell gid 1, as CSV.
std::string csvLayer(int n) {
  std::string out;
  out.reserve(static_cast<size_t>(n) * n * 2);
  for (int i = 0; i < n * n; ++i) out += i ? ",1" : "1";
  return out;
}

std::string mapText(int n, bool bodies) {
  const std::string size = std::to_string(n);
  std::string tileProps =
      bodies ? "<tile id=\"0\"><properties><property name=\"HasBody\" value=\"true\"/></properties></tile>" : "";
  return "<map version=\"1.0\" orientation=\"orthogonal\" width=\"" + size + "\" height=\"" + size +
         "\" tilewidth=\"32\" tileheight=\"32\"><tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" "
         "tileheight=\"32\"><image source=\"ground.png\" width=\"256\" height=\"128\"/>" +
         tileProps + "</tileset><layer name=\"L\" width=\"" + size + "\" height=\"" + size +
         "\"><data encoding=\"csv\">" + csvLayer(n) + "</data></layer></map>";
}

void teardown(benchmark::State& state, bool bodies) {
  const int n = static_cast<int>(state.range(0));
  const std::string text = mapText(n, bodies);
  platform::EngineOptions opts;
  opts.headless = true;
  opts.resourceRoot = kFixtures;
  opts.documentsDir = "/tmp";
  platform::Engine engine(opts);
  tilemap::Zarn zarn({.system = &engine.system(),
                      .runtime = &engine.runtime(),
                      .physics = bodies ? &engine.physics() : nullptr,
                      .limits = {}});
  size_t tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string error;
    auto map = zarn.loadMapFromText(text, "levelobjects/big.tmx", kFixtures, nullptr, &error);
    if (!map) {
      state.SkipWithError(error.c_str());
      break;
    }
    engine.stage().root().insert(zarn.createVisual(*map));
    if (bodies) zarn.buildPhysical(*map);
    tiles = map->tileLayers.empty() ? 0 : map->tileLayers[0]->tiles.size();
    state.ResumeTiming();
    map->destroy();
    state.PauseTiming();
    map.reset();
    state.ResumeTiming();
  }
  state.counters["tiles"] = static_cast<double>(tiles);
}

void BM_TearDownTileLayer(benchmark::State& state) { teardown(state, false); }
BENCHMARK(BM_TearDownTileLayer)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TearDownTileLayerWithBodies(benchmark::State& state) { teardown(state, true); }
BENCHMARK(BM_TearDownTileLayerWithBodies)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
