#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "platform/render/FontLibrary.h"
#include "platform/render/LruCache.h"
#include "platform/render/MediaLibraries.h"
#include "platform/render/Mesh.h"
#include "platform/render/TextureCache.h"
#include "platform/system/StartUpThread.h"
#include "platform/system/MissingAssets.h"
#include "platform/system/Log.h"

namespace platform {

using render_detail::FontLibrary;
using render_detail::LruCache;
using render_detail::MeshBatch;
using render_detail::Paint;
using render_detail::TextureCache;
using render_detail::toSdl;

namespace {

// Text textures kept: enough that a frame drawing many different texts
// (signs all over a level) finds each one made, within a bound on their
// pixels' bytes of this many whole outputs (texts are made at the output's
// pixel size): a level's texts cover at most 16 screens.
constexpr size_t kTextTextures = 2048;
constexpr size_t kTextTextureScreens = 128;
constexpr size_t kGradientStrips = 32;
// A stretched picture is cut down to what can show once it covers more than
// this many times the output's area (see clipToOutput).
constexpr double kWholeDrawArea = 4;
// Off: every gradient is drawn as vertex-coloured triangles (for comparison).
bool gGradientStrips = true;
// Off: every picture is blended whole, opaque pixels too (for comparison).
bool gOpaqueCopies = true;
const Color kPlaceholder{1, 0, 1, 1};

struct TextureDeleter {
  void operator()(SDL_Texture* t) const {
    if (t) SDL_DestroyTexture(t);
  }
};

// A rendered text in white, kept by font, pixel size, wrap and alignment.
struct TextTexture {
  std::unique_ptr<SDL_Texture, TextureDeleter> texture;
  int width = 0, height = 0;
};

std::vector<Point> boxCorners(const Bounds& b) {
  return {{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}};
}

}  // namespace

struct Renderer::Impl {
  RendererDef def;
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;   // headless target
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* frame = nullptr;     // windowed on a GPU: the frame is drawn here, then shown
  bool drawsOnWindow = false;       // SDL's software renderer, which draws on the window's own surface
  int frameW = 0, frameH = 0;
  std::unique_ptr<TextureCache> pictures;
  std::unique_ptr<FontLibrary> fonts;
  LruCache<TextTexture> texts{kTextTextures};
  // Horizontal gradient rectangles' strips, by colours and pixel span (see drawGradientStrip).
  LruCache<TextTexture> strips{kGradientStrips};
  // Sheets seen while drawing, so a disposed one frees its picture.
  std::unordered_map<const ImageSheet*, std::weak_ptr<ImageSheet>> sheets;
  std::unique_ptr<MeshBatch> batch;
  double windowPerContent = 1;
  int outW = 0, outH = 0;  // this frame's output size

  ~Impl() {
    batch.reset();
    texts.clear();
    strips.clear();
    pictures.reset();
    if (frame) SDL_DestroyTexture(frame);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) {
      std::lock_guard lock(sdlSubsystemMutex());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  }

  void outputSize(int& w, int& h) const {
    if (surface) {
      w = surface->w;
      h = surface->h;
    } else if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
      w = def.width;
      h = def.height;
    }
  }

  // Windowed frames are drawn into a texture so a snapshot can read the
  // frame after it was shown; SDL's software renderer draws on the window's
  // surface, which still holds the frame then (and a copy of the whole frame
  // a frame costs it dear).
  void useFrameTarget(int w, int h) {
    if (!window || drawsOnWindow) return;
    if (!frame || frameW != w || frameH != h) {
      if (frame) SDL_DestroyTexture(frame);
      frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      frameW = w;
      frameH = h;
      if (!frame)
        platform::log("render",
                      std::string("no frame texture (") + SDL_GetError() + "); drawing straight to the window");
    }
    SDL_SetRenderTarget(renderer, frame);
  }

  void releaseDisposedSheets() {
    for (auto it = sheets.begin(); it != sheets.end();) {
      auto s = it->second.lock();
      if (!s) {
        it = sheets.erase(it);
      } else if (s->disposed()) {
        pictures->evict(s->path());
        it = sheets.erase(it);
      } else {
        ++it;
      }
    }
  }

  void placeholder(const Transform& m, const Bounds& box, double alpha) {
    batch->setTexture(nullptr);
    Paint p;
    p.flat = kPlaceholder;
    p.alpha = alpha;
    render_detail::fillBox(*batch, m, box, p);
  }

  void drawObject(const DisplayObject& o, const Transform& parent, double parentAlpha) {
    if (!o.isVisible()) return;
    double alpha = parentAlpha * std::clamp(o.alpha(), 0.0, 1.0);
    if (alpha <= 0) return;
    Transform m = o.localTransform().then(parent);
    if (o.kind() != ObjectKind::Group && !onScreen(o, m)) return;
    switch (o.kind()) {
      case ObjectKind::Group:
        for (const auto& c : static_cast<const Group&>(o).children()) drawObject(*c, m, alpha);
        break;
      case ObjectKind::Rect:
        drawRect(static_cast<const RectShape&>(o), m, alpha);
        break;
      case ObjectKind::Circle:
        drawCircle(static_cast<const CircleShape&>(o), m, alpha);
        break;
      case ObjectKind::Line:
        drawLine(static_cast<const LineShape&>(o), m, alpha);
        break;
      case ObjectKind::Image:
        drawImage(static_cast<const ImageObject&>(o), m, alpha);
        break;
      case ObjectKind::Sprite:
        drawSprite(static_cast<const SpriteObject&>(o), m, alpha);
        break;
      case ObjectKind::Text:
        drawText(static_cast<const TextObject&>(o), m, alpha);
        break;
    }
  }

  // False when a leaf object's box (with its stroke) lies wholly outside the
  // output, so big maps cost little for what scrolled away.
  bool onScreen(const DisplayObject& o, const Transform& m) const {
    Bounds b = o.localBounds();
    double pad = 0;
    if (o.kind() == ObjectKind::Rect) pad = static_cast<const RectShape&>(o).style.strokeWidth / 2;
    if (o.kind() == ObjectKind::Circle) pad = static_cast<const CircleShape&>(o).style.strokeWidth / 2;
    if (o.kind() == ObjectKind::Line) pad = static_cast<const LineShape&>(o).width / 2 + 1 / std::max(1e-9, render_detail::pixelScale(m));
    pad = std::max(0.0, pad);
    double xMin = 1e300, yMin = 1e300, xMax = -1e300, yMax = -1e300;
    for (Point p : {Point{b.xMin - pad, b.yMin - pad}, Point{b.xMax + pad, b.yMin - pad}, Point{b.xMax + pad, b.yMax + pad},
                    Point{b.xMin - pad, b.yMax + pad}}) {
      Point w = m.apply(p);
      xMin = std::min(xMin, w.x);
      yMin = std::min(yMin, w.y);
      xMax = std::max(xMax, w.x);
      yMax = std::max(yMax, w.y);
    }
    return xMax >= 0 && yMax >= 0 && xMin <= outW && yMin <= outH;
  }

  Paint fillPaint(const FillStyle& s, const Bounds& box, double alpha) {
    Paint p;
    p.flat = s.fill;
    p.gradient = s.hasGradient;
    p.from = s.gradientFrom;
    p.to = s.gradientTo;
    p.horizontal = s.gradientHorizontal;
    p.box = box;
    p.alpha = alpha;
    return p;
  }

  // An opaque, unturned, unmirrored gradient rectangle, drawn as the
  // triangles would colour it, one colour per window pixel along the
  // gradient (the colour at that pixel's centre) on the very pixels the
  // triangles would fill. A vertical gradient (a sky) is a fill of each row,
  // a horizontal one a strip texture one texel high stretched down. Far
  // cheaper than the triangles on a software renderer, and the row fills
  // cheaper than stretching a strip across the screen. False when it does
  // not apply.
  bool drawGradientStrip(const render_detail::Paint& paint, const Transform& m) {
    if (!gGradientStrips || m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) return false;
    // See-through gradients blend a little differently on the two paths: they keep the triangles.
    if (paint.alpha < 1 || paint.from.a < 1 || paint.to.a < 1) return false;
    Point p0 = m.apply({paint.box.xMin, paint.box.yMin}), p1 = m.apply({paint.box.xMax, paint.box.yMax});
    if (!std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(p1.x) || !std::isfinite(p1.y)) return false;
    // The pixels whose centres lie inside, clipped to the output.
    auto first = [](double edge) { return std::floor(edge); };
    double x0 = std::max(first(p0.x), 0.0), x1 = std::min(first(p1.x), static_cast<double>(outW));
    double y0 = std::max(first(p0.y), 0.0), y1 = std::min(first(p1.y), static_cast<double>(outH));
    if (x1 <= x0 || y1 <= y0) return true;  // nothing of it shows
    const bool across = paint.horizontal;
    const int from = static_cast<int>(across ? x0 : y0), to = static_cast<int>(across ? x1 : y1);
    const double start = across ? p0.x : p0.y, span = across ? p1.x - p0.x : p1.y - p0.y;
    const int n = to - from;
    if (n > 16384) return false;
    // The colour of the i-th pixel along: as the triangles do, their
    // corners on whole pixels, colours taken at pixel centres.
    auto colour = [&](int i) {
      double lo = std::floor(start), hi = std::floor(start + span);
      double t = hi > lo ? std::clamp((from + i + 0.5 - lo) / (hi - lo), 0.0, 1.0) : 0;
      double along = (across ? paint.box.width() : paint.box.height()) * t;
      Point local = across ? Point{paint.box.xMin + along, paint.box.yMin} : Point{paint.box.xMin, paint.box.yMin + along};
      return paint.at(local);
    };
    if (!across) {
      batch->flush();
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      for (int i = 0; i < n; ++i) {
        const SDL_Color c = colour(i);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        const SDL_Rect row{static_cast<int>(x0), from + i, static_cast<int>(x1 - x0), 1};
        SDL_RenderFillRect(renderer, &row);
      }
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      return true;
    }
    char key[256];
    std::snprintf(key, sizeof key, "%.9g,%.9g|%d,%d|%.6g,%.6g,%.6g|%.6g,%.6g,%.6g", start, span, from, to,
                  paint.from.r, paint.from.g, paint.from.b, paint.to.r, paint.to.g, paint.to.b);
    TextTexture* strip = strips.find(key);
    if (!strip) {
      SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n, 1);
      if (!t) return false;
      std::vector<Uint32> texels(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        const SDL_Color c = colour(i);
        texels[static_cast<size_t>(i)] = Uint32{c.a} << 24 | Uint32{c.r} << 16 | Uint32{c.g} << 8 | c.b;
      }
      SDL_UpdateTexture(t, nullptr, texels.data(), n * 4);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
      strip = &strips.put(key, TextTexture{std::unique_ptr<SDL_Texture, TextureDeleter>(t), n, 1});
    }
    batch->flush();
    SDL_Rect dst{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    SDL_RenderCopy(renderer, strip->texture.get(), nullptr, &dst);
    return true;
  }

  void drawRect(const RectShape& r, const Transform& m, double alpha) {
    batch->setTexture(nullptr);
    const FillStyle& s = r.style;
    double hw = r.width / 2, hh = r.height / 2;
    double px = render_detail::pixelScale(m);
    double w = std::max(0.0, s.strokeWidth);
    double radius = std::clamp(r.cornerRadius, 0.0, std::min(hw, hh));
    int segs = radius > 0 ? render_detail::cornerSegments((radius + w / 2) * px) : 1;
    if (s.hasGradient && radius <= 0 && drawGradientStrip(fillPaint(s, r.localBounds(), alpha), m)) {
      // copied from its strip
    } else if (s.hasFill && !s.hasGradient && radius <= 0) {
      render_detail::fillBox(*batch, m, r.localBounds(), fillPaint(s, r.localBounds(), alpha));
    } else if (s.hasGradient || s.hasFill) {
      auto outline = radius > 0 ? render_detail::roundedRectOutline(hw, hh, radius, segs) : boxCorners(r.localBounds());
      render_detail::fillConvex(*batch, m, outline, fillPaint(s, r.localBounds(), alpha));
    }
    if (w <= 0) return;
    SDL_Color sc = toSdl(s.stroke, alpha);
    // The stroke straddles the edge: half inside, half outside.
    auto outer = render_detail::roundedRectOutline(hw + w / 2, hh + w / 2, radius > 0 ? radius + w / 2 : 0, segs);
    double ihw = hw - w / 2, ihh = hh - w / 2;
    if (ihw <= 0 || ihh <= 0) {
      Paint p;
      p.flat = s.stroke;
      p.alpha = alpha;
      render_detail::fillConvex(*batch, m, outer, p);
      return;
    }
    auto inner = render_detail::roundedRectOutline(ihw, ihh, std::max(0.0, radius - w / 2), segs);
    render_detail::fillRing(*batch, m, outer, inner, sc);
  }

  void drawCircle(const CircleShape& c, const Transform& m, double alpha) {
    batch->setTexture(nullptr);
    const FillStyle& s = c.style;
    double w = std::max(0.0, s.strokeWidth);
    int segs = render_detail::circleSegments((c.radius + w / 2) * render_detail::pixelScale(m));
    if ((s.hasGradient || s.hasFill) && c.radius > 0)
      render_detail::fillConvex(*batch, m, render_detail::circleOutline(c.radius, segs),
                                fillPaint(s, c.localBounds(), alpha));
    if (w <= 0) return;
    render_detail::fillRing(*batch, m, render_detail::circleOutline(c.radius + w / 2, segs),
                            render_detail::circleOutline(std::max(0.0, c.radius - w / 2), segs), toSdl(s.stroke, alpha));
  }

  void drawLine(const LineShape& l, const Transform& m, double alpha) {
    batch->setTexture(nullptr);
    double px = render_detail::pixelScale(m);
    if (px <= 0) return;
    // Never thinner than one window pixel, so thin lines do not vanish.
    double width = std::max(l.width, 1.0 / px);
    render_detail::strokePolyline(*batch, m, l.points, width, toSdl(l.color, alpha));
  }

  void drawPicture(const std::string& path, const Transform& m, const Bounds& box, const std::optional<Bounds>& source,
                   const Color& tint, double alpha) {
    const TextureCache::Picture* pic = pictures->get(path);
    if (!pic) {
      placeholder(m, box, alpha);
      return;
    }
    Bounds uv{0, 0, 1, 1};
    if (source && pic->width > 0 && pic->height > 0) {
      uv = {source->xMin / pic->width, source->yMin / pic->height, source->xMax / pic->width,
            source->yMax / pic->height};
    }
    const SDL_Color colour = toSdl(tint, alpha);
    bool opaque = false;
    if (gOpaqueCopies && pic->opacity && m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0 && colour.r == 255 &&
        colour.g == 255 && colour.b == 255 && colour.a == 255) {
      // The pixels it is drawn to, as the quad's corners go down to whole pixels.
      const Point p0 = m.apply({box.xMin, box.yMin}), p1 = m.apply({box.xMax, box.yMax});
      const SDL_Rect src = pixelRect(source ? *source : Bounds{0, 0, double(pic->width), double(pic->height)});
      const SDL_Rect dst{static_cast<int>(std::floor(p0.x)), static_cast<int>(std::floor(p0.y)),
                         static_cast<int>(std::floor(p1.x) - std::floor(p0.x)),
                         static_cast<int>(std::floor(p1.y) - std::floor(p0.y))};
      if (!source && dst.w == src.w && dst.h == src.h && copyInPieces(*pic, dst)) return;
      opaque = pic->opacity->allOpaque(src);
    }
    Bounds drawn = box;
    clipToOutput(m, drawn, uv, pic->width, pic->height);
    batch->setTexture(pic->texture, opaque);
    render_detail::texturedQuad(*batch, m, drawn, uv, colour);
  }

  // A stretched picture whose box covers many times the output: only the
  // texels that can show are drawn, cut out of it on whole texels with a
  // texel to spare on each side. SDL's software renderer stretches a
  // picture that reaches past the output into a scratch surface of its
  // whole drawn size before clipping it, so a picture 4 000 pixels square
  // would cost 16 million pixels a frame however little of it shows. An
  // unturned box only (mirrored or not); the rest, and every picture at
  // most a few screens in size, are drawn whole as before.
  void clipToOutput(const Transform& m, Bounds& box, Bounds& uv, int texW, int texH) const {
    if (m.b != 0 || m.c != 0 || m.a == 0 || m.d == 0 || texW <= 0 || texH <= 0) return;
    const Point p0 = m.apply({box.xMin, box.yMin}), p1 = m.apply({box.xMax, box.yMax});
    const double w = std::fabs(p1.x - p0.x), h = std::fabs(p1.y - p0.y);
    if (!std::isfinite(w) || !std::isfinite(h) || w * h <= kWholeDrawArea * outW * outH) return;
    // One axis: the local span [lo, hi] and its texels [t0, t1] (whole
    // numbers) cut down to what lies over the output's [0, size].
    auto cut = [](double& lo, double& hi, double& t0, double& t1, double scale, double offset, double size,
                  int texels) {
      const double a0 = t0 * texels, a1 = t1 * texels;
      if (a0 != std::floor(a0) || a1 != std::floor(a1) || !(hi > lo) || !(a1 > a0)) return;
      double v0 = (0 - offset) / scale, v1 = (size - offset) / scale;
      if (v0 > v1) std::swap(v0, v1);
      const double perTexel = (hi - lo) / (a1 - a0);
      const double first = std::max(a0, std::floor(a0 + (v0 - lo) / perTexel) - 1);
      const double last = std::min(a1, std::ceil(a0 + (v1 - lo) / perTexel) + 1);
      if (!(last > first)) return;
      const double newLo = lo + (first - a0) * perTexel, newHi = lo + (last - a0) * perTexel;
      lo = newLo;
      hi = newHi;
      t0 = first / texels;
      t1 = last / texels;
    };
    cut(box.xMin, box.xMax, uv.xMin, uv.xMax, m.a, m.tx, outW, texW);
    cut(box.yMin, box.yMax, uv.yMin, uv.yMax, m.d, m.ty, outH, texH);
  }

  // The whole pixels of a picture's part; empty when it is not on whole pixels.
  static SDL_Rect pixelRect(const Bounds& b) {
    const double w = b.width(), h = b.height();
    if (b.xMin != std::floor(b.xMin) || b.yMin != std::floor(b.yMin) || w != std::floor(w) || h != std::floor(h) ||
        !(w > 0 && h > 0 && w < 65536 && h < 65536 && b.xMin >= 0 && b.yMin >= 0 && b.xMax < 65536 && b.yMax < 65536))
      return {0, 0, 0, 0};
    return {static_cast<int>(b.xMin), static_cast<int>(b.yMin), static_cast<int>(w), static_cast<int>(h)};
  }

  // A whole picture at its own size: its opaque pieces copied with blending
  // off, the rest blended, each to its own pixels. False when the picture is
  // not worth cutting.
  bool copyInPieces(const TextureCache::Picture& pic, const SDL_Rect& at) {
    const auto& pieces = pic.opacity->pieces();
    if (pieces.empty()) return false;
    batch->flush();
    // Untinted: the quads' draws leave the last one's tint on the texture.
    SDL_SetTextureColorMod(pic.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(pic.texture, 255);
    SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_NONE);
    bool blending = false;
    for (const auto& piece : pieces) {
      if (!piece.opaque && !blending) {
        SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_BLEND);
        blending = true;
      }
      const SDL_Rect dst{at.x + piece.rect.x, at.y + piece.rect.y, piece.rect.w, piece.rect.h};
      SDL_RenderCopy(renderer, pic.texture, &piece.rect, &dst);
    }
    SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_BLEND);
    return true;
  }

  void drawImage(const ImageObject& img, const Transform& m, double alpha) {
    if (!img.source && imageSizeWatched()) {
      Bounds box = img.localBounds();
      if (const TextureCache::Picture* pic = pictures->get(img.path); pic && pic->texture &&
          (std::fabs(box.width() - pic->width) >= 0.5 || std::fabs(box.height() - pic->height) >= 0.5))
        reportImageSize(img.path, box.width(), box.height(), pic->width, pic->height);
    }
    drawPicture(img.path, m, img.localBounds(), img.source, img.tint, alpha);
  }

  void drawSprite(const SpriteObject& sp, const Transform& m, double alpha) {
    const auto& sheet = sp.sheet();
    if (!sheet) return;
    if (sheet->disposed()) {
      // Its picture is gone; free it now rather than at the next frame.
      if (sheets.erase(sheet.get())) pictures->evict(sheet->path());
      return;
    }
    sheets[sheet.get()] = sheet;
    const SheetFrame* f = sheet->frame(sp.sheetFrame());
    if (!f) return;
    Bounds box = sp.localBounds();
    // The full frame fills the sprite's box; a trimmed frame sits at its
    // offset within it.
    double fw = f->width > 0 ? f->width : f->source.width();
    double fh = f->height > 0 ? f->height : f->source.height();
    if (fw <= 0 || fh <= 0) return;
    double kx = box.width() / fw, ky = box.height() / fh;
    Bounds dst{box.xMin + f->offset.x * kx, box.yMin + f->offset.y * ky, 0, 0};
    dst.xMax = dst.xMin + f->source.width() * kx;
    dst.yMax = dst.yMin + f->source.height() * ky;
    drawPicture(sheet->path(), m, dst, f->source, sp.tint, alpha);
  }

  void drawText(const TextObject& t, const Transform& m, double alpha) {
    if (t.text().empty()) return;
    // Rendered at the window's pixel size so it stays sharp at any window size.
    int px = std::max(1, static_cast<int>(std::lround(t.size * windowPerContent)));
    int wrapPx = t.wrapWidth > 0 ? std::max(1, static_cast<int>(std::lround(t.wrapWidth * windowPerContent))) : 0;
    std::string key = fonts->fontPath(t.font) + "|" + std::to_string(px) + "|" + std::to_string(wrapPx) + "|" +
                      std::to_string(static_cast<int>(t.align)) + "|" + t.text();
    TextTexture* tt = texts.find(key);
    if (!tt) {
      TextTexture made;
      if (SDL_Surface* s = fonts->renderWhite(t.font, px, t.text(), wrapPx, t.align)) {
        made.texture.reset(SDL_CreateTextureFromSurface(renderer, s));
        made.width = s->w;
        made.height = s->h;
        SDL_FreeSurface(s);
        if (made.texture) {
          SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(made.texture.get(), SDL_ScaleModeLinear);
        }
      }
      const size_t bytes = size_t{4} * static_cast<size_t>(made.width) * static_cast<size_t>(made.height);
      tt = &texts.put(key, std::move(made), bytes);
    }
    if (!tt->texture) return;
    Bounds box = t.localBounds();
    double cw = tt->width / windowPerContent, ch = tt->height / windowPerContent;
    double x0 = box.xMin;
    if (t.align == TextAlign::Center) x0 = (box.xMin + box.xMax - cw) / 2;
    if (t.align == TextAlign::Right) x0 = box.xMax - cw;
    batch->setTexture(tt->texture.get());
    render_detail::texturedQuad(*batch, m, {x0, box.yMin, x0 + cw, box.yMin + ch}, {0, 0, 1, 1},
                                toSdl(t.color, alpha));
  }

  // Reads pixels of the drawn frame (RGBA bytes).
  bool read(const SDL_Rect& r, void* out, int pitch) {
    if (window && frame) SDL_SetRenderTarget(renderer, frame);
    int rc = SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGBA32, out, pitch);
    if (window) SDL_SetRenderTarget(renderer, nullptr);
    return rc == 0;
  }
};

namespace {

// The OpenGL renderer's name ("llvmpipe (LLVM 15.0.6, 256 bits)"), or empty
// when the renderer does not draw with OpenGL.
std::string glRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
  std::string name = info.name;
  if (name.rfind("opengl", 0) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

}  // namespace

bool isSoftwareRasteriser(std::string_view glRenderer) {
  for (std::string_view known : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (glRenderer.find(known) != std::string_view::npos) return true;
  return false;
}

bool hasGpuDevice(const std::filesystem::path& devices) {
  std::error_code ec;
  for (const char* node : {"nvidiactl", "nvidia0"})
    if (std::filesystem::exists(devices / node, ec)) return true;
  for (std::filesystem::directory_iterator it(devices / "dri", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
  }
  return false;
}

std::unique_ptr<Renderer> Renderer::create(const RendererDef& def) {
  auto impl = std::make_unique<Impl>();
  impl->def = def;
  int w = std::max(1, def.width), h = std::max(1, def.height);
  if (def.headless) {
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
  } else {
    bool started = false;
    {
      std::lock_guard lock(sdlSubsystemMutex());
      started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!started) {
      platform::log("render", std::string("no video: ") + SDL_GetError());
      return nullptr;
    }
    impl->videoStarted = true;
    // Unless the player chose a driver through SDL_RENDER_DRIVER, OpenGL is
    // tried first. With no graphics device OpenGL could only rasterise on
    // the CPU: SDL's software renderer is taken at once, without making an
    // OpenGL renderer to find that out (that alone loads Mesa and LLVM, most
    // of the start-up's time and memory).
    const bool choose = !def.software && !SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool noGpu = choose && !hasGpuDevice();
    if (noGpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    impl->window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_RESIZABLE);
    if (impl->window) {
      Uint32 flags =
          (def.software || noGpu ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED) | SDL_RENDERER_TARGETTEXTURE;
      impl->renderer = SDL_CreateRenderer(impl->window, -1, flags);
      // OpenGL on a software rasteriser costs several times the CPU of SDL's
      // own software renderer drawing straight to the window: take that one.
      std::string gl = impl->renderer && !noGpu ? glRendererName(impl->renderer) : std::string();
      if (impl->renderer && choose && isSoftwareRasteriser(gl)) {
        SDL_DestroyRenderer(impl->renderer);
        SDL_DestroyWindow(impl->window);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        impl->window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE);
        impl->renderer = impl->window ? SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE |
                                                                                   SDL_RENDERER_TARGETTEXTURE)
                                      : nullptr;
        gl = "OpenGL is " + gl + ", a software rasteriser";
      }
      if (noGpu) gl = "no graphics device: OpenGL would be a software rasteriser";
      if (!impl->renderer && !def.software && impl->window)
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
      SDL_RendererInfo info{};
      if (impl->renderer && SDL_GetRendererInfo(impl->renderer, &info) == 0) {
        platform::log("render", std::string("drawing with SDL's ") + info.name + " renderer" +
                                    (gl.empty() ? "" : (" (" + gl + ")")));
        impl->drawsOnWindow = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
      }
    }
  }
  if (!impl->renderer) {
    platform::log("render", std::string("cannot make a renderer: ") + SDL_GetError());
    return nullptr;
  }
  impl->pictures = std::make_unique<TextureCache>(impl->renderer, def.resourceRoot);
  impl->fonts = std::make_unique<FontLibrary>(def.resourceRoot);
  impl->batch = std::make_unique<MeshBatch>(impl->renderer);
  installTextMeasurer(def.resourceRoot);
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

void Renderer::render(Stage& stage) {
  Impl& d = *impl_;
  int w = 0, h = 0;
  d.outputSize(w, h);
  if (stage.windowWidth() != w || stage.windowHeight() != h) stage.setWindowSize(w, h);
  d.useFrameTarget(w, h);
  d.outW = w;
  d.outH = h;
  d.texts.setWeightBudget(kTextTextureScreens * 4 * static_cast<size_t>(std::max(1, w)) *
                          static_cast<size_t>(std::max(1, h)));

  SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
  SDL_RenderClear(d.renderer);
  SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);

  // Content -> window: one scale, then the letterbox offset.
  Point o = stage.contentToWindow({0, 0});
  Point one = stage.contentToWindow({1, 0});
  d.windowPerContent = one.x - o.x > 0 ? one.x - o.x : 1;
  Transform toWindow{d.windowPerContent, 0, 0, d.windowPerContent, o.x, o.y};

  d.releaseDisposedSheets();
  d.drawObject(stage.root(), toWindow, 1.0);
  d.batch->flush();

  if (d.window) {
    if (d.frame) {
      SDL_SetRenderTarget(d.renderer, nullptr);
      SDL_RenderCopy(d.renderer, d.frame, nullptr, nullptr);
    }
    SDL_RenderPresent(d.renderer);
  } else {
    SDL_RenderFlush(d.renderer);
  }
}

int Renderer::width() const {
  int w = 0, h = 0;
  impl_->outputSize(w, h);
  return w;
}

int Renderer::height() const {
  int w = 0, h = 0;
  impl_->outputSize(w, h);
  return h;
}

bool Renderer::isHeadless() const { return impl_->window == nullptr; }

SDL_Window* Renderer::window() const { return impl_->window; }

bool Renderer::snapshot(const std::filesystem::path& file) const {
  Impl& d = *impl_;
  int w = d.window && d.frame ? d.frameW : width();
  int h = d.window && d.frame ? d.frameH : height();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    platform::log("render", std::string("snapshot ") + file.string() + ": " + SDL_GetError());
    return false;
  }
  SDL_Rect all{0, 0, w, h};
  bool ok = d.read(all, s->pixels, s->pitch);
  if (!ok)
    platform::log("render", std::string("snapshot ") + file.string() + ": cannot read the frame: " + SDL_GetError());
  const render_detail::ImageLibrary* image = ok ? render_detail::imageLibrary() : nullptr;
  if (ok && !image) {
    platform::log("render", std::string("snapshot ") + file.string() + ": no picture library to write it");
    ok = false;
  } else if (ok && image->SavePNG(s, file.string().c_str()) != 0) {
    platform::log("render", std::string("snapshot ") + file.string() + ": " + IMG_GetError());
    ok = false;
  }
  SDL_FreeSurface(s);
  return ok;
}

std::optional<Pixel> Renderer::pixel(int x, int y) const {
  Impl& d = *impl_;
  int w = d.window && d.frame ? d.frameW : width();
  int h = d.window && d.frame ? d.frameH : height();
  if (x < 0 || y < 0 || x >= w || y >= h) return std::nullopt;
  uint8_t rgba[4] = {0, 0, 0, 0};
  SDL_Rect r{x, y, 1, 1};
  if (!d.read(r, rgba, 4)) return std::nullopt;
  return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
}

size_t Renderer::pictureCount() const { return impl_->pictures->loadedCount(); }
size_t Renderer::textTextureCount() const { return impl_->texts.size(); }

void installTextMeasurer(const std::filesystem::path& resourceRoot) {
  auto fonts = std::make_shared<render_detail::FontLibrary>(resourceRoot);
  setTextMeasurer([fonts](const TextObject& t) { return fonts->measure(t); });
}

void setGradientStrips(bool on) { gGradientStrips = on; }

void setOpaqueCopies(bool on) { gOpaqueCopies = on; }

std::string fallbackFontFile(const std::filesystem::path& resourceRoot) {
  return render_detail::fallbackFont(resourceRoot);
}

}  // namespace platform
