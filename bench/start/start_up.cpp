// Start to the first presented frame: the game (build/glorp-zida) beside a
// bare SDL program that makes the same renderer (the one the game's first
// present used, with the framebuffer acceleration hint the game left then),
// started in turn, one pair an iteration, the order swapped every other pair
// so neither always runs first. Both run with a preloaded shim that ends the
// process at its first present and reports the clock then; a sample is that
// moment minus the moment before the fork (wall), and the CPU time the
// process used up to then, all its threads included (steadier on a loaded
// machine). Counters: the medians ours_us / reference_us (wall) and
// cpu_ours_us / cpu_reference_us, and the spread of the pairs' wall ratios
// (ratio_q1 .. ratio_q3, the middle half). The game runs on a scratch
// documents folder; its first start (which makes the settings box) is not
// counted. Two rows:
//   BM_StartToFirstFrameInWindow  in a real X11 window: on the display in
//       DISPLAY, or, with none, on an X server of its own (Xvfb, on a
//       display it finds free, stopped at the end); skipped when there is
//       neither;
//   BM_StartToFirstFrameOffscreen  with the video driver this process was
//       given (bench/run gives offscreen): no window system at all.
//   GLORP_BENCH_GAME  another build of the game to start (another commit's);
//   GLORP_BENCH_CPU   a CPU number: both programs are pinned to that CPU.

#include "../ChildProcess.h"

#include <benchmark/benchmark.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double cpuUs(const rusage& u) {
  auto us = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec); };
  return us(u.ru_utime) + us(u.ru_stime);
}

struct Start {
  double us = -1;  // start to first present; negative when it failed
  double cpuUs = 0;
  std::string renderer;
  std::string framebuffer;  // the framebuffer acceleration hint, "-" for none
};

// Starts program with the shim preloaded and extra environment, pinned to
// `cpu` unless it is negative; answers when its first present came.
Start startOnce(const std::string& program, const std::vector<std::string>& env, int cpu) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const long long t0 = monotonicNs();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (cpu >= 0) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      ::sched_setaffinity(0, sizeof one, &one);
    }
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
  rusage usage{};
  const std::string out = glorp::bench::readChildOutput(fds[0], pid, status, &usage);
  std::istringstream in(out);
  long long t1 = 0;
  Start s;
  if (pid > 0 && (in >> t1 >> s.renderer >> s.framebuffer)) {
    s.us = static_cast<double>(t1 - t0) / 1e3;
    s.cpuUs = cpuUs(usage);
  }
  return s;
}

using glorp::bench::median;

// The value a quarter (q 1) or three quarters (q 3) of the way up.
double quartile(std::vector<double> v, int q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() * static_cast<size_t>(q) / 4];
}

// An X server of the benchmark's own (Xvfb), started on a free display
// (Xvfb picks it and tells it through -displayfd) and stopped when this ends;
// it also ends if the benchmark dies (it is sent SIGTERM then).
class OwnXServer {
 public:
  OwnXServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (std::FILE* null = std::fopen("/dev/null", "w")) {
        ::dup2(fileno(null), 1);
        ::dup2(fileno(null), 2);
      }
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x800x24",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
      ::close(fds[0]);
      return;
    }
    // The display number and a newline, once the server takes clients.
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) display_ = ":" + number;
  }
  ~OwnXServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The environment of both programs for a start in a real X11 window: the
// display given to this process, else that of an X server of our own
// (started at the first call, stopped at exit); nothing when there is none.
std::optional<std::vector<std::string>> x11Environment() {
  const char* given = std::getenv("DISPLAY");
  if (given && *given) return std::vector<std::string>{"SDL_VIDEODRIVER=x11", std::string("DISPLAY=") + given};
  static OwnXServer server;
  if (server.display().empty()) return std::nullopt;
  return std::vector<std::string>{"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.display()};
}

// One row: the pairs started with `env` added to both programs' environment.
void startToFirstFrame(benchmark::State& state, const std::vector<std::string>& env) {
  const char* other = std::getenv("GLORP_BENCH_GAME");
  const std::string game = other && *other ? other : GLORP_BINARY_DIR "/glorp-zida";
  const std::string bare = GLORP_BARE_WINDOW;
  const char* pin = std::getenv("GLORP_BENCH_CPU");
  const int cpu = pin && *pin ? std::atoi(pin) : -1;
  char dir[] = "/tmp/glorp-bench-start-XXXXXX";
  if (!::mkdtemp(dir)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  // The environment strings live until the end (putenv keeps them).
  std::vector<std::string> gameEnv = {std::string("XDG_DATA_HOME=") + dir, std::string("HOME=") + dir};
  gameEnv.insert(gameEnv.end(), env.begin(), env.end());
  const Start first = startOnce(game, gameEnv, cpu);
  if (first.us < 0) {
    std::filesystem::remove_all(dir);
    state.SkipWithError("the game did not present a frame");
    return;
  }
  std::vector<std::string> bareEnv = env;
  bareEnv.push_back("SDL_RENDER_DRIVER=" + first.renderer);
  if (first.framebuffer != "-") bareEnv.push_back("SDL_FRAMEBUFFER_ACCELERATION=" + first.framebuffer);
  std::vector<double> ours, floor, oursCpu, floorCpu, ratios;
  bool gameFirst = true;
  for (auto _ : state) {
    Start a, b;
    if (gameFirst) {
      a = startOnce(game, gameEnv, cpu);
      b = startOnce(bare, bareEnv, cpu);
    } else {
      b = startOnce(bare, bareEnv, cpu);
      a = startOnce(game, gameEnv, cpu);
    }
    gameFirst = !gameFirst;
    if (a.us < 0 || b.us < 0) {
      state.SkipWithError("a start did not present a frame");
      break;
    }
    ours.push_back(a.us);
    floor.push_back(b.us);
    oursCpu.push_back(a.cpuUs);
    floorCpu.push_back(b.cpuUs);
    ratios.push_back(a.us / b.us);
    state.SetIterationTime(a.us * 1e-6);
  }
  std::filesystem::remove_all(dir);
  const double o = median(ours), f = median(floor);
  state.counters["ours_us"] = o;
  state.counters["reference_us"] = f;
  state.counters["ratio"] = f > 0 ? o / f : 0;
  state.counters["ratio_q1"] = quartile(ratios, 1);
  state.counters["ratio_q3"] = quartile(ratios, 3);
  state.counters["cpu_ours_us"] = median(oursCpu);
  state.counters["cpu_reference_us"] = median(floorCpu);
  state.SetLabel(first.renderer + (first.framebuffer == "0" ? ", no framebuffer acceleration" : ""));
}

void BM_StartToFirstFrameInWindow(benchmark::State& state) {
  const auto env = x11Environment();
  if (!env) {
    state.SkipWithError("no X display, and no Xvfb to start one");
    return;
  }
  startToFirstFrame(state, *env);
}

void BM_StartToFirstFrameOffscreen(benchmark::State& state) { startToFirstFrame(state, {}); }

BENCHMARK(BM_StartToFirstFrameInWindow)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstFrameOffscreen)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
