// World 1, level 1 played headless with its recorded solution
// (tests/solutions/W1L1.script): the level opens, the solution's waits, taps
// and flicks run untimed, and then every frame of the toss up to the end
// screen's rest is timed. Three views of the same frames:
//   BM_W1L1Frame          a frame of game logic plus physics, nothing drawn;
//   BM_W1L1PhysicsStep    the physics step inside that frame alone (the
//                         level's contact handlers run in it; they only mark
//                         and queue);
//   BM_W1L1FrameRendered  the frame and a draw by the headless renderer.
// One iteration is one play (its set-up and tear-down untimed), so the Time
// column is per play; the counters give the mean per frame: frame_us (the
// timed frame), step_us (its physics step) and physics_share (their ratio).
// The frame that builds the end screen saves the settings box (synced to
// disk): wall time above CPU time is mostly those writes.
//   BM_W1L1LevelEndFrame  the frame with the most saves of the play (the one
//                         that ends the level): its wall time, and its saves
//                         (counter saves).

#include "app/SceneNames.h"
#include "game/GameHooks.h"
#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/system/Paths.h"
#include "tools/script_player/LevelProbe.h"
#include "tools/script_player/ScriptPlayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRestPhase = 11;
constexpr int kMaxTimedFrames = 30 * 30;  // a play that never rests ends after 30 s

std::filesystem::path resourceRoot() {
  if (const char* env = std::getenv("GLORP_ASSETS"); env && *env) return env;
  return platform::System::defaultResourceRoot(nullptr);
}

// One play of the solution: the game set up on a scratch documents folder,
// the level opened and the solution's lines run up to its last flick.
class Play {
 public:
  explicit Play(const std::vector<glorp::ScriptLine>& solution) : hooks_(glorp::gameHooks()) {
    char tmpl[] = "/tmp/glorp-bench-play-XXXXXX";
    if (const char* d = mkdtemp(tmpl)) docs_ = d;
    platform::EngineOptions opts;
    opts.resourceRoot = resourceRoot();
    opts.documentsDir = docs_.empty() ? std::filesystem::path("/tmp") : docs_;
    engine_ = std::make_unique<platform::Engine>(opts);
    engine_->setTraceSink([this](int64_t, const std::string& what) { savesThisFrame_ += what == "save"; });
    hooks_.setUpServices(*engine_);
    // The physics step, timed inside the frame that runs it.
    auto step = engine_->runtime().physicsStep;
    engine_->runtime().physicsStep = [this, step] {
      const auto t0 = Clock::now();
      step();
      lastStep_ = Clock::now() - t0;
    };

    size_t lastFlick = 0;
    for (size_t i = 0; i < solution.size(); ++i)
      if (solution[i].words[0] == "flick-creature") lastFlick = i;
    for (size_t i = 0; i <= lastFlick && ok_; ++i) run(solution[i]);
    ok_ = ok_ && phase() >= 4;
  }

  ~Play() {
    hooks_.shutDown();
    engine_.reset();
    std::error_code ec;
    if (!docs_.empty()) std::filesystem::remove_all(docs_, ec);
  }

  Play(const Play&) = delete;
  Play& operator=(const Play&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // True once the end screen rests (or the play ran too long).
  bool over() const { return phase() == kRestPhase || frames_ >= kMaxTimedFrames; }

  // One frame of the play; answers the time of its physics step.
  Clock::duration frame() {
    lastStep_ = {};
    savesThisFrame_ = 0;
    const auto t0 = Clock::now();
    engine_->runtime().runFrame();
    const auto took = Clock::now() - t0;
    if (savesThisFrame_ > mostSaves_) {
      mostSaves_ = savesThisFrame_;
      mostSavesFrame_ = took;
    }
    ++frames_;
    return lastStep_;
  }
  // The frame with the most saves so far: its saves and its wall time.
  int mostSaves() const { return mostSaves_; }
  Clock::duration mostSavesFrame() const { return mostSavesFrame_; }
  platform::Engine& engine() { return *engine_; }

 private:
  double phase() const { return glorp::script::levelPhase(*engine_).value_or(-99); }

  void run(const glorp::ScriptLine& l) {
    const std::string& cmd = l.words[0];
    auto num = [&](size_t i) { return std::strtod(l.words[i].c_str(), nullptr); };
    if (cmd == "flag") {
      hooks_.setFlag(l.words[1], nlohmann::json::parse(l.rest.substr(l.words[1].size()), nullptr, false));
    } else if (cmd == "start") {
      hooks_.begin(*engine_, glorp::kLevelSceneName);
      engine_->runtime().runFrame();
    } else if (cmd == "wait") {
      engine_->runtime().advanceWithFrames(static_cast<platform::TimeMs>(num(1)));
    } else if (cmd == "tap") {
      static int finger = 9000;
      ++finger;
      engine_->touchAtContent(platform::TouchPhase::Began, finger, num(1), num(2));
      engine_->runtime().runFrame();
      engine_->touchAtContent(platform::TouchPhase::Ended, finger, num(1), num(2));
      engine_->runtime().runFrame();
    } else if (cmd == "flick-creature") {
      const int slot = l.words.size() > 4 ? static_cast<int>(num(4)) : 0;
      if (auto err = glorp::script::flickCreature(*engine_, num(1), num(2), static_cast<int>(num(3)), slot)) {
        error_ = "line " + std::to_string(l.number) + ": " + *err;
        ok_ = false;
      }
    }
  }

  glorp::GameHooks hooks_;
  std::filesystem::path docs_;
  std::unique_ptr<platform::Engine> engine_;
  Clock::duration lastStep_{};
  int savesThisFrame_ = 0, mostSaves_ = 0;
  Clock::duration mostSavesFrame_{};
  int frames_ = 0;
  bool ok_ = true;
  std::string error_;
};

const std::vector<glorp::ScriptLine>* solution(benchmark::State& state) {
  static std::optional<std::vector<glorp::ScriptLine>> lines = [] {
    std::string error;
    auto text = platform::readFile(std::filesystem::path(GLORP_SOURCE_DIR) / "tests/solutions/W1L1.script", 1 << 20);
    return text ? glorp::parseScript(*text, error) : std::nullopt;
  }();
  if (!lines) state.SkipWithError("cannot read tests/solutions/W1L1.script");
  return lines ? &*lines : nullptr;
}

enum class Timed { Frame, PhysicsStep, FrameRendered };

void playFrames(benchmark::State& state, Timed timed) {
  const auto* lines = solution(state);
  if (!lines) return;
  double stepSeconds = 0, frameSeconds = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto play = std::make_unique<Play>(*lines);
    if (!play->ok()) {
      state.SkipWithError(("the solution does not play: " + play->error()).c_str());
      break;
    }
    platform::Renderer* renderer = timed == Timed::FrameRendered ? play->engine().renderer() : nullptr;
    if (timed == Timed::FrameRendered && !renderer) {
      state.SkipWithError("no headless renderer");
      break;
    }
    state.ResumeTiming();
    double playSteps = 0;
    while (!play->over()) {
      const auto t0 = Clock::now();
      const Clock::duration step = play->frame();
      if (renderer) renderer->render(play->engine().stage());
      frameSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
      playSteps += std::chrono::duration<double>(step).count();
      ++frames;
    }
    stepSeconds += playSteps;
    if (timed == Timed::PhysicsStep) state.SetIterationTime(playSteps);
    state.PauseTiming();
    play.reset();
    state.ResumeTiming();
  }
  if (frames == 0) return;
  // Per frame, in microseconds; the Time column is per play.
  const double n = static_cast<double>(frames);
  state.counters["frames_per_play"] = n / static_cast<double>(state.iterations());
  state.counters["frame_us"] = 1e6 * frameSeconds / n;
  state.counters["step_us"] = 1e6 * stepSeconds / n;
  state.counters["physics_share"] = stepSeconds / frameSeconds;
}

void BM_W1L1Frame(benchmark::State& state) { playFrames(state, Timed::Frame); }
void BM_W1L1PhysicsStep(benchmark::State& state) { playFrames(state, Timed::PhysicsStep); }
void BM_W1L1FrameRendered(benchmark::State& state) { playFrames(state, Timed::FrameRendered); }

void BM_W1L1LevelEndFrame(benchmark::State& state) {
  const auto* lines = solution(state);
  if (!lines) return;
  double seconds = 0;
  int saves = 0;
  for (auto _ : state) {
    auto play = std::make_unique<Play>(*lines);
    if (!play->ok()) {
      state.SkipWithError(("the solution does not play: " + play->error()).c_str());
      break;
    }
    while (!play->over()) play->frame();
    const double frame = std::chrono::duration<double>(play->mostSavesFrame()).count();
    state.SetIterationTime(frame);
    seconds += frame;
    saves = std::max(saves, play->mostSaves());
  }
  if (state.iterations() == 0) return;
  state.counters["saves"] = saves;
  state.counters["frame_us"] = 1e6 * seconds / static_cast<double>(state.iterations());
}

BENCHMARK(BM_W1L1Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_W1L1LevelEndFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_W1L1PhysicsStep)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_W1L1FrameRendered)->Unit(benchmark::kMillisecond);

}  // namespace
