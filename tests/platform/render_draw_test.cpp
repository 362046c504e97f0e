// How each kind of display object is drawn: shapes and strokes, alpha down
// the tree, tint, nested transforms, shared pictures, and text.

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "platform/render/Renderer.h"
#include "render_fixtures.h"

#include <algorithm>
#include <cmath>
#include <string>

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
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};

class RenderDraw : public testing::Test {
 protected:
  void SetUp() override {
    renderer = Renderer::create({.resourceRoot = dir.path(), .headless = true});
    ASSERT_TRUE(renderer);
  }
  render_test::ScratchDir dir{"draw"};
  std::unique_ptr<Renderer> renderer;
  Stage stage;
};

TEST_F(RenderDraw, ShapesStrokesAndLines) {
  auto circle = stage.root().insert(CircleShape::create(50));
  circle->setPosition(200, 200);
  circle->style.fill = {0, 1, 0, 1};
  circle->style.stroke = {1, 0, 0, 1};
  circle->style.strokeWidth = 10;  // from radius 45 to 55

  auto rounded = stage.root().insert(RectShape::create(200, 100));
  rounded->setPosition(500, 200);
  rounded->cornerRadius = 30;

  auto framed = stage.root().insert(RectShape::create(100, 100));
  framed->setPosition(800, 200);
  framed->style.hasFill = false;
  framed->style.stroke = {1, 0, 0, 1};
  framed->style.strokeWidth = 8;  // from 46 to 54 off the centre

  auto line = stage.root().insert(LineShape::create({{100, 400}, {300, 400}, {300, 550}}));
  line->color = {1, 1, 1, 1};
  line->width = 6;

  renderer->render(stage);

  EXPECT_PIXEL(*renderer, 200, 200, kGreen);
  EXPECT_PIXEL(*renderer, 240, 200, kGreen);
  EXPECT_PIXEL(*renderer, 250, 200, kRed);
  EXPECT_PIXEL(*renderer, 200, 150, kRed);
  EXPECT_PIXEL(*renderer, 262, 200, kBlack);
  EXPECT_PIXEL(*renderer, 240, 240, kBlack);  // outside the circle, inside its box

  EXPECT_PIXEL(*renderer, 500, 200, kWhite);
  EXPECT_PIXEL(*renderer, 402, 200, kWhite);
  EXPECT_PIXEL(*renderer, 500, 152, kWhite);
  EXPECT_PIXEL(*renderer, 402, 152, kBlack);  // the rounded corner is cut off
  EXPECT_PIXEL(*renderer, 597, 247, kBlack);

  EXPECT_PIXEL(*renderer, 800, 200, kBlack);  // no fill
  EXPECT_PIXEL(*renderer, 850, 200, kRed);
  EXPECT_PIXEL(*renderer, 752, 152, kRed);  // square corner
  EXPECT_PIXEL(*renderer, 800, 144, kBlack);

  EXPECT_PIXEL(*renderer, 200, 400, kWhite);
  EXPECT_PIXEL(*renderer, 200, 406, kBlack);
  EXPECT_PIXEL(*renderer, 300, 475, kWhite);
  EXPECT_PIXEL(*renderer, 301, 401, kWhite);  // the joint
  EXPECT_PIXEL(*renderer, 200, 475, kBlack);
}

TEST_F(RenderDraw, ObjectsPartlyOffTheWindowStillShow) {
  auto left = stage.root().insert(CircleShape::create(50));
  left->setPosition(-30, 320);  // reaches x 20
  auto bottom = stage.root().insert(LineShape::create({{0, 0}, {200, 0}}));
  bottom->setPosition(400, 641);  // off the bottom, but 6 wide
  bottom->width = 6;
  auto turned = stage.root().insert(RectShape::create(400, 20));
  turned->setPosition(960, -100);  // the corner box is off screen, the turned bar is not
  turned->setRotation(-45);
  turned->style.fill = {1, 0, 0, 1};
  renderer->render(stage);
  EXPECT_PIXEL(*renderer, 10, 320, kWhite);
  EXPECT_PIXEL(*renderer, 500, 639, kWhite);
  EXPECT_PIXEL(*renderer, 880, 0, kBlack);
  EXPECT_PIXEL(*renderer, 845, 15, kRed);
}

TEST_F(RenderDraw, HorizontalGradientOnCircle) {
  auto c = stage.root().insert(CircleShape::create(100));
  c->setPosition(480, 320);
  c->style.hasGradient = true;
  c->style.gradientHorizontal = true;
  c->style.gradientFrom = {0, 0, 0, 1};
  c->style.gradientTo = {1, 1, 1, 1};
  renderer->render(stage);
  EXPECT_PIXEL(*renderer, 385, 320, (Rgb{12, 12, 12}));
  EXPECT_PIXEL(*renderer, 480, 320, (Rgb{128, 128, 128}));
  EXPECT_PIXEL(*renderer, 575, 320, (Rgb{242, 242, 242}));
}

TEST_F(RenderDraw, AlphaMultipliesDownAndHiddenSubtreesAreSkipped) {
  auto faded = stage.root().insert(Group::create());
  faded->setAlpha(0.5);
  auto inner = faded->insert(RectShape::create(100, 100));
  inner->setPosition(100, 100);
  inner->setAlpha(0.5);

  auto hidden = stage.root().insert(Group::create());
  hidden->setVisible(false);
  hidden->insert(RectShape::create(100, 100))->setPosition(300, 100);

  auto clear = stage.root().insert(Group::create());
  clear->setAlpha(0);
  clear->insert(RectShape::create(100, 100))->setPosition(500, 100);

  // A translucent fill colour blends too.
  auto glass = stage.root().insert(RectShape::create(100, 100));
  glass->setPosition(700, 100);
  glass->style.fill = {1, 1, 1, 0.5};

  renderer->render(stage);
  EXPECT_PIXEL(*renderer, 100, 100, (Rgb{64, 64, 64}));
  EXPECT_PIXEL(*renderer, 300, 100, kBlack);
  EXPECT_PIXEL(*renderer, 500, 100, kBlack);
  EXPECT_PIXEL(*renderer, 700, 100, (Rgb{128, 128, 128}));
}

TEST_F(RenderDraw, TintMultipliesIntoPicturesAndSprites) {
  ASSERT_TRUE(render_test::writeSolidPng(dir.path() / "white.png", 8, 8, {255, 255, 255}));
  auto img = stage.root().insert(ImageObject::create("white.png", 100, 100));
  img->setPosition(100, 100);
  img->tint = {1, 0, 0, 1};
  auto sprite = stage.root().insert(SpriteObject::create(ImageSheet::grid("white.png", 4, 4, 8, 8), {}));
  sprite->setPosition(300, 100);
  sprite->width = sprite->height = 100;
  sprite->tint = {0, 1, 0, 1};
  auto half = stage.root().insert(ImageObject::create("white.png", 100, 100));
  half->setPosition(500, 100);
  half->tint = {0.5, 0.5, 0.5, 1};

  renderer->render(stage);
  EXPECT_PIXEL(*renderer, 100, 100, kRed);
  EXPECT_PIXEL(*renderer, 300, 100, kGreen);
  EXPECT_PIXEL(*renderer, 500, 100, (Rgb{128, 128, 128}));
}

TEST_F(RenderDraw, NestedRotationScaleAndReferencePoint) {
  // A group at the centre, turned a quarter and doubled: its child at local
  // (50, 0) lands 100 below the centre.
  auto g = stage.root().insert(Group::create());
  g->setPosition(480, 320);
  g->setRotation(90);
  g->setScale(2, 2);
  auto child = g->insert(RectShape::create(10, 10));
  child->setPosition(50, 0);
  child->style.fill = {1, 0, 0, 1};

  // A picture placed by its top-left corner.
  ASSERT_TRUE(render_test::writeQuadrantPng(dir.path() / "q.png", 16, render_test::kQuadA));
  auto img = stage.root().insert(ImageObject::create("q.png", 100, 100));
  img->setReferencePoint(RefPoint::TopLeft);
  img->setPosition(0, 0);

  renderer->render(stage);
  EXPECT_PIXEL(*renderer, 480, 420, kRed);
  EXPECT_PIXEL(*renderer, 489, 420, kRed);  // 20 wide after doubling
  EXPECT_PIXEL(*renderer, 580, 320, kBlack);
  EXPECT_PIXEL(*renderer, 480, 320, kBlack);
  EXPECT_PIXEL(*renderer, 10, 10, render_test::kQuadA.topLeft);
  EXPECT_PIXEL(*renderer, 90, 90, render_test::kQuadA.bottomRight);
  EXPECT_PIXEL(*renderer, 105, 50, kBlack);
}

TEST_F(RenderDraw, SpriteDrawsItsCurrentFrameAndTrimmedOffset) {
  ASSERT_TRUE(render_test::writeQuadrantSheetPng(dir.path() / "s.png", 16, {render_test::kQuadA, render_test::kQuadB}));
  // The second frame: the left half of the second quadrant picture, trimmed
  // out of a 16 x 16 frame, sitting at its right half.
  SheetFrame trimmed{.source = {16, 0, 24, 16}, .width = 16, .height = 16, .offset = {8, 0}};
  SheetFrame whole{.source = {0, 0, 16, 16}};
  auto sprite = stage.root().insert(SpriteObject::create(ImageSheet::fromFrames("s.png", {whole, trimmed}), {}));
  sprite->width = sprite->height = 160;
  sprite->setPosition(480, 320);
  sprite->setFrame(2);
  renderer->render(stage);
  EXPECT_PIXEL(*renderer, 420, 280, kBlack);  // the trimmed-away left half
  EXPECT_PIXEL(*renderer, 520, 280, render_test::kQuadB.topLeft);
  EXPECT_PIXEL(*renderer, 520, 360, render_test::kQuadB.bottomLeft);
}

TEST_F(RenderDraw, PicturesLoadOncePerFileAndDisposedSheetsAreFreed) {
  ASSERT_TRUE(render_test::writeSolidPng(dir.path() / "a.png", 4, 4, {255, 0, 0}));
  ASSERT_TRUE(render_test::writeSolidPng(dir.path() / "b.png", 4, 4, {0, 255, 0}));
  for (int i = 0; i < 5; ++i) stage.root().insert(ImageObject::create("a.png", 10, 10))->setPosition(20 * i + 10, 10);
  // The same file by its absolute path shares the texture.
  stage.root().insert(ImageObject::create((dir.path() / "a.png").string(), 10, 10))->setPosition(200, 10);
  auto sheet = ImageSheet::grid("b.png", 2, 2, 4, 4);
  auto sprite = stage.root().insert(SpriteObject::create(sheet, {}));
  sprite->setPosition(300, 10);
  renderer->render(stage);
  EXPECT_EQ(renderer->pictureCount(), 2u);

  sheet->dispose();
  renderer->render(stage);
  EXPECT_EQ(renderer->pictureCount(), 1u);
  EXPECT_PIXEL(*renderer, 300, 10, kBlack);  // a disposed sheet draws nothing
  EXPECT_PIXEL(*renderer, 10, 10, kRed);
}

TEST(RenderText, MeasuresHeadlessWithoutVideo) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  render_test::ScratchDir dir("measure");
  installTextMeasurer(dir.path());
  auto shortText = TextObject::create("Glorp", "", 30);
  auto longText = TextObject::create("Glorp Glorp Glorp", "", 30);
  auto bigger = TextObject::create("Glorp", "", 60);
  TextMetrics s = measureText(*shortText), l = measureText(*longText), b = measureText(*bigger);
  EXPECT_GT(s.width, 40);
  EXPECT_GT(l.width, 2.5 * s.width);
  EXPECT_NEAR(b.width, 2 * s.width, 0.1 * s.width);
  EXPECT_GT(b.height, 1.8 * s.height);

  auto wrapped = TextObject::create("Glorp Glorp Glorp Glorp", "", 30, 120);
  TextMetrics w = measureText(*wrapped);
  EXPECT_EQ(w.width, 120);
  EXPECT_GE(w.height, 3 * s.height);
  auto twoLines = TextObject::create("Glorp\nZida", "", 30);
  EXPECT_GE(measureText(*twoLines).height, 1.9 * s.height);

  // Unknown names, and names that try to leave the fonts folder, use the default.
  for (const char* name : {"NoSuchFont", "../fonts/Distro", "/etc/passwd", ""}) {
    auto t = TextObject::create("Glorp", name, 30);
    EXPECT_EQ(measureText(*t).width, s.width) << name;
  }
  EXPECT_EQ(shortText->localBounds().width(), s.width);
  setTextMeasurer(nullptr);
}

// A long text is laid out in pieces (the layout of a whole text costs the
// square of its length): cut at its newlines, its lines are the whole text's,
// blank lines and runs of them included, and every piece is drawn.
TEST(RenderText, ALongTextKeepsEveryLineOfItsPieces) {
  render_test::ScratchDir dir("long");
  auto renderer = Renderer::create({.resourceRoot = dir.path(), .headless = true});
  ASSERT_TRUE(renderer);
  const double line = measureText(*TextObject::create("Glorp Glorp", "", 5, 400)).height;
  ASSERT_GT(line, 0);
  // 100 lines in 1 100 bytes: some blank, two runs of blank lines, a blank last line.
  std::string text;
  for (int i = 0; i < 100; ++i) {
    const bool blank = i % 9 == 4 || i == 40 || i == 41 || i == 42 || i == 86 || i == 87 || i == 99;
    text += std::string(i ? "\n" : "") + (blank ? "" : "Glorp Glorp");
  }
  ASSERT_GT(text.size(), 1000u);
  auto t = TextObject::create(text, "", 5, 400);
  EXPECT_EQ(measureText(*t).height, 99 * line);  // a newline that ends a text draws no line

  // Drawn: ink in the box's first line and in its last (line 98, in the last piece).
  Stage stage;
  stage.root().insert(t);
  t->setPosition(480, 320);
  renderer->render(stage);
  const Bounds box = t->localBounds();
  auto inked = [&](double yFrom, double yTo) {
    for (int y = static_cast<int>(320 + yFrom); y < static_cast<int>(320 + yTo); ++y)
      for (int x = 280; x < 680; ++x)
        if (auto p = renderer->pixel(x, y); p && p->r > 128) return true;
    return false;
  };
  EXPECT_TRUE(inked(box.yMin, box.yMin + line));
  EXPECT_TRUE(inked(box.yMax - line, box.yMax));
  setTextMeasurer(nullptr);
}

struct AlignCase {
  TextAlign align;
  int inkFrom, inkTo;  // the window columns the ink must stay within
};

class RenderTextAlign : public testing::TestWithParam<AlignCase> {};

TEST_P(RenderTextAlign, LinesSitWithinTheWrappingBox) {
  const AlignCase c = GetParam();
  render_test::ScratchDir dir("align");
  // Twice the content size, so text is drawn at 2x and positions double.
  auto renderer = Renderer::create({.resourceRoot = dir.path(), .width = 1920, .height = 1280, .headless = true});
  ASSERT_TRUE(renderer);
  Stage stage;
  auto t = stage.root().insert(TextObject::create("ab", "", 20, 400));
  t->align = c.align;
  t->setPosition(480, 320);  // the box spans 280..680
  renderer->render(stage);
  int inkMin = 1 << 30, inkMax = -1;
  for (int y = 600; y < 700; ++y) {
    for (int x = 0; x < 1920; ++x) {
      auto p = renderer->pixel(x, y);
      if (p && p->r > 128) {
        inkMin = std::min(inkMin, x);
        inkMax = std::max(inkMax, x);
      }
    }
  }
  ASSERT_GE(inkMax, 0) << "no text drawn";
  EXPECT_GE(inkMin, 2 * c.inkFrom);
  EXPECT_LE(inkMax, 2 * c.inkTo);
  setTextMeasurer(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Alignments, RenderTextAlign,
                         testing::Values(AlignCase{TextAlign::Left, 280, 320}, AlignCase{TextAlign::Center, 460, 500},
                                         AlignCase{TextAlign::Right, 640, 680}));

// Many short texts are all kept (a frame of a thousand signs makes none of
// them again), up to a bound on their number; long texts up to a bound on
// their pixels' bytes, the oldest going first.
TEST_F(RenderDraw, TextTexturesAreKeptWithinTheirBound) {
  auto t = stage.root().insert(TextObject::create("", "", 12, 200));
  t->setPosition(480, 320);
  for (int i = 0; i < 2100; ++i) {
    t->setText("line " + std::to_string(i));
    renderer->render(stage);
  }
  EXPECT_GT(renderer->textTextureCount(), 2000u);
  EXPECT_LE(renderer->textTextureCount(), 2048u);
  // About 200 x 1 700 pixels each, so 128 outputs of 960 x 640 hold some 230.
  std::string words;
  while (words.size() < 4000) words += "word" + std::to_string(words.size() % 89) + " ";
  for (int i = 0; i < 400; ++i) {
    t->setText(std::to_string(i) + words);
    renderer->render(stage);
  }
  EXPECT_GT(renderer->textTextureCount(), 100u);
  EXPECT_LT(renderer->textTextureCount(), 350u);
  setTextMeasurer(nullptr);
}

// Every quarter turn with every mirroring: each quadrant of the picture shows
// where the object's own transform puts it.
TEST_F(RenderDraw, PictureOrientationFollowsTurnsAndMirrors) {
  ASSERT_TRUE(render_test::writeQuadrantPng(dir.path() / "q.png", 16, render_test::kQuadB));
  const auto& q = render_test::kQuadB;
  for (double rot : {0.0, 30.0, 90.0, 180.0, 270.0, -90.0}) {
    for (auto [xs, ys] : {std::pair{1.0, 1.0}, {-1.0, 1.0}, {1.0, -1.0}, {-1.0, -1.0}}) {
      stage.root().clear();
      auto img = stage.root().insert(ImageObject::create("q.png", 200, 200));
      img->setPosition(480, 320);
      img->setRotation(rot);
      img->setScale(xs, ys);
      renderer->render(stage);
      for (auto [dx, dy] : {std::pair{-30, -30}, {30, -30}, {-30, 30}, {30, 30}}) {
        auto l = img->contentToLocal({480.0 + dx, 320.0 + dy});
        ASSERT_TRUE(l);
        Rgb want = l->y < 0 ? (l->x < 0 ? q.topLeft : q.topRight) : (l->x < 0 ? q.bottomLeft : q.bottomRight);
        auto got = renderer->pixel(480 + dx, 320 + dy);
        EXPECT_TRUE(near(*got, want)) << "rotation " << rot << " scale " << xs << "," << ys << " at " << dx << ","
                                      << dy << ": " << render_test::describe(*got);
      }
    }
  }
}

// A picture stretched far past the window (one texel is 62.5 pixels) is cut
// down to what shows: every pixel at a texel's middle still shows that
// texel, with the picture's own edges on screen.
TEST_F(RenderDraw, HugeStretchedPicturesShowTheirTexelsWherever) {
  constexpr int kTexels = 64;
  ASSERT_TRUE(render_test::writePng(dir.path() / "big.png", kTexels, kTexels, [](int x, int y) {
    return render_test::Rgba{x * 4, y * 4, (x + y) % 2 * 255};
  }));
  struct Case {
    double x, y, xScale, yScale;
  };
  // Its left edge at 100; its right and bottom edges at 500 and 400, upright
  // and turned half round.
  for (Case c : {Case{2100, 320, 1, 1}, Case{-1500, -1600, 1, 1}, Case{-1500, -1600, -1, -1}, Case{300, -1500, 1, 1}}) {
    stage.root().clear();
    auto img = stage.root().insert(ImageObject::create("big.png", 4000, 4000));
    img->setPosition(c.x, c.y);
    img->setScale(c.xScale, c.yScale);
    renderer->render(stage);
    int checked = 0;
    for (int iy = 0; iy < kTexels; ++iy) {
      for (int ix = 0; ix < kTexels; ++ix) {
        const Point at = img->localToContent({(ix + 0.5) * 62.5 - 2000, (iy + 0.5) * 62.5 - 2000});
        const int x = static_cast<int>(std::floor(at.x)), y = static_cast<int>(std::floor(at.y));
        if (x < 0 || y < 0 || x >= 960 || y >= 640) continue;
        const Rgb want{ix * 4, iy * 4, (ix + iy) % 2 * 255};
        auto got = renderer->pixel(x, y);
        ASSERT_TRUE(got);
        EXPECT_TRUE(near(*got, want, 16)) << "picture at " << c.x << "," << c.y << " scale " << c.xScale << ","
                                      << c.yScale << ", texel " << ix << "," << iy << ": "
                                      << render_test::describe(*got);
        ++checked;
      }
    }
    EXPECT_GT(checked, 40);
  }
}

// A wall of identical opaque tiles, pictures or plain boxes, under a
// fractional scale covers the whole pixels one tile its size would: from the
// pixel holding its left (top) edge to the one before the pixel holding its
// right (bottom) edge. No pixel between two tiles is left to the background.
TEST_F(RenderDraw, TilesAtFractionalScalesLeaveNoSeams) {
  ASSERT_TRUE(render_test::writeSolidPng(dir.path() / "tile.png", 64, 64, {255, 255, 255}));
  struct Case {
    double xs, ys, rotation, x, y;
  } cases[] = {
      {640.0 / 768, 640.0 / 768, 0, 0, 0},          // a level shown in a 960 x 640 window
      {0.7, 0.7, 0, 13.3, 21.8},                    // edges off the pixel grid
      {1.37, 1.37, 0, 5.55, 7.1},                   // enlarged
      {-640.0 / 768, 640.0 / 768, 0, 700.2, 30.4},  // mirrored
      {640.0 / 768, 640.0 / 768, 180, 900.6, 400.3},
      {640.0 / 768, 640.0 / 768, 90, 600.6, 100.3},  // a quarter turn swaps rows and columns
  };
  constexpr int kCols = 9, kRows = 5;
  for (bool pictures : {true, false}) {
    for (const Case& c : cases) {
      stage.root().clear();
      auto wall = stage.root().insert(Group::create());
      wall->setPosition(c.x, c.y);
      wall->setScale(c.xs, c.ys);
      wall->setRotation(c.rotation);
      for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) {
          std::shared_ptr<DisplayObject> tile;
          if (pictures)
            tile = wall->insert(ImageObject::create("tile.png", 64, 64));
          else
            tile = wall->insert(RectShape::create(64, 64));
          tile->setReferencePoint(RefPoint::TopLeft);
          tile->setPosition(64 * col, 64 * row);
        }
      renderer->render(stage);
      Point a = wall->localToContent({0, 0}), b = wall->localToContent({64.0 * kCols, 64.0 * kRows});
      double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
      double top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
      auto inside = [](int px, double lo, double hi) { return px >= std::floor(lo) && px < std::floor(hi); };
      std::string where = std::string(pictures ? "pictures" : "boxes") + " at scale " + std::to_string(c.xs) +
                          " turned " + std::to_string(c.rotation);
      int midY = static_cast<int>((top + bottom) / 2), midX = static_cast<int>((left + right) / 2);
      for (int x = std::max(0, static_cast<int>(left) - 2); x < std::min(960, static_cast<int>(right) + 3); ++x) {
        auto p = renderer->pixel(x, midY);
        ASSERT_TRUE(p);
        EXPECT_TRUE(near(*p, inside(x, left, right) ? kWhite : kBlack))
            << where << " at " << x << "," << midY << ": " << render_test::describe(*p);
      }
      for (int y = std::max(0, static_cast<int>(top) - 2); y < std::min(640, static_cast<int>(bottom) + 3); ++y) {
        auto p = renderer->pixel(midX, y);
        ASSERT_TRUE(p);
        EXPECT_TRUE(near(*p, inside(y, top, bottom) ? kWhite : kBlack))
            << where << " at " << midX << "," << y << ": " << render_test::describe(*p);
      }
    }
  }
}

// On the software renderer the opaque parts of pictures are copied with
// blending off: the frame must come out byte for byte as when every picture
// is blended whole. The pictures are noisy (so a pixel taken from the wrong
// place shows) and have lone see-through pixels on the edges of the opaque
// parts (where a copy would wrongly skip their blend): a wholly opaque
// picture, one opaque but for its rounded, soft-edged border, and a sheet
// with an opaque frame, a frame with one see-through pixel in its last
// corner, and one with see-through pixels along its first row. Drawn over a busy background at their own size, scaled, placed
// off the pixel grid, past the edges, mirrored, turned, tinted and faded.
TEST_F(RenderDraw, OpaqueCopiesDrawTheSamePixelsAsBlending) {
  auto noise = [](int x, int y) {
    const unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
    return render_test::Rgba{static_cast<int>(h & 255), static_cast<int>((h >> 8) & 255),
                             static_cast<int>((h >> 16) & 255), 255};
  };
  // 131 wide: a row's opaque bits span three words.
  ASSERT_TRUE(render_test::writePng(dir.path() / "opaque.png", 131, 97, noise));
  ASSERT_TRUE(render_test::writePng(dir.path() / "panel.png", 300, 180, [&](int x, int y) {
    auto c = noise(x, y);
    const int edge = std::min({x, y, 299 - x, 179 - y});
    const double cx = std::max({12 - x, x - 287, 0}), cy = std::max({12 - y, y - 167, 0});
    if (std::hypot(cx, cy) > 12) c.a = 0;  // the rounded corners
    else if (edge < 3) c.a = 60 + 60 * edge;  // a soft border
    if (x == 64 && y == 90) c.a = 254;        // lone ones inside, on a word boundary
    if (x == 200 && y == 3) c.a = 128;
    return c;
  }));
  // Frames: opaque; one see-through pixel in its last corner; see-through
  // ones along its first row only.
  ASSERT_TRUE(render_test::writePng(dir.path() / "sheet.png", 192, 64, [&](int x, int y) {
    auto c = noise(x, y);
    if (x == 127 && y == 63) c.a = 200;
    if (x >= 128 && y == 0 && x % 7 == 0) c.a = 0;
    return c;
  }));

  auto background = stage.root().insert(RectShape::create(960, 640));
  background->setPosition(480, 320);
  background->style.hasGradient = true;
  background->style.gradientHorizontal = true;
  background->style.gradientFrom = {0.1, 0.8, 0.3, 1};
  background->style.gradientTo = {0.9, 0.2, 0.6, 1};
  for (int i = 0; i < 12; ++i) {
    auto stripe = stage.root().insert(RectShape::create(30, 640));
    stripe->setReferencePoint(RefPoint::TopLeft);
    stripe->setPosition(80.0 * i, 0);
    stripe->style.fill = {0.3 + 0.05 * i, 0.1, 0.9 - 0.07 * i, 1};
  }
  struct Case {
    const char* what;
    double x, y, xs, ys, rotation;
    Color tint;
    double alpha;
  };
  const Case cases[] = {
      {"opaque.png", 20, 20, 1, 1, 0, {1, 1, 1, 1}, 1},
      {"opaque.png", 170.4, 20.7, 1, 1, 0, {1, 1, 1, 1}, 1},
      {"opaque.png", 320, 20, 640.0 / 768, 640.0 / 768, 0, {1, 1, 1, 1}, 1},
      {"opaque.png", 450.3, 10.6, 1.7, 1.3, 0, {1, 1, 1, 1}, 1},
      {"opaque.png", -40.5, 200, 1, 1, 0, {1, 1, 1, 1}, 1},
      {"opaque.png", 900, 600, 0.9, 0.9, 0, {1, 1, 1, 1}, 1},
      {"opaque.png", 800, 60, -1, 1, 0, {1, 1, 1, 1}, 1},
      {"opaque.png", 700, 200, 1, 1, 90, {1, 1, 1, 1}, 1},
      {"opaque.png", 700, 330, 1, 1, 0, {1, 0.5, 0.5, 1}, 1},
      {"opaque.png", 820, 330, 1, 1, 0, {1, 1, 1, 1}, 0.6},
      {"panel.png", 30, 250, 1, 1, 0, {1, 1, 1, 1}, 1},
      {"panel.png", 340.6, 250.2, 1, 1, 0, {1, 1, 1, 1}, 1},
      {"panel.png", 780, 520, 1, 1, 0, {1, 1, 1, 1}, 1},
      {"panel.png", -150, -90, 1, 1, 0, {1, 1, 1, 1}, 1},
      {"panel.png", 60, 450, 0.75, 0.75, 0, {1, 1, 1, 1}, 1},
      {"sheet", 300, 470, 1, 1, 0, {1, 1, 1, 1}, 1},
      {"sheet", 300, 560, 640.0 / 768, 640.0 / 768, 0, {1, 1, 1, 1}, 1},
      {"sheet", 520.5, 470.5, 1.5, 1.5, 0, {1, 1, 1, 1}, 1},
      {"sheet", 940, 470, 1, 1, 0, {1, 1, 1, 1}, 1},
  };
  auto sheet = ImageSheet::grid("sheet.png", 64, 64, 192, 64);
  for (const Case& c : cases) {
    for (int frame : {1, 2, 3}) {
      std::shared_ptr<DisplayObject> o;
      if (std::string(c.what) == "sheet") {
        auto sprite = stage.root().insert(SpriteObject::create(sheet, {}));
        sprite->setFrame(frame);
        o = sprite;
      } else if (frame == 1) {
        auto img = stage.root().insert(ImageObject::create(c.what, std::string(c.what) == "panel.png" ? 300 : 131,
                                                           std::string(c.what) == "panel.png" ? 180 : 97));
        img->tint = c.tint;
        o = img;
      } else {
        continue;
      }
      o->setReferencePoint(RefPoint::TopLeft);
      o->setPosition(c.x + (frame - 1) * 70 * c.xs, c.y);
      o->setScale(c.xs, c.ys);
      o->setRotation(c.rotation);
      o->setAlpha(c.alpha);
    }
  }
  auto draw = [&](bool copies) {
    platform::setOpaqueCopies(copies);
    renderer->render(stage);
    std::vector<Pixel> px;
    for (int y = 0; y < 640; ++y)
      for (int x = 0; x < 960; ++x) px.push_back(renderer->pixel(x, y).value_or(Pixel{}));
    return px;
  };
  const auto blended = draw(false);
  const auto copied = draw(true);
  ASSERT_EQ(blended.size(), copied.size());
  int differing = 0, first = -1;
  for (size_t i = 0; i < blended.size(); ++i)
    if (!(blended[i] == copied[i]) && differing++ == 0) first = static_cast<int>(i);
  EXPECT_EQ(differing, 0) << "first at " << first % 960 << "," << first / 960 << ": "
                          << render_test::describe(blended[static_cast<size_t>(std::max(first, 0))]) << " blended, "
                          << render_test::describe(copied[static_cast<size_t>(std::max(first, 0))]) << " copied";
}

}  // namespace
