// A level at every cap at once (tests/level/caps_fixture.h: the Physics
// layer full, the most dynamic bodies and joints, as many of them piled on
// one point with an outline of the most points as the overlapping pairs
// allow, ground tiles up to the body cap), played headless as a community
// level for 3 s of frames. One iteration is
// one play, its set-up untimed; the Time column is the play's slowest frame.
// Counters: open_ms (the frame that builds the level, from the title), slowest_ms (the
// slowest frame after it, over every play), mean_ms (the mean frame), and
// peak_rss_mb (the process's peak resident memory when the last play ends,
// the game's own start-up included: run this benchmark alone for the figure).

#include "app/SceneNames.h"
#include "game/GameHooks.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/level/caps_fixture.h"
#include "tools/script_player/ScriptPlayer.h"

#include <benchmark/benchmark.h>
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

constexpr int kFrames = 3 * 60;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// This thread's processor time in ms: on a busy machine the wall time of a
// frame also counts the time the thread waited for a processor.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The fixture in a scratch file while a run lasts.
struct FixtureFile {
  FixtureFile() { std::ofstream(path, std::ios::binary) << glorp::test::caps::levelAtTheCaps(); }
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

void BM_LevelAtTheCaps(benchmark::State& state) {
  double open = 0, openCpu = 0, openStep = 0, slowestCpu = 0, slowest = 0, total = 0;
  int64_t frames = 0;
  int bodies = 0, joints = 0;
  const FixtureFile fixture;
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
      state.SkipWithError("the level at the caps does not open as a level");
      break;
    }
    double playSlowest = 0;
    for (int i = 0; i < kFrames; ++i) {
      t0 = Clock::now();
      c0 = cpuMs();
      engine->runtime().runFrame();
      const double ms = msSince(t0);
      slowestCpu = std::max(slowestCpu, cpuMs() - c0);
      playSlowest = std::max(playSlowest, ms);
      total += ms;
    }
    frames += kFrames;
    slowest = std::max(slowest, playSlowest);
    bodies = engine->physics().bodyCount();
    joints = engine->physics().jointCount();
    state.SetIterationTime(playSlowest / 1000);
    state.PauseTiming();
    player.reset();
    state.ResumeTiming();
  }
  if (frames == 0) return;
  state.counters["open_ms"] = open;
  state.counters["open_cpu_ms"] = openCpu;
  state.counters["open_step_ms"] = openStep;
  state.counters["slowest_cpu_ms"] = slowestCpu;
  state.counters["slowest_ms"] = slowest;
  state.counters["mean_ms"] = total / static_cast<double>(frames);
  state.counters["peak_rss_mb"] = peakRssMb();
  state.counters["bodies"] = bodies;
  state.counters["joints"] = joints;
}

BENCHMARK(BM_LevelAtTheCaps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
