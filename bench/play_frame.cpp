// World 1, level 1 played headless with its recorded solution
// (tests/solutions/W1L1.script): the level opens, the solution's waits, taps
// and flicks run untimed, and then every frame of the toss up to the end
// screen's rest is timed (about 140 frames a play). One iteration is one
// play, its set-up and tear-down untimed; the Time column is the mean of its
// frames, so every row reads as one frame:
//   BM_W1L1Frame          a frame of game logic plus physics, nothing drawn;
//   BM_W1L1PhysicsStep    the physics step inside that frame alone (the
//                         level's contact handlers run in it; they only mark
//                         and queue);
//   BM_W1L1FrameRendered  the frame and its draw by the headless renderer;
//   BM_W1L1FrameVsFloor   the same, beside the floor of that draw in bare SDL
//                         (clear, one screen-sized sky texture and the tiles
//                         in view as textured quads, the same pictures at the
//                         same places), the two alternating frame by frame:
//                         counters ours_us and reference_us (wall), and
//                         cpu_ours_us and cpu_reference_us (the thread's CPU
//                         time, which a busy machine's other work does not
//                         add to while this thread waits for a core).
// The counters give frames_per_play and, per frame, frame_us, step_us and
// physics_share.
// The frame that builds the end screen saves the settings box (synced to
// disk): wall time above CPU time is mostly those writes.
//   BM_W1L1LevelEndFrame  the frame with the most saves of the play (the one
//                         that ends the level): its wall time, and its saves
//                         (counter saves).

#include "app/SceneNames.h"
#include "game/GameHooks.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/system/Paths.h"
#include "tools/script_player/LevelProbe.h"
#include "tools/script_player/ScriptPlayer.h"
#include "tilemap/Map.h"
#include "tilemap/TileLayer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The CPU time this thread has used, in seconds.
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr double kRestPhase = glorp::level::rules::phase::endComplete;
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
    ok_ = ok_ && phase() >= glorp::level::rules::phase::flying;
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

// A tile of the frame as the floor draws it: its picture, the part of the
// picture, and where it lands in the window.
struct TileQuad {
  std::string path;
  SDL_Rect source;
  SDL_FRect window;
};

// The tiles of the loaded level's tile layers that show in this frame.
std::vector<TileQuad> tilesInView(platform::Engine& engine) {
  std::vector<TileQuad> out;
  glorp::level::LevelScene* scene = glorp::script::loadedLevel(engine);
  if (!scene || !scene->map) return out;
  const platform::Stage& stage = engine.stage();
  const platform::Point o = stage.contentToWindow({0, 0}), one = stage.contentToWindow({1, 0});
  const double k = one.x - o.x > 0 ? one.x - o.x : 1;
  const platform::Transform toWindow{k, 0, 0, k, o.x, o.y};
  const double w = stage.windowWidth(), h = stage.windowHeight();
  for (const auto& layer : scene->map->tileLayers) {
    const platform::Group* group = layer->getVisual();
    if (!group || !group->isVisible()) continue;
    for (const auto& tile : group->children()) {
      if (!tile->isVisible()) continue;
      TileQuad q;
      std::optional<platform::Bounds> source;
      if (tile->kind() == platform::ObjectKind::Image) {
        const auto& image = static_cast<const platform::ImageObject&>(*tile);
        q.path = image.path;
        source = image.source;
      } else if (tile->kind() == platform::ObjectKind::Sprite) {
        const auto& sprite = static_cast<const platform::SpriteObject&>(*tile);
        const platform::SheetFrame* f = sprite.sheet() ? sprite.sheet()->frame(sprite.sheetFrame()) : nullptr;
        if (!f) continue;
        q.path = sprite.sheet()->path();
        source = f->source;
      } else {
        continue;
      }
      const platform::Transform m = tile->contentTransform().then(toWindow);
      const platform::Bounds b = tile->localBounds();
      const platform::Point p0 = m.apply({b.xMin, b.yMin}), p1 = m.apply({b.xMax, b.yMax});
      if (std::max(p0.x, p1.x) < 0 || std::max(p0.y, p1.y) < 0 || std::min(p0.x, p1.x) > w ||
          std::min(p0.y, p1.y) > h)
        continue;
      q.window = {static_cast<float>(std::min(p0.x, p1.x)), static_cast<float>(std::min(p0.y, p1.y)),
                  static_cast<float>(std::abs(p1.x - p0.x)), static_cast<float>(std::abs(p1.y - p0.y))};
      q.source = source ? SDL_Rect{static_cast<int>(source->xMin), static_cast<int>(source->yMin),
                                   static_cast<int>(source->width()), static_cast<int>(source->height())}
                        : SDL_Rect{0, 0, 0, 0};
      out.push_back(std::move(q));
    }
  }
  return out;
}

// The least a bare SDL program does to draw the frame's background: its own
// software renderer on a 960 x 640 surface, a clear, one screen-sized sky
// texture copied whole, and each tile copied from its picture (loaded as
// the game loads it, in the frame's pixel format).
class BareFloor {
 public:
  BareFloor() {
    target_ = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888);
    if (target_) renderer_ = SDL_CreateSoftwareRenderer(target_);
  }
  ~BareFloor() {
    for (auto& [path, t] : pictures_)
      if (t) SDL_DestroyTexture(t);
    if (sky_) SDL_DestroyTexture(sky_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
  }
  BareFloor(const BareFloor&) = delete;
  BareFloor& operator=(const BareFloor&) = delete;

  bool ok() const { return renderer_ != nullptr; }

  // The sky texture, once, in the level's sky colours (top to bottom).
  void makeSky(const platform::Color& top, const platform::Color& bottom) {
    if (sky_ || !renderer_) return;
    std::vector<Uint32> pixels(static_cast<size_t>(target_->w) * static_cast<size_t>(target_->h));
    auto byte = [](double v) { return static_cast<Uint32>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    for (int y = 0; y < target_->h; ++y) {
      const double t = (y + 0.5) / target_->h;
      const Uint32 px = 0xFF000000u | byte(top.r + (bottom.r - top.r) * t) << 16 |
                        byte(top.g + (bottom.g - top.g) * t) << 8 | byte(top.b + (bottom.b - top.b) * t);
      std::fill_n(pixels.begin() + static_cast<ptrdiff_t>(y) * target_->w, target_->w, px);
    }
    sky_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, target_->w, target_->h);
    if (!sky_) return;
    SDL_UpdateTexture(sky_, nullptr, pixels.data(), target_->w * 4);
    SDL_SetTextureBlendMode(sky_, SDL_BLENDMODE_NONE);
  }

  // Loads the pictures the tiles name (untimed: the game has them too).
  void load(const std::vector<TileQuad>& tiles, const std::filesystem::path& root) {
    for (const TileQuad& q : tiles) {
      if (pictures_.count(q.path)) continue;
      SDL_Texture*& t = pictures_[q.path];
      std::filesystem::path file = q.path;
      if (file.is_relative()) file = root / file;
      SDL_Surface* s = IMG_Load(file.c_str());
      if (!s) continue;
      if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
        SDL_FreeSurface(s);
        s = c;
      }
      t = SDL_CreateTextureFromSurface(renderer_, s);
      SDL_FreeSurface(s);
      if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
  }

  void draw(const std::vector<TileQuad>& tiles) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (sky_) SDL_RenderCopy(renderer_, sky_, nullptr, nullptr);
    for (const TileQuad& q : tiles) {
      auto it = pictures_.find(q.path);
      if (it == pictures_.end() || !it->second) continue;
      SDL_RenderCopyF(renderer_, it->second, q.source.w > 0 ? &q.source : nullptr, &q.window);
    }
    SDL_RenderFlush(renderer_);
  }

 private:
  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* sky_ = nullptr;
  std::map<std::string, SDL_Texture*> pictures_;
};

enum class Timed { Frame, PhysicsStep, FrameRendered, FrameVsFloor };

void playFrames(benchmark::State& state, Timed timed) {
  const auto* lines = solution(state);
  if (!lines) return;
  const bool draws = timed == Timed::FrameRendered || timed == Timed::FrameVsFloor;
  std::unique_ptr<BareFloor> floor;
  if (timed == Timed::FrameVsFloor) {
    floor = std::make_unique<BareFloor>();
    if (!floor->ok()) {
      state.SkipWithError("no bare software renderer");
      return;
    }
  }
  double stepSeconds = 0, frameSeconds = 0, floorSeconds = 0, frameCpu = 0, floorCpu = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    auto play = std::make_unique<Play>(*lines);
    if (!play->ok()) {
      state.SkipWithError(("the solution does not play: " + play->error()).c_str());
      break;
    }
    platform::Renderer* renderer = draws ? play->engine().renderer() : nullptr;
    if (draws && !renderer) {
      state.SkipWithError("no headless renderer");
      break;
    }
    // The level's pictures load and its texts are laid out at its first
    // draw, which the game does while the level opens, before these frames.
    if (renderer) renderer->render(play->engine().stage());
    double playFrames = 0, playSteps = 0;
    int64_t n = 0;
    while (!play->over()) {
      const auto t0 = Clock::now();
      const double c0 = threadCpuSeconds();
      const Clock::duration step = play->frame();
      if (renderer) renderer->render(play->engine().stage());
      playFrames += std::chrono::duration<double>(Clock::now() - t0).count();
      frameCpu += threadCpuSeconds() - c0;
      playSteps += std::chrono::duration<double>(step).count();
      ++n;
      if (floor) {
        const std::vector<TileQuad> tiles = tilesInView(play->engine());
        if (glorp::level::LevelScene* scene = glorp::script::loadedLevel(play->engine()); scene && scene->sky)
          floor->makeSky(scene->sky->style.gradientFrom, scene->sky->style.gradientTo);
        floor->load(tiles, resourceRoot());
        const auto f0 = Clock::now();
        const double c0 = threadCpuSeconds();
        floor->draw(tiles);
        floorSeconds += std::chrono::duration<double>(Clock::now() - f0).count();
        floorCpu += threadCpuSeconds() - c0;
      }
    }
    frameSeconds += playFrames;
    stepSeconds += playSteps;
    frames += n;
    const double timedSeconds = timed == Timed::PhysicsStep ? playSteps : playFrames;
    state.SetIterationTime(n > 0 ? timedSeconds / static_cast<double>(n) : 0);
  }
  if (frames == 0) return;
  // Per frame, in microseconds.
  const double n = static_cast<double>(frames);
  state.counters["frames_per_play"] = n / static_cast<double>(state.iterations());
  state.counters["frame_us"] = 1e6 * frameSeconds / n;
  state.counters["step_us"] = 1e6 * stepSeconds / n;
  state.counters["physics_share"] = stepSeconds / frameSeconds;
  if (floor) {
    state.counters["ours_us"] = 1e6 * frameSeconds / n;
    state.counters["reference_us"] = 1e6 * floorSeconds / n;
    state.counters["cpu_ours_us"] = 1e6 * frameCpu / n;
    state.counters["cpu_reference_us"] = 1e6 * floorCpu / n;
  }
}

void BM_W1L1Frame(benchmark::State& state) { playFrames(state, Timed::Frame); }
void BM_W1L1PhysicsStep(benchmark::State& state) { playFrames(state, Timed::PhysicsStep); }
void BM_W1L1FrameRendered(benchmark::State& state) { playFrames(state, Timed::FrameRendered); }
void BM_W1L1FrameVsFloor(benchmark::State& state) { playFrames(state, Timed::FrameVsFloor); }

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

// A play takes about a second to set up, so a few plays (each some 140
// frames) make a sample.
BENCHMARK(BM_W1L1Frame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_W1L1LevelEndFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_W1L1PhysicsStep)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_W1L1FrameRendered)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_W1L1FrameVsFloor)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
