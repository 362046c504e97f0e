// The headless renderer against known pixels: a scene with a picture, text, a
// gradient and a rotated, mirrored sprite frame; letterboxing at several
// window sizes; and the placeholder for a missing picture.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/display/Display.h"
#include "platform/render/Renderer.h"
#include "render_fixtures.h"

using namespace platform;
using render_test::near;
using render_test::Rgb;

namespace {

#define EXPECT_PIXEL(renderer, x, y, rgb)                                                             \
  do {                                                                                                \
    auto px_ = (renderer).pixel((x), (y));                                                            \
    ASSERT_TRUE(px_.has_value()) << "pixel " << (x) << "," << (y);                                    \
    EXPECT_TRUE(near(*px_, (rgb))) << "at " << (x) << "," << (y) << ": " << render_test::describe(*px_); \
  } while (0)

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kMagenta{255, 0, 255};

std::unique_ptr<Renderer> headless(const std::filesystem::path& root, int w = 960, int h = 640) {
  auto r = Renderer::create({.resourceRoot = root, .width = w, .height = h, .headless = true});
  EXPECT_TRUE(r);
  return r;
}

TEST(RenderSnapshot, SceneWithPictureTextGradientAndTurnedMirroredSprite) {
  render_test::ScratchDir dir("scene");
  ASSERT_TRUE(render_test::writeQuadrantPng(dir.path() / "quad.png", 16, render_test::kQuadA));
  ASSERT_TRUE(render_test::writeQuadrantSheetPng(dir.path() / "sheet.png", 16,
                                                 {render_test::kQuadA, render_test::kQuadB}));
  auto renderer = headless(dir.path());
  ASSERT_TRUE(renderer);
  Stage stage;

  // The picture, 200 x 200 centred on (150, 150): quadrants keep their places.
  auto img = stage.root().insert(ImageObject::create("quad.png", 200, 200));
  img->setPosition(150, 150);

  // A vertical gradient from red at the top to blue at the bottom.
  auto grad = stage.root().insert(RectShape::create(200, 200));
  grad->setPosition(480, 150);
  grad->style.hasGradient = true;
  grad->style.gradientFrom = {1, 0, 0, 1};
  grad->style.gradientTo = {0, 0, 1, 1};

  // The second frame of the sheet, mirrored and turned a quarter clockwise:
  // local (x, y) lands at (-y, -x), so the frame is flipped over its
  // anti-diagonal.
  auto sheet = ImageSheet::grid("sheet.png", 16, 16, 32, 16);
  auto sprite = stage.root().insert(SpriteObject::create(sheet, {}));
  sprite->setFrame(2);
  sprite->width = 200;
  sprite->height = 200;
  sprite->setPosition(800, 150);
  sprite->setRotation(90);
  sprite->setXScale(-1);

  auto text = stage.root().insert(TextObject::create("Glorp Zida", "", 48));
  text->setPosition(480, 450);
  text->color = {1, 1, 0, 1};

  renderer->render(stage);

  const auto& qa = render_test::kQuadA;
  EXPECT_PIXEL(*renderer, 100, 100, qa.topLeft);
  EXPECT_PIXEL(*renderer, 200, 100, qa.topRight);
  EXPECT_PIXEL(*renderer, 100, 200, qa.bottomLeft);
  EXPECT_PIXEL(*renderer, 200, 200, qa.bottomRight);
  EXPECT_PIXEL(*renderer, 150, 260, kBlack);  // below the picture

  EXPECT_PIXEL(*renderer, 480, 52, (Rgb{255, 0, 0}));
  EXPECT_PIXEL(*renderer, 480, 150, (Rgb{128, 0, 128}));
  EXPECT_PIXEL(*renderer, 480, 248, (Rgb{0, 0, 255}));

  const auto& qb = render_test::kQuadB;
  EXPECT_PIXEL(*renderer, 750, 100, qb.bottomRight);
  EXPECT_PIXEL(*renderer, 850, 100, qb.topRight);
  EXPECT_PIXEL(*renderer, 750, 200, qb.bottomLeft);
  EXPECT_PIXEL(*renderer, 850, 200, qb.topLeft);

  // The text: yellow ink inside its measured box, nothing just outside it.
  Bounds tb = text->contentBounds();
  EXPECT_GT(tb.width(), 150);
  EXPECT_GT(tb.height(), 30);
  int ink = 0;
  for (int y = static_cast<int>(tb.yMin); y < static_cast<int>(tb.yMax); ++y) {
    for (int x = static_cast<int>(tb.xMin); x < static_cast<int>(tb.xMax); ++x) {
      auto p = renderer->pixel(x, y);
      if (p && p->r > 200 && p->g > 200 && p->b < 60) ++ink;
    }
  }
  EXPECT_GT(ink, 300);
  EXPECT_PIXEL(*renderer, static_cast<int>(tb.xMin) - 4, 450, kBlack);
  EXPECT_PIXEL(*renderer, static_cast<int>(tb.xMax) + 4, 450, kBlack);

  // The PNG holds the same frame at the window size.
  auto png = dir.path() / "out.png";
  ASSERT_TRUE(renderer->snapshot(png));
  SDL_Surface* loaded = IMG_Load(png.string().c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 960);
  EXPECT_EQ(rgba->h, 640);
  for (auto [x, y] : {std::pair{100, 100}, {850, 200}, {480, 150}, {5, 5}}) {
    auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    Pixel fromFile{row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
    EXPECT_EQ(fromFile, *renderer->pixel(x, y)) << x << "," << y;
  }
  SDL_FreeSurface(rgba);
  EXPECT_FALSE(renderer->snapshot(dir.path() / "no-such-dir" / "out.png"));
}

struct LetterboxCase {
  int w, h;
  int offX, offY;  // where content (0, 0) lands, in window pixels
  double k;        // window pixels per content unit
};

class RenderLetterbox : public testing::TestWithParam<LetterboxCase> {};

TEST_P(RenderLetterbox, ContentCentredBarsBlackAndBarsStillDrawable) {
  const LetterboxCase c = GetParam();
  render_test::ScratchDir dir("letterbox");
  auto renderer = headless(dir.path(), c.w, c.h);
  ASSERT_TRUE(renderer);
  Stage stage;
  auto content = stage.root().insert(RectShape::create(960, 640));
  content->setPosition(480, 320);
  // A red square in the middle of the left or top bar, at negative content
  // coordinates: it must still show.
  if (c.offX > 0 || c.offY > 0) {
    auto inBar = stage.root().insert(RectShape::create(8, 8));
    inBar->style.fill = {1, 0, 0, 1};
    if (c.offX > 0) inBar->setPosition(-c.offX / (2 * c.k), 320);
    if (c.offY > 0) inBar->setPosition(480, -c.offY / (2 * c.k));
  }

  renderer->render(stage);
  EXPECT_EQ(stage.windowWidth(), c.w);
  EXPECT_EQ(stage.windowHeight(), c.h);

  int right = c.offX + static_cast<int>(960 * c.k), bottom = c.offY + static_cast<int>(640 * c.k);
  EXPECT_PIXEL(*renderer, c.offX + 1, c.offY + 1, kWhite);
  EXPECT_PIXEL(*renderer, right - 2, bottom - 2, kWhite);
  if (c.offX > 0) {
    EXPECT_PIXEL(*renderer, c.offX - 2, c.h / 4, kBlack);
    EXPECT_PIXEL(*renderer, right + 1, c.h / 4, kBlack);
    EXPECT_PIXEL(*renderer, 0, 0, kBlack);
    EXPECT_PIXEL(*renderer, c.offX / 2, c.h / 2, (Rgb{255, 0, 0}));
  }
  if (c.offY > 0) {
    EXPECT_PIXEL(*renderer, c.w / 4, c.offY - 2, kBlack);
    EXPECT_PIXEL(*renderer, c.w / 4, bottom + 1, kBlack);
    EXPECT_PIXEL(*renderer, c.w / 2, c.offY / 2, (Rgb{255, 0, 0}));
  }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, RenderLetterbox,
                         testing::Values(LetterboxCase{1136, 640, 88, 0, 1.0},  // wide: bars left and right
                                         LetterboxCase{960, 720, 0, 40, 1.0},   // tall: bars top and bottom
                                         LetterboxCase{1920, 1280, 0, 0, 2.0},  // exact double
                                         LetterboxCase{568, 320, 44, 0, 0.5},   // wide and small
                                         LetterboxCase{2272, 1280, 176, 0, 2.0}));

TEST(RenderMissingPicture, MagentaBoxLoggedOnce) {
  render_test::ScratchDir dir("missing");
  auto renderer = headless(dir.path());
  ASSERT_TRUE(renderer);
  Stage stage;
  auto img = stage.root().insert(ImageObject::create("levelobjects/nothing.png", 100, 60));
  img->setPosition(200, 200);
  auto sprite = stage.root().insert(SpriteObject::create(ImageSheet::grid("sprites/none.png", 10, 10, 20, 10), {}));
  sprite->width = 50;
  sprite->height = 50;
  sprite->setPosition(600, 200);

  testing::internal::CaptureStderr();
  renderer->render(stage);
  renderer->render(stage);
  std::string log = testing::internal::GetCapturedStderr();

  EXPECT_PIXEL(*renderer, 200, 200, kMagenta);
  EXPECT_PIXEL(*renderer, 152, 172, kMagenta);
  EXPECT_PIXEL(*renderer, 200, 235, kBlack);
  EXPECT_PIXEL(*renderer, 600, 200, kMagenta);
  EXPECT_EQ(renderer->pictureCount(), 0u);
  auto count = [&](const std::string& needle) {  // lines that name it
    int n = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) n += line.find(needle) != std::string::npos;
    return n;
  };
  EXPECT_EQ(count("nothing.png"), 1) << log;
  EXPECT_EQ(count("none.png"), 1) << log;
}

// The windowed renderer (on SDL's offscreen video driver here): frames go
// through the window, snapshots still read them, and a resized window
// letterboxes at once.
TEST(RenderWindowed, DrawsSnapshotsAndFollowsResize) {
#if defined(__SANITIZE_ADDRESS__)
  // SDL shows the window's pixels through the GL driver, which keeps blocks in
  // its own globals (on opening and on each resize) and is unloaded with the
  // video subsystem; the leak checker then sees those blocks as lost. They are
  // the driver's, so what this test allocates is not leak-checked: the
  // headless tests above check the same drawing code for leaks.
  __lsan::ScopedDisabler driverAllocations;
#endif
  render_test::ScratchDir dir("window");
  auto renderer = Renderer::create({.resourceRoot = dir.path(), .width = 960, .height = 640, .software = true});
  if (!renderer) GTEST_SKIP() << "no video driver for a window";
  ASSERT_NE(renderer->window(), nullptr);
  EXPECT_FALSE(renderer->isHeadless());
  Stage stage;
  auto content = stage.root().insert(RectShape::create(960, 640));
  content->setPosition(480, 320);
  auto dot = stage.root().insert(CircleShape::create(20));
  dot->setPosition(100, 100);
  dot->style.fill = {0, 0, 1, 1};
  renderer->render(stage);
  EXPECT_PIXEL(*renderer, 100, 100, (Rgb{0, 0, 255}));
  EXPECT_PIXEL(*renderer, 900, 600, kWhite);
  ASSERT_TRUE(renderer->snapshot(dir.path() / "window.png"));
  SDL_Surface* png = IMG_Load((dir.path() / "window.png").string().c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 960);
  EXPECT_EQ(png->h, 640);
  SDL_FreeSurface(png);

  SDL_SetWindowSize(renderer->window(), 1136, 640);
  renderer->render(stage);
  if (renderer->width() != 1136) GTEST_SKIP() << "the video driver did not resize the window";
  EXPECT_EQ(stage.windowWidth(), 1136);
  EXPECT_PIXEL(*renderer, 40, 320, kBlack);
  EXPECT_PIXEL(*renderer, 188, 100, (Rgb{0, 0, 255}));
  EXPECT_PIXEL(*renderer, 1100, 320, kBlack);
}

}  // namespace

TEST(RendererChoice, SoftwareRasterisersAreToldFromGpus) {
  struct Case {
    const char* glRenderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::isSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

// A graphics device is a DRM card or render node, or the NVIDIA driver's
// node; a dri folder with only its by-path links, or none, is no device.
TEST(RendererChoice, GraphicsDevicesAreFoundByTheirNodes) {
  struct Case {
    std::vector<std::string> nodes;  // files made under the device folder
    bool gpu;
  };
  const Case cases[] = {
      {{}, false},
      {{"dri/by-path/pci-0000:00:02.0-card"}, false},
      {{"null", "zero", "fb0"}, false},
      {{"dri/card0"}, true},
      {{"dri/renderD128"}, true},
      {{"nvidiactl"}, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    render_test::ScratchDir dir("devices" + std::to_string(n++));
    for (const std::string& node : c.nodes) {
      std::filesystem::create_directories((dir.path() / node).parent_path());
      std::ofstream(dir.path() / node).put('\0');
    }
    EXPECT_EQ(platform::hasGpuDevice(dir.path()), c.gpu) << (c.nodes.empty() ? "(none)" : c.nodes.back());
  }
}

// Gradient rectangles drawn from their strips land on the same pixels, in the
// same colours to within one step of each channel, as the triangles drawn
// with vertex colours: vertical and horizontal, opaque and see-through, at
// pixel and part-pixel places, scaled, over a background and past the edges.
TEST(RenderGradients, StripsMatchTheVertexColouredTriangles) {
  render_test::ScratchDir dir("gradients");
  auto build = [](Stage& stage) {
    auto back = stage.root().insert(RectShape::create(960, 640));
    back->setPosition(480, 320);
    back->style.fill = {0.2, 0.6, 0.3, 1};
    struct G {
      double x, y, w, h, scale;
      bool horizontal;
      Color from, to;
      double alpha;
    };
    const G gs[] = {
        {480, 320, 960, 640, 1, false, {0.49, 0.78, 0.94, 1}, {0.91, 0.96, 1, 1}, 1},  // the sky
        {150.5, 100.25, 201, 133, 1, false, {1, 0, 0, 1}, {0, 0, 1, 1}, 1},
        {500.3, 200.7, 151, 47, 1, true, {0, 0, 0, 1}, {1, 1, 1, 1}, 1},
        {800, 450, 90, 60, 1.7, true, {1, 1, 0, 0.4}, {0, 1, 1, 0.9}, 1},
        {300, 500, 120, 80, 1, false, {1, 0.5, 0, 1}, {0.2, 0, 0.6, 1}, 0.5},
        {-20, 600, 200, 120, 1, false, {0, 1, 0, 1}, {1, 0, 1, 1}, 1},  // past the left and bottom edges
    };
    for (const G& g : gs) {
      auto r = stage.root().insert(RectShape::create(g.w, g.h));
      r->setPosition(g.x, g.y);
      r->setXScale(g.scale);
      r->setYScale(g.scale);
      r->style.hasGradient = true;
      r->style.gradientHorizontal = g.horizontal;
      r->style.gradientFrom = g.from;
      r->style.gradientTo = g.to;
      r->setAlpha(g.alpha);
    }
  };
  auto draw = [&](bool strips) {
    platform::setGradientStrips(strips);
    auto renderer = headless(dir.path());
    Stage stage;
    build(stage);
    renderer->render(stage);
    std::vector<Pixel> px;
    for (int y = 0; y < 640; ++y)
      for (int x = 0; x < 960; ++x) px.push_back(renderer->pixel(x, y).value_or(Pixel{}));
    return px;
  };
  auto triangles = draw(false);
  auto strips = draw(true);
  ASSERT_EQ(triangles.size(), strips.size());
  int worst = 0, worstAt = 0;
  for (size_t i = 0; i < strips.size(); ++i) {
    const Pixel &a = triangles[i], &b = strips[i];
    int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    if (d > worst) {
      worst = d;
      worstAt = static_cast<int>(i);
    }
  }
  EXPECT_LE(worst, 1) << "at " << worstAt % 960 << "," << worstAt / 960 << ": " << render_test::describe(triangles[worstAt])
                      << " vs " << render_test::describe(strips[worstAt]);
}
