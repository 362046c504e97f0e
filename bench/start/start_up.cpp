// Start to the first presented frame: the game (build/glorp-zida) beside a
// bare SDL program that makes the same renderer (the one the game's first
// present used), started in turn. Both run with a preloaded shim that ends
// the process at its first present and reports the clock then; a sample is
// that moment minus the moment before the fork. The game runs on a scratch
// documents folder; its first start (which makes the settings box) is not
// counted. GLORP_BENCH_GAME may name another build of the game to start.

#include "../ChildProcess.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Start {
  double us = -1;  // start to first present; negative when it failed
  std::string renderer;
};

// Starts program with the shim preloaded and extra environment; answers when
// its first present came.
Start startOnce(const std::string& program, const std::vector<std::string>& env) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const long long t0 = monotonicNs();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::setenv("LD_PRELOAD", GLORP_FIRST_PRESENT_SHIM, 1);
    ::setenv("GLORP_FIRST_PRESENT_FD", std::to_string(fds[1]).c_str(), 1);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    // The game's own log lines are not part of the table.
    if (std::FILE* null = std::fopen("/dev/null", "w")) ::dup2(fileno(null), 2);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  const std::string out = glorp::bench::readChildOutput(fds[0], pid, status);
  std::istringstream in(out);
  long long t1 = 0;
  Start s;
  if (pid > 0 && (in >> t1 >> s.renderer)) s.us = static_cast<double>(t1 - t0) / 1e3;
  return s;
}

using glorp::bench::median;

void BM_StartToFirstFrame(benchmark::State& state) {
  // GLORP_BENCH_GAME names another build of the game (another commit's, say).
  const char* other = std::getenv("GLORP_BENCH_GAME");
  const std::string game = other && *other ? other : GLORP_BINARY_DIR "/glorp-zida";
  const std::string bare = GLORP_BARE_WINDOW;
  char dir[] = "/tmp/glorp-bench-start-XXXXXX";
  if (!::mkdtemp(dir)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  // The environment strings live until the end (putenv keeps them).
  const std::vector<std::string> gameEnv = {std::string("XDG_DATA_HOME=") + dir, std::string("HOME=") + dir};
  const Start first = startOnce(game, gameEnv);
  if (first.us < 0) {
    std::filesystem::remove_all(dir);
    state.SkipWithError("the game did not present a frame");
    return;
  }
  const std::vector<std::string> bareEnv = {"SDL_RENDER_DRIVER=" + first.renderer};
  std::vector<double> ours, floor;
  for (auto _ : state) {
    const Start a = startOnce(game, gameEnv);
    const Start b = startOnce(bare, bareEnv);
    if (a.us < 0 || b.us < 0) {
      state.SkipWithError("a start did not present a frame");
      break;
    }
    ours.push_back(a.us);
    floor.push_back(b.us);
    state.SetIterationTime(a.us * 1e-6);
  }
  std::filesystem::remove_all(dir);
  const double o = median(ours), f = median(floor);
  state.counters["ours_us"] = o;
  state.counters["reference_us"] = f;
  state.counters["ratio"] = f > 0 ? o / f : 0;
  state.SetLabel(first.renderer);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
