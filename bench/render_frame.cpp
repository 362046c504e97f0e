// Time of one headless frame of a 500-object tree: every kind of object,
// turned and scaled, in nested groups, as a busy level would have.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "platform/display/Display.h"
#include "platform/render/Renderer.h"
#include "tests/platform/render_fixtures.h"

using namespace platform;

namespace {

constexpr int kGroups = 10;
constexpr int kPerGroup = 50;  // 500 objects in all

std::shared_ptr<DisplayObject> makeObject(int i, const std::shared_ptr<ImageSheet>& sheet) {
  std::shared_ptr<DisplayObject> o;
  switch (i % 7) {
    case 0: {
      auto r = RectShape::create(40, 24);
      r->style.fill = {0.2, 0.6, 0.9, 1};
      o = r;
      break;
    }
    case 1: {
      auto r = RectShape::create(60, 40);
      r->cornerRadius = 8;
      r->style.hasGradient = true;
      r->style.gradientFrom = {1, 0.8, 0.2, 1};
      r->style.gradientTo = {0.8, 0.2, 0.1, 1};
      r->style.strokeWidth = 3;
      o = r;
      break;
    }
    case 2: {
      auto c = CircleShape::create(18);
      c->style.fill = {0.3, 0.9, 0.4, 0.8};
      c->style.strokeWidth = 2;
      o = c;
      break;
    }
    case 3: {
      auto l = LineShape::create({{0, 0}, {30, 10}, {50, -10}});
      l->width = 4;
      o = l;
      break;
    }
    case 4:
      o = ImageObject::create(i % 2 ? "a.png" : "b.png", 48, 48);
      break;
    case 5: {
      auto s = SpriteObject::create(sheet, {});
      s->setFrame(1 + i % 2);
      s->width = s->height = 40;
      o = s;
      break;
    }
    default: {
      auto t = TextObject::create("Score " + std::to_string(i % 10), "", 20);
      t->color = {1, 1, 1, 1};
      o = t;
      break;
    }
  }
  o->setPosition(std::fmod(i * 37.0, 920) + 20, std::fmod(i * 53.0, 600) + 20);
  o->setRotation((i * 29) % 360);
  if (i % 5 == 0) o->setXScale(-1);
  return o;
}

void BM_RenderFrame(benchmark::State& state) {
  render_test::ScratchDir dir("bench");
  render_test::writeQuadrantPng(dir.path() / "a.png", 64, render_test::kQuadA);
  render_test::writeQuadrantPng(dir.path() / "b.png", 64, render_test::kQuadB);
  render_test::writeQuadrantSheetPng(dir.path() / "sheet.png", 32, {render_test::kQuadA, render_test::kQuadB});
  auto sheet = ImageSheet::grid("sheet.png", 32, 32, 64, 32);

  auto renderer = Renderer::create({.resourceRoot = dir.path(),
                                    .width = static_cast<int>(state.range(0)),
                                    .height = static_cast<int>(state.range(1)),
                                    .headless = true});
  if (!renderer) {
    state.SkipWithError("no renderer");
    return;
  }
  Stage stage;
  int n = 0;
  for (int g = 0; g < kGroups; ++g) {
    auto group = stage.root().insert(Group::create());
    group->setAlpha(g % 3 == 0 ? 0.7 : 1.0);
    for (int k = 0; k < kPerGroup; ++k) group->insertObject(makeObject(n++, sheet));
  }
  renderer->render(stage);  // loads pictures and draws the texts once
  for (auto _ : state) renderer->render(stage);
  state.counters["objects"] = countObjects(stage.root()) - 1 - kGroups;
}

BENCHMARK(BM_RenderFrame)->Args({960, 640})->Args({1136, 640})->Args({1920, 1280})->Unit(benchmark::kMillisecond);

// A level's sky alone: one screen-sized two-colour gradient.
struct SkyScene {
  render_test::ScratchDir dir{"bench-sky"};
  std::unique_ptr<Renderer> renderer =
      Renderer::create({.resourceRoot = dir.path(), .width = 960, .height = 640, .headless = true});
  Stage stage;
  SkyScene() {
    auto sky = stage.root().insert(RectShape::create(960, 640));
    sky->setPosition(480, 320);
    sky->style.hasGradient = true;
    sky->style.gradientFrom = {0.49, 0.78, 0.94, 1};
    sky->style.gradientTo = {0.91, 0.96, 1, 1};
  }
};

// The sky drawn by its row fills (1) or as vertex-coloured triangles (0).
void BM_Sky(benchmark::State& state) {
  platform::setGradientStrips(state.range(0) != 0);
  SkyScene scene;
  if (!scene.renderer) {
    state.SkipWithError("no renderer");
    return;
  }
  scene.renderer->render(scene.stage);
  for (auto _ : state) scene.renderer->render(scene.stage);
  platform::setGradientStrips(true);
}

BENCHMARK(BM_Sky)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same sky drawn by its row fills (ours) and by triangles (the reference)
// in turn, one of each per iteration, so both see the same load. Counters:
// ours_us, reference_us and ratio.
void BM_SkyStripVsTriangles(benchmark::State& state) {
  SkyScene scene;
  if (!scene.renderer) {
    state.SkipWithError("no renderer");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double ours = 0, reference = 0;
  for (auto _ : state) {
    platform::setGradientStrips(true);
    const auto t0 = Clock::now();
    scene.renderer->render(scene.stage);
    const auto t1 = Clock::now();
    platform::setGradientStrips(false);
    scene.renderer->render(scene.stage);
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    reference += std::chrono::duration<double>(t2 - t1).count();
  }
  platform::setGradientStrips(true);
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = 1e6 * ours / n;
  state.counters["reference_us"] = 1e6 * reference / n;
  state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}

BENCHMARK(BM_SkyStripVsTriangles)->Unit(benchmark::kMillisecond);

// A 1 MB text (a listed title from a hostile server, say) wrapped in a box
// 200 wide: made, measured and drawn in one frame. Each iteration's text
// differs, so nothing comes from the caches.
void BM_DrawHugeWrappedText(benchmark::State& state) {
  render_test::ScratchDir dir("bench-text");
  auto renderer = Renderer::create({.resourceRoot = dir.path(), .width = 960, .height = 640, .headless = true});
  if (!renderer) {
    state.SkipWithError("no renderer");
    return;
  }
  Stage stage;
  std::string text;
  for (int i = 0; text.size() < (1u << 20); ++i) text += "word" + std::to_string(i % 97) + (i % 5 ? " " : "\xC3\xA9 ");
  int n = 0;
  for (auto _ : state) {
    text[0] = static_cast<char>('a' + n++ % 26);
    auto t = TextObject::create(text, "", 20, 200);
    stage.root().insert(t);
    benchmark::DoNotOptimize(t->contentBounds());
    renderer->render(stage);
    t->removeSelf();
  }
}
BENCHMARK(BM_DrawHugeWrappedText)->Unit(benchmark::kMillisecond);

// Pictures and text boxes far larger than the screen, piled on its centre:
// what a level file may ask for. Arg: how many. A 64 x 64 picture with a
// see-through rim (a crate) stretched to 4 000 x 4 000, and 4 000 characters
// wrapped in a box 200 wide.
struct PileScene {
  render_test::ScratchDir dir{"bench-pile"};
  std::unique_ptr<Renderer> renderer =
      Renderer::create({.resourceRoot = dir.path(), .width = 960, .height = 640, .headless = true});
  Stage stage;
};

void BM_PiledHugePictures(benchmark::State& state) {
  PileScene scene;
  if (!scene.renderer) {
    state.SkipWithError("no renderer");
    return;
  }
  render_test::writePng(scene.dir.path() / "crate.png", 64, 64, [](int x, int y) {
    const bool rim = x < 2 || y < 2 || x > 61 || y > 61;
    return render_test::Rgba{150 + x, 100 + y, 40, rim ? 0 : 255};
  });
  for (int i = 0; i < state.range(0); ++i) {
    auto picture = scene.stage.root().insert(ImageObject::create("crate.png", 4000, 4000));
    picture->setPosition(480 + i % 7, 320 + i % 5);
  }
  scene.renderer->render(scene.stage);
  for (auto _ : state) scene.renderer->render(scene.stage);
}
BENCHMARK(BM_PiledHugePictures)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_PiledLongTexts(benchmark::State& state) {
  PileScene scene;
  if (!scene.renderer) {
    state.SkipWithError("no renderer");
    return;
  }
  for (int i = 0; i < state.range(0); ++i) {
    std::string text = "Note " + std::to_string(i) + ":";
    for (int w = 0; text.size() < 4000; ++w) text += "word" + std::to_string((w + i) % 97) + " ";
    text.resize(4000);
    auto t = scene.stage.root().insert(TextObject::create(text, "", 20, 200));
    t->setPosition(480, 320);
  }
  scene.renderer->render(scene.stage);
  for (auto _ : state) scene.renderer->render(scene.stage);
}
BENCHMARK(BM_PiledLongTexts)->Arg(1)->Arg(17)->Arg(97)->Arg(397)->Unit(benchmark::kMillisecond);

// Short text boxes of a line or two, each its own text, piled. Arg: how many.
void BM_PiledShortTexts(benchmark::State& state) {
  PileScene scene;
  if (!scene.renderer) {
    state.SkipWithError("no renderer");
    return;
  }
  for (int i = 0; i < state.range(0); ++i) {
    auto t = scene.stage.root().insert(TextObject::create("Sign " + std::to_string(i) + ": mind the gap", "", 32, 200));
    t->setPosition(480, 320);
  }
  scene.renderer->render(scene.stage);
  for (auto _ : state) scene.renderer->render(scene.stage);
}
BENCHMARK(BM_PiledShortTexts)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
