// Levels at the caps, played headless as community levels. One iteration is
// one play, its set-up untimed; the Time column is the play's slowest frame.
//
// BM_LevelAtTheCaps: a level at every cap at once (tests/level/caps_fixture.h:
// the Physics layer full, the most moving shapes and joints, as many of them
// piled on one point with an outline of the most points as the overlapping
// pairs allow, ground tiles up to the body cap), for 3 s of frames.
// BM_HeapAfterStart/n/w/h: n crates of w x h px that start apart, each
// touching nothing, and fall through a funnel into one heap a few seconds in,
// for 12 s of frames: what the start's checks cannot see.
//
// Counters: open_ms (the frame that builds the level, from the title; its
// processor time and the first physics step's share beside it), slowest_ms
// (the slowest frame after it, over every play; slowest_cpu_ms its processor
// time), mean_ms (the mean frame), contacts (the most touching shape pairs in
// a frame), and peak_rss_mb (the process's peak resident memory when the last
// play ends, the game's own start-up included: run one benchmark alone, with
// --benchmark_filter, for the figure).

#include "app/SceneNames.h"
#include "game/GameHooks.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/level/caps_fixture.h"
#include "tools/script_player/ScriptPlayer.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;


double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// This thread's processor time in ms: on a busy machine the wall time of a
// frame also counts the time the thread waited for a processor.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A level in a scratch file while a run lasts.
struct FixtureFile {
  explicit FixtureFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  ~FixtureFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  const std::string path =
      (std::filesystem::temp_directory_path() / ("glorp-bench-caps-" + std::to_string(getpid()) + ".tmx")).string();
};

bool runLines(glorp::ScriptPlayer& player, const std::string& text, std::string& failure) {
  auto lines = glorp::parseScript(text, failure);
  if (!lines) return false;
  for (const glorp::ScriptLine& l : *lines)
    if (!player.runLine(l, failure)) return false;
  return true;
}

double peakRssMb() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Plays the level `frames` frames an iteration and reports the counters.
void playLevel(benchmark::State& state, const std::string& text, int frames) {
  double open = 0, openCpu = 0, openStep = 0, slowestCpu = 0, slowest = 0, total = 0;
  int64_t played = 0;
  int bodies = 0, joints = 0, contacts = 0;
  const FixtureFile fixture(text);
  for (auto _ : state) {
    std::ostringstream trace;
    auto player = std::make_unique<glorp::ScriptPlayer>(glorp::gameHooks(), trace);
    std::string failure;
    // The game starts on its title; the frame that changes to the level builds it.
    if (!runLines(*player, "community-level " + fixture.path + "\nstart\n", failure) || !player->engine()) {
      state.SkipWithError(failure.c_str());
      break;
    }
    platform::Engine* engine = player->engine();
    double stepMs = 0;
    auto step = engine->runtime().physicsStep;
    engine->runtime().physicsStep = [&stepMs, step] {
      const auto s0 = Clock::now();
      step();
      stepMs += msSince(s0);
    };
    engine->scenes().gotoScene(glorp::kLevelSceneName);
    auto t0 = Clock::now();
    double c0 = cpuMs();
    engine->runtime().runFrame();
    open = std::max(open, msSince(t0));
    openCpu = std::max(openCpu, cpuMs() - c0);
    openStep = std::max(openStep, stepMs);
    if (engine->scenes().currentName() != glorp::kLevelSceneName || engine->physics().bodyCount() == 0) {
      state.SkipWithError("the level does not open as a level");
      break;
    }
    double playSlowest = 0;
    for (int i = 0; i < frames; ++i) {
      t0 = Clock::now();
      c0 = cpuMs();
      engine->runtime().runFrame();
      const double ms = msSince(t0);
      slowestCpu = std::max(slowestCpu, cpuMs() - c0);
      playSlowest = std::max(playSlowest, ms);
      total += ms;
      contacts = std::max(contacts, engine->physics().native().GetContactCount());
    }
    played += frames;
    slowest = std::max(slowest, playSlowest);
    bodies = engine->physics().bodyCount();
    joints = engine->physics().jointCount();
    state.SetIterationTime(playSlowest / 1000);
    state.PauseTiming();
    player.reset();
    state.ResumeTiming();
  }
  if (played == 0) return;
  state.counters["open_ms"] = open;
  state.counters["open_cpu_ms"] = openCpu;
  state.counters["open_step_ms"] = openStep;
  state.counters["slowest_cpu_ms"] = slowestCpu;
  state.counters["slowest_ms"] = slowest;
  state.counters["mean_ms"] = total / static_cast<double>(played);
  state.counters["peak_rss_mb"] = peakRssMb();
  state.counters["bodies"] = bodies;
  state.counters["joints"] = joints;
  state.counters["contacts"] = contacts;
}

void BM_LevelAtTheCaps(benchmark::State& state) { playLevel(state, glorp::test::caps::levelAtTheCaps(), 3 * 60); }

void BM_HeapAfterStart(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
  playLevel(state, glorp::test::caps::levelWithAHeap(n, width, height), 12 * 60);
}

BENCHMARK(BM_LevelAtTheCaps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// Arguments: the crates, their width and height: as many as a level may
// move, 80 x 40 and as sticks of 3 x 600.
constexpr int64_t kMovingCap = static_cast<int64_t>(glorp::level::kLevelCaps.dynamicShapes);
BENCHMARK(BM_HeapAfterStart)
    ->Args({kMovingCap, 80, 40})
    ->Args({kMovingCap, 3, 600})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
