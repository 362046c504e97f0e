/*
 * Rasterises shapes and text in software into an RGBA byte buffer held by each canvas, and writes
 * it out as PNG. Drawing calls give local coordinates, and the current matrix maps them to device
 * pixels. Shapes end in fillRegion, which asks an inside test how much of a pixel is covered and
 * passes the result to blend, the one place that honours the clip and composites. Text skips
 * fillRegion and blends SDL_ttf glyph pixels directly. Fonts are shared by all canvases behind one
 * mutex, so font paths must be set before text is drawn, and closePainterFonts releases what
 * drawing has opened.
 */
#include "tools/assetgen/Canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace glorp::assets {
namespace {

std::mutex gFontMutex;  // SDL_ttf shares one FreeType library: one caller at a time
std::string gRegular, gBold;
// Keyed by bold flag and point size. A null value marks a font that failed to open.
std::map<std::pair<bool, int>, TTF_Font*> gFonts;
bool gStartedTtf = false;  // the painters' own start of SDL_ttf, ended by closePainterFonts

// The caller must already hold gFontMutex, and must keep it for as long as it uses the returned
// pointer, because closePainterFonts frees these fonts. Returns null if SDL_ttf won't start or the
// file won't open.
TTF_Font* font(bool bold, int size) {
  auto key = std::make_pair(bold, size);
  auto it = gFonts.find(key);
  if (it != gFonts.end()) return it->second;
  if (!gStartedTtf) {
    if (TTF_Init() != 0) return nullptr;
    gStartedTtf = true;
  }
  TTF_Font* f = TTF_OpenFont((bold ? gBold : gRegular).c_str(), size);
  // A failed open is stored as well, so the same size isn't tried again until closePainterFonts
  // empties the map.
  gFonts[key] = f;
  return f;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Rounds before clamping, so blended values outside 0..255 saturate where a bare cast would wrap.
uint8_t clampByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

// Paths are read only when a size is first opened, so sizes already in the cache keep their old
// font until closePainterFonts runs.
void setPainterFonts(const std::string& regular, const std::string& bold) {
  std::lock_guard<std::mutex> lock(gFontMutex);
  gRegular = regular;
  gBold = bold;
}

void closePainterFonts() {
  std::lock_guard<std::mutex> lock(gFontMutex);
  // Fonts have to be closed while SDL_ttf is still running, hence before TTF_Quit.
  for (auto& [key, f] : gFonts)
    if (f) TTF_CloseFont(f);
  // With the cache empty and the start flag down, a later text call can start SDL_ttf and open its
  // fonts afresh.
  gFonts.clear();
  // SDL_ttf counts its starts: this ends only ours, so a text renderer that
  // started it too keeps its fonts.
  if (gStartedTtf) TTF_Quit();
  gStartedTtf = false;
}

// Accepts #RRGGBB and #RRGGBBAA in either case. A wrong length or one bad digit gives the whole
// fallback, never a partly read colour. For example, #10203080 gives 16, 32, 48 with alpha 128.
Color parseColor(const std::string& text, Color fallback) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return fallback;
  // Alpha starts at 255, so the six-digit form is opaque.
  int v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i + 1 < text.size() && i / 2 < 4; i += 2) {
    int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return fallback;
    v[i / 2] = hi * 16 + lo;
  }
  return {static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
          static_cast<uint8_t>(v[3])};
}

// t = 0 gives a and t = 1 gives b, with alpha mixed too. A t outside that range extrapolates, and
// clampByte limits the result.
Color mix(Color a, Color b, double t) {
  return {clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t), clampByte(a.b + (b.b - a.b) * t),
          clampByte(a.a + (b.a - a.a) * t)};
}

// Up to 1, f darkens by multiplying; above 1, the excess is the share of the way to white. A
// channel of 200 becomes 100 at f = 0.5 and 228 at f = 1.5. Alpha is kept.
Color shade(Color c, double f) {
  if (f <= 1) return {clampByte(c.r * f), clampByte(c.g * f), clampByte(c.b * f), c.a};
  return mix(c, Color{255, 255, 255, c.a}, std::min(1.0, f - 1));
}

Color withAlpha(Color c, uint8_t a) { return {c.r, c.g, c.b, a}; }

// Sizes below 1 are raised to 1, so there is at least one pixel. The zero fill makes a new canvas
// fully transparent.
Canvas::Canvas(int width, int height)
    : w_(std::max(1, width)), h_(std::max(1, height)), px_(static_cast<size_t>(w_) * h_ * 4, 0) {
  resetClip();
}

// Overwrites every pixel, alpha included, and ignores the clip.
void Canvas::clear(Color c) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = c.r;
    px_[i + 1] = c.g;
    px_[i + 2] = c.b;
    px_[i + 3] = c.a;
  }
}

void Canvas::resetTransform() {
  const double id[6] = {1, 0, 0, 1, 0, 0};
  std::copy(id, id + 6, m_);
}

// Stores the matrix only; the clip is not part of the saved state.
void Canvas::save() { saved_.push_back({m_[0], m_[1], m_[2], m_[3], m_[4], m_[5]}); }

void Canvas::restore() {
  // An unmatched restore falls back to the identity matrix.
  if (saved_.empty()) return resetTransform();
  std::copy(saved_.back().begin(), saved_.back().end(), m_);
  saved_.pop_back();
}

// The matrix maps x to m0*x + m2*y + m4 and y to m1*x + m3*y + m5. Each new operation applies to
// local points before the earlier ones, so order matters: after translate(10, 0) and scale(2, 2),
// local x = 3 lands on device x = 16.
void Canvas::translate(double x, double y) {
  m_[4] += m_[0] * x + m_[2] * y;
  m_[5] += m_[1] * x + m_[3] * y;
}

// Positive angles turn the x axis towards the y axis, which is clockwise on screen since y runs
// down.
void Canvas::rotate(double degrees) {
  double r = degrees * M_PI / 180.0, c = std::cos(r), s = std::sin(r);
  double a = m_[0], b = m_[1], cc = m_[2], d = m_[3];
  m_[0] = a * c + cc * s;
  m_[1] = b * c + d * s;
  m_[2] = -a * s + cc * c;
  m_[3] = -b * s + d * c;
}

void Canvas::scale(double sx, double sy) {
  m_[0] *= sx;
  m_[1] *= sx;
  m_[2] *= sy;
  m_[3] *= sy;
}

// Takes device pixels, unaffected by the matrix, and replaces the previous clip without
// intersecting it. The right and bottom edges are exclusive. Clamping to the canvas is what keeps
// blend's index inside the buffer: x = -5 with w = 10 leaves columns 0 to 4.
void Canvas::setClip(int x, int y, int w, int h) {
  clipX0_ = std::clamp(x, 0, w_);
  clipY0_ = std::clamp(y, 0, h_);
  clipX1_ = std::clamp(x + w, 0, w_);
  clipY1_ = std::clamp(y + h, 0, h_);
}

void Canvas::resetClip() { setClip(0, 0, w_, h_); }

Pt Canvas::toDevice(double x, double y) const { return {m_[0] * x + m_[2] * y + m_[4], m_[1] * x + m_[3] * y + m_[5]}; }

Pt Canvas::toLocal(double px, double py) const {
  double det = m_[0] * m_[3] - m_[1] * m_[2];
  // A matrix that flattens space, such as a zero scale, has no inverse, so this avoids dividing by
  // almost zero.
  if (std::fabs(det) < 1e-12) return {0, 0};
  double x = px - m_[4], y = py - m_[5];
  return {(m_[3] * x - m_[2] * y) / det, (-m_[1] * x + m_[0] * y) / det};
}

// Source-over compositing on colours that are not premultiplied, with coverage scaling the source
// alpha. Opaque white at half coverage over opaque black gives 128 with alpha 255. Over a
// transparent pixel it stays pure white with alpha 128, because dividing by oa keeps the empty
// pixel's black out of the edge.
void Canvas::blend(int x, int y, Color c, double coverage) {
  if (x < clipX0_ || y < clipY0_ || x >= clipX1_ || y >= clipY1_) return;
  double sa = c.a / 255.0 * coverage;
  if (sa <= 0) return;
  uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  double da = p[3] / 255.0;
  double oa = sa + da * (1 - sa);
  if (oa <= 0) return;
  auto ch = [&](uint8_t s, uint8_t d) { return clampByte((s * sa + d * da * (1 - sa)) / oa); };
  p[0] = ch(c.r, p[0]);
  p[1] = ch(c.g, p[1]);
  p[2] = ch(c.b, p[2]);
  p[3] = clampByte(oa * 255);
}

// Tests device pixels by mapping them back to local space, so rotated and scaled shapes need no
// code of their own. The local box bounds the search and also cuts the shape: points outside it
// are never painted, even if inside() accepts them.
void Canvas::fillRegion(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& inside,
                        const std::function<Color(double, double)>& paint) {
  // Device bounding box of the local box.
  Pt corners[4] = {toDevice(x0, y0), toDevice(x1, y0), toDevice(x0, y1), toDevice(x1, y1)};
  double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const Pt& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // One spare pixel on each side catches partly covered edges; the clip then limits the work.
  int ix0 = std::max(clipX0_, static_cast<int>(std::floor(minX)) - 1);
  int iy0 = std::max(clipY0_, static_cast<int>(std::floor(minY)) - 1);
  int ix1 = std::min(clipX1_, static_cast<int>(std::ceil(maxX)) + 1);
  int iy1 = std::min(clipY1_, static_cast<int>(std::ceil(maxY)) + 1);
  if (ix0 >= ix1 || iy0 >= iy1) return;
  auto test = [&](double px, double py) {
    Pt l = toLocal(px, py);
    return l.x >= x0 && l.x <= x1 && l.y >= y0 && l.y <= y1 && inside(l.x, l.y);
  };
  // Corner samples shared by neighbouring pixels; pixels whose corners agree
  // are taken whole, the others are sampled 4 x 4.
  int cols = ix1 - ix0 + 1;
  std::vector<char> prev(cols), cur(cols);
  for (int i = 0; i < cols; ++i) prev[i] = test(ix0 + i, iy0);
  for (int y = iy0; y < iy1; ++y) {
    for (int i = 0; i < cols; ++i) cur[i] = test(ix0 + i, y + 1);
    for (int x = ix0; x < ix1; ++x) {
      int i = x - ix0;
      int n = prev[i] + prev[i + 1] + cur[i] + cur[i + 1];
      double coverage;
      // Agreeing corners can still hide a small hole or a dot, so the centre is checked too and
      // shifts coverage by one sixteenth.
      if (n == 4) {
        coverage = test(x + 0.5, y + 0.5) ? 1.0 : 15.0 / 16;
      } else if (n == 0) {
        coverage = test(x + 0.5, y + 0.5) ? 1.0 / 16 : 0.0;
      } else {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) hits += test(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
        coverage = hits / 16.0;
      }
      if (coverage > 0) {
        // The paint function is evaluated once per pixel, at its centre in local space.
        Pt l = toLocal(x + 0.5, y + 0.5);
        blend(x, y, paint(l.x, l.y), coverage);
      }
    }
    // The bottom corners of this row are the top corners of the next, so each row tests only one
    // new line of corners.
    std::swap(prev, cur);
  }
}

void Canvas::fillRegion(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& inside,
                        Color c) {
  fillRegion(x0, y0, x1, y1, inside, [c](double, double) { return c; });
}

void Canvas::fillRect(double x, double y, double w, double h, Color c) {
  fillRegion(x, y, x + w, y + h, [](double, double) { return true; }, c);
}

namespace {
// Clamps the point to the rectangle inset by r and measures the distance to it, which only matters
// near the corners. The radius is capped at half the shorter side, so a large r gives a capsule
// and r = 0 a plain rectangle.
bool inRoundRect(double px, double py, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  double cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
  double dx = px - cx, dy = py - cy;
  return px >= x && px <= x + w && py >= y && py <= y + h && dx * dx + dy * dy <= r * r;
}
}  // namespace

void Canvas::fillRoundRect(double x, double y, double w, double h, double r, Color c) {
  fillRegion(x, y, x + w, y + h, [=](double px, double py) { return inRoundRect(px, py, x, y, w, h, r); }, c);
}

// The stroke lies wholly inside the given box: a width of 4 on a 100-wide box leaves a 92-wide
// hole. Reducing the inner radius by the same width keeps the band even round the corners.
void Canvas::strokeRoundRect(double x, double y, double w, double h, double r, double width, Color c) {
  fillRegion(
      x, y, x + w, y + h,
      [=](double px, double py) {
        return inRoundRect(px, py, x, y, w, h, r) &&
               !inRoundRect(px, py, x + width, y + width, w - 2 * width, h - 2 * width, std::max(0.0, r - width));
      },
      c);
}

void Canvas::fillVerticalGradient(double x, double y, double w, double h, double r, Color top, Color bottom) {
  fillRegion(
      x, y, x + w, y + h, [=](double px, double py) { return inRoundRect(px, py, x, y, w, h, r); },
      [=](double, double py) { return mix(top, bottom, h > 0 ? (py - y) / h : 0); });
}

void Canvas::fillEllipse(double cx, double cy, double rx, double ry, Color c) {
  if (rx <= 0 || ry <= 0) return;
  fillRegion(
      cx - rx, cy - ry, cx + rx, cy + ry,
      [=](double px, double py) {
        double dx = (px - cx) / rx, dy = (py - cy) / ry;
        return dx * dx + dy * dy <= 1;
      },
      c);
}

void Canvas::strokeEllipse(double cx, double cy, double rx, double ry, double width, Color c) {
  fillRegion(
      cx - rx, cy - ry, cx + rx, cy + ry,
      [=](double px, double py) {
        double dx = (px - cx) / rx, dy = (py - cy) / ry;
        // The floor of 0.01 avoids a zero divisor when the stroke is as wide as the radius; the
        // ring then fills in almost completely.
        double ix = (px - cx) / std::max(0.01, rx - width), iy = (py - cy) / std::max(0.01, ry - width);
        return dx * dx + dy * dy <= 1 && ix * ix + iy * iy > 1;
      },
      c);
}

// Fills by the even-odd rule: a point is inside if a ray to its right crosses an odd number of
// edges, so overlapping parts of a self-crossing outline may stay empty. The outline closes
// itself.
void Canvas::fillPolygon(const std::vector<Pt>& pts, Color c) {
  if (pts.size() < 3) return;
  double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
  for (const Pt& p : pts) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  fillRegion(
      x0, y0, x1, y1,
      [&pts](double px, double py) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
          const Pt &a = pts[i], &b = pts[j];
          // Comparing both ends with the same strict test counts a shared vertex consistently and
          // skips horizontal edges, so b.y - a.y is never zero in the division.
          if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
      },
      c);
}

// Covers all points within half the width of the segment, which gives round ends. A segment of
// zero length draws a dot.
void Canvas::line(double x0, double y0, double x1, double y1, double width, Color c) {
  double r = width / 2;
  double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  fillRegion(
      std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
      [=](double px, double py) {
        double t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0, 1.0) : 0;
        double ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
        return ex * ex + ey * ey <= r * r;
      },
      c);
}

// Corners alternate between the outer and inner radius, starting straight up at rotation 0. Five
// points give ten corners, 36 degrees apart.
void Canvas::fillStar(double cx, double cy, double outer, double inner, int points, double rotationDeg, Color c) {
  std::vector<Pt> pts;
  for (int i = 0; i < points * 2; ++i) {
    double a = (rotationDeg - 90 + i * 180.0 / points) * M_PI / 180.0;
    double r = i % 2 == 0 ? outer : inner;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  fillPolygon(pts, c);
}

// Centres the lines in the box and shrinks the font until they fit. Only the box's origin goes
// through the matrix; glyphs, w and h stay in device pixels, so scaling or rotating the canvas
// doesn't scale or turn the text.
void Canvas::text(const std::string& s, double x, double y, double w, double h, double size, Color c, bool bold) {
  if (s.empty() || w <= 0 || h <= 0) return;
  std::lock_guard<std::mutex> lock(gFontMutex);
  // Split lines ourselves so each can be centred.
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '\n') {
      lines.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  int pt = std::max(6, static_cast<int>(size));
  TTF_Font* f = nullptr;
  int lineH = 0;
  std::vector<int> widths;
  // Each try is about a tenth smaller: 20, 18, 16, 14, 12, 10, 9, 8, 7, 6. Integer division always
  // lands on 6, where the loop stops and the text is drawn even if it overflows.
  for (; pt >= 6; pt = pt * 9 / 10) {
    f = font(bold, pt);
    if (!f) return;
    lineH = TTF_FontLineSkip(f);
    widths.clear();
    int maxW = 0;
    for (const auto& l : lines) {
      int lw = 0, lh = 0;
      TTF_SizeUTF8(f, l.empty() ? " " : l.c_str(), &lw, &lh);
      widths.push_back(lw);
      maxW = std::max(maxW, lw);
    }
    if (maxW <= w && lineH * static_cast<int>(lines.size()) <= h + 2) break;
    if (pt == 6) break;
  }
  // Records the text, its local box, and the requested and final sizes. Text whose font can't be
  // opened has already returned and leaves no record.
  painted_.push_back({s, {x, y, w, h}, std::max(6, static_cast<int>(size)), pt});
  Pt origin = toDevice(x, y);
  // If the block is taller than the box, this offset goes negative and the overhang is shared
  // between top and bottom.
  double top = origin.y + (h - lineH * static_cast<double>(lines.size())) / 2;
  // Rendered opaque because blend applies the alpha of c; using it here as well would count it
  // twice.
  SDL_Color col{c.r, c.g, c.b, 255};
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, lines[i].c_str(), col);
    if (!rendered) continue;
    // RGBA32 fixes the byte order in memory on any platform, so byte 3 of each pixel is the alpha,
    // used below as coverage.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) continue;
    int left = static_cast<int>(std::lround(origin.x + (w - widths[i]) / 2));
    int rowTop = static_cast<int>(std::lround(top + lineH * static_cast<double>(i)));
    SDL_LockSurface(rgba);
    for (int yy = 0; yy < rgba->h; ++yy) {
      const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + yy * rgba->pitch;
      for (int xx = 0; xx < rgba->w; ++xx) {
        uint8_t a = row[xx * 4 + 3];
        if (a) blend(left + xx, rowTop + yy, c, a / 255.0);
      }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
  }
}

bool Canvas::savePng(const std::string& path, std::string* error) const {
  // The surface borrows the canvas pixels without copying them, and freeing it leaves them alone.
  // The cast only satisfies SDL's signature, as saving just reads.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px_.data()), w_, h_, 32, w_ * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  int rc = IMG_SavePNG(s, path.c_str());
  if (rc != 0 && error) *error = IMG_GetError();
  SDL_FreeSurface(s);
  return rc == 0;
}

}  // namespace glorp::assets
