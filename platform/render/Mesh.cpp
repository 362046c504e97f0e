#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::render_detail {
namespace {

Uint8 channel(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

Color lerp(const Color& a, const Color& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Keeps one draw call from growing without bound.
constexpr size_t kMaxBatchVertices = 1 << 16;

// Whether a box under m keeps its sides along the window's axes: unturned
// (mirrored or half turned at most), or turned by a quarter.
bool upright(const Transform& m) { return std::abs(m.b) + std::abs(m.c) < 1e-6 * (std::abs(m.a) + std::abs(m.d)); }
bool quarterTurned(const Transform& m) {
  return std::abs(m.a) + std::abs(m.d) < 1e-6 * (std::abs(m.b) + std::abs(m.c));
}

// The window position of a box's corner. Where the renderer draws boxes in
// whole pixels, each edge goes down to the pixel boundary at or before it, as
// SDL's triangles do with their corners: two boxes sharing an edge meet on
// one boundary, and a box lands on the pixels its triangles would fill.
Point boxCorner(const MeshBatch& b, const Transform& m, Point local, bool axisAligned) {
  Point w = m.apply(local);
  if (b.wholePixelBoxes() && axisAligned) w = {std::floor(w.x), std::floor(w.y)};
  return w;
}

}  // namespace

MeshBatch::MeshBatch(SDL_Renderer* r) : renderer_(r) {
  SDL_RendererInfo info{};
  wholePixelBoxes_ = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void MeshBatch::setTexture(SDL_Texture* t, bool opaque) {
  opaque = opaque && t;
  if (t == texture_ && opaque == opaque_) return;
  flush();
  texture_ = t;
  opaque_ = opaque;
}

void MeshBatch::ensureRoom(size_t n) {
  if (vertices_.size() + n > kMaxBatchVertices) flush();
}

int MeshBatch::vertex(Point window, SDL_Color c, float u, float v) {
  SDL_Vertex vx;
  vx.position = {static_cast<float>(window.x), static_cast<float>(window.y)};
  vx.color = c;
  vx.tex_coord = {u, v};
  vertices_.push_back(vx);
  return static_cast<int>(vertices_.size()) - 1;
}

void MeshBatch::triangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void MeshBatch::flush() {
  if (!indices_.empty()) {
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    if (opaque_ && SDL_GetTextureBlendMode(texture_, &blend) == 0) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    if (opaque_) SDL_SetTextureBlendMode(texture_, blend);
  }
  vertices_.clear();
  indices_.clear();
}

SDL_Color toSdl(const Color& c, double alpha) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

SDL_Color Paint::at(Point local) const {
  if (!gradient) return toSdl(flat, alpha);
  double span = horizontal ? box.width() : box.height();
  double pos = horizontal ? local.x - box.xMin : local.y - box.yMin;
  double t = span > 0 ? std::clamp(pos / span, 0.0, 1.0) : 0;
  return toSdl(lerp(from, to, t), alpha);
}

double pixelScale(const Transform& m) { return std::sqrt(std::abs(m.a * m.d - m.b * m.c)); }

// Chords short enough that the outline strays at most a quarter of a pixel
// from the true arc: a chord of length sqrt(2 r) bows by r/4r = 1/4.
int circleSegments(double pixelRadius) {
  double r = std::max(0.0, pixelRadius);
  return std::clamp(static_cast<int>(std::ceil(std::numbers::pi * std::sqrt(2 * r))), 12, 256);
}

int cornerSegments(double pixelRadius) {
  double r = std::max(0.0, pixelRadius);
  return std::clamp(static_cast<int>(std::ceil(std::numbers::pi / 4 * std::sqrt(2 * r))), 1, 64);
}

std::vector<Point> roundedRectOutline(double halfW, double halfH, double radius, int segmentsPerCorner) {
  radius = std::clamp(radius, 0.0, std::min(halfW, halfH));
  int n = std::max(1, segmentsPerCorner);
  // Corner centres, clockwise on screen (y down) from the top-left, with the
  // angle where each corner's arc begins.
  const double pi = std::numbers::pi;
  struct Corner {
    double cx, cy, start;
  } corners[4] = {{-halfW + radius, -halfH + radius, pi},
                  {halfW - radius, -halfH + radius, 1.5 * pi},
                  {halfW - radius, halfH - radius, 0},
                  {-halfW + radius, halfH - radius, 0.5 * pi}};
  std::vector<Point> out;
  out.reserve(static_cast<size_t>(4 * (n + 1)));
  for (const Corner& c : corners) {
    for (int i = 0; i <= n; ++i) {
      double a = c.start + (pi / 2) * i / n;
      out.push_back({c.cx + radius * std::cos(a), c.cy + radius * std::sin(a)});
    }
  }
  return out;
}

std::vector<Point> circleOutline(double radius, int segments) {
  std::vector<Point> out;
  out.reserve(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    double a = 2 * std::numbers::pi * i / segments;
    out.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return out;
}

void fillConvex(MeshBatch& b, const Transform& m, const std::vector<Point>& pts, const Paint& paint) {
  size_t n = pts.size();
  if (n < 3 || n > kMaxBatchVertices) return;
  b.ensureRoom(n);
  // Window positions, so the strips below run down the screen.
  std::vector<Point> w(n);
  for (size_t i = 0; i < n; ++i) w[i] = m.apply(pts[i]);
  int base = -1;
  for (size_t i = 0; i < n; ++i) {
    int v = b.vertex(w[i], paint.at(pts[i]));
    if (base < 0) base = v;
  }
  // Split the polygon at its top and bottom points into two chains and
  // zigzag between them from top to bottom: each triangle spans one band of
  // rows, which the software rasteriser (it walks each triangle's box) draws
  // far faster than a fan of long thin triangles.
  size_t top = 0;
  for (size_t i = 1; i < n; ++i)
    if (w[i].y < w[top].y) top = i;
  size_t left = top, right = top;
  auto next = [&](size_t i) { return (i + 1) % n; };
  auto prev = [&](size_t i) { return (i + n - 1) % n; };
  for (size_t done = 1; done < n; ++done) {
    size_t l = prev(left), r = next(right);
    size_t v;
    if (w[l].y < w[r].y) {
      v = l;
      b.triangle(base + static_cast<int>(left), base + static_cast<int>(right), base + static_cast<int>(v));
      left = v;
    } else {
      v = r;
      b.triangle(base + static_cast<int>(left), base + static_cast<int>(right), base + static_cast<int>(v));
      right = v;
    }
    if (left == right) break;
  }
}

void fillBox(MeshBatch& b, const Transform& m, const Bounds& box, const Paint& paint) {
  const bool axisAligned = upright(m) || quarterTurned(m);
  if (!b.wholePixelBoxes() || !axisAligned) {
    fillConvex(b, m, {{box.xMin, box.yMin}, {box.xMax, box.yMin}, {box.xMax, box.yMax}, {box.xMin, box.yMax}}, paint);
    return;
  }
  b.ensureRoom(4);
  int p0 = b.vertex(boxCorner(b, m, {box.xMin, box.yMin}, true), paint.at({box.xMin, box.yMin}));
  int p1 = b.vertex(boxCorner(b, m, {box.xMax, box.yMin}, true), paint.at({box.xMax, box.yMin}));
  int p2 = b.vertex(boxCorner(b, m, {box.xMax, box.yMax}, true), paint.at({box.xMax, box.yMax}));
  int p3 = b.vertex(boxCorner(b, m, {box.xMin, box.yMax}, true), paint.at({box.xMin, box.yMax}));
  b.triangle(p0, p1, p2);
  b.triangle(p0, p2, p3);
}

void fillRing(MeshBatch& b, const Transform& m, const std::vector<Point>& outer, const std::vector<Point>& inner,
              SDL_Color c) {
  size_t n = std::min(outer.size(), inner.size());
  if (n < 2 || 2 * n > kMaxBatchVertices) return;
  b.ensureRoom(2 * n);
  int base = -1;
  for (size_t i = 0; i < n; ++i) {
    int o = b.vertex(m.apply(outer[i]), c);
    b.vertex(m.apply(inner[i]), c);
    if (base < 0) base = o;
  }
  for (size_t i = 0; i < n; ++i) {
    int o0 = base + static_cast<int>(2 * i), i0 = o0 + 1;
    int o1 = base + static_cast<int>(2 * ((i + 1) % n)), i1 = o1 + 1;
    b.triangle(o0, o1, i1);
    b.triangle(o0, i1, i0);
  }
}

void strokePolyline(MeshBatch& b, const Transform& m, const std::vector<Point>& pts, double width, SDL_Color c) {
  if (pts.size() < 2 || width <= 0) return;
  double half = width / 2;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Point p = pts[i], q = pts[i + 1];
    double dx = q.x - p.x, dy = q.y - p.y;
    double len = std::hypot(dx, dy);
    if (len <= 0) continue;
    b.ensureRoom(4);
    double nx = -dy / len * half, ny = dx / len * half;
    int v0 = b.vertex(m.apply({p.x + nx, p.y + ny}), c);
    int v1 = b.vertex(m.apply({q.x + nx, q.y + ny}), c);
    int v2 = b.vertex(m.apply({q.x - nx, q.y - ny}), c);
    int v3 = b.vertex(m.apply({p.x - nx, p.y - ny}), c);
    b.triangle(v0, v1, v2);
    b.triangle(v0, v2, v3);
  }
  // Round joins close the wedges between segments of a thick line.
  double px = half * pixelScale(m);
  if (px < 1.0) return;
  int segs = std::clamp(circleSegments(px) / 2, 8, 64);
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    std::vector<Point> disc = circleOutline(half, segs);
    for (Point& d : disc) {
      d.x += pts[i].x;
      d.y += pts[i].y;
    }
    Paint paint;
    paint.flat = {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
    fillConvex(b, m, disc, paint);
  }
}

void texturedQuad(MeshBatch& b, const Transform& m, const Bounds& box, const Bounds& uv, SDL_Color c) {
  auto u0 = static_cast<float>(uv.xMin), v0 = static_cast<float>(uv.yMin);
  auto u1 = static_cast<float>(uv.xMax), v1 = static_cast<float>(uv.yMax);
  // SDL's software renderer turns an axis-aligned textured quad into a
  // flipped blit, and gets it wrong when a quarter turn swaps the axes
  // (a turned, mirrored picture comes out upside down). Such quads go in as
  // a fan of four, which it draws as triangles; only the unturned quads it
  // blits need their edges put on whole pixels.
  bool swapsAxes = quarterTurned(m);
  bool blit = upright(m);
  b.ensureRoom(5);
  int first = -1;
  if (swapsAxes) {
    Point centre{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
    first = b.vertex(m.apply(centre), c, (u0 + u1) / 2, (v0 + v1) / 2);
  }
  int p0 = b.vertex(boxCorner(b, m, {box.xMin, box.yMin}, blit), c, u0, v0);
  int p1 = b.vertex(boxCorner(b, m, {box.xMax, box.yMin}, blit), c, u1, v0);
  int p2 = b.vertex(boxCorner(b, m, {box.xMax, box.yMax}, blit), c, u1, v1);
  int p3 = b.vertex(boxCorner(b, m, {box.xMin, box.yMax}, blit), c, u0, v1);
  if (swapsAxes) {
    b.triangle(first, p0, p1);
    b.triangle(first, p1, p2);
    b.triangle(first, p2, p3);
    b.triangle(first, p3, p0);
  } else {
    b.triangle(p0, p1, p2);
    b.triangle(p0, p2, p3);
  }
}

}  // namespace platform::render_detail
