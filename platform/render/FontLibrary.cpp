#include "platform/render/FontLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/codec/Utf8.h"
#include "platform/render/MediaLibraries.h"
#include "platform/system/Log.h"

namespace platform::render_detail {
namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A font name is a bare file name: anything that could step out of the fonts
// folder falls back to the default font.
bool plainName(const std::string& n) {
  if (n.empty() || n == "." || n == "..") return false;
  return n.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

bool isFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// SDL_ttf lays a wrapped text out line by line and shapes all the rest of the
// text again for each line, so its cost grows with the square of the text's
// length. A longer text than this is laid out in pieces of at most this many
// bytes, stacked: cut at a newline where the piece has one (the lines are then
// the same as the whole text's), else after its last space, else at a
// character boundary (a line ends early there).
constexpr size_t kWrapPieceBytes = 512;

std::vector<std::string> wrapPieces(const std::string& text) {
  if (text.size() <= kWrapPieceBytes) return {text};
  std::vector<std::string> pieces;
  size_t start = 0;
  while (text.size() - start > kWrapPieceBytes) {
    const std::string_view window(text.data() + start, kWrapPieceBytes + 1);
    size_t cut = window.rfind('\n');
    // Of a run of newlines the next piece takes all but one: SDL_ttf draws a
    // line for a newline that starts a text, none for one that ends it.
    while (cut != std::string_view::npos && cut > 0 && window[cut - 1] == '\n') --cut;
    if (cut == std::string_view::npos) cut = window.rfind(' ');
    size_t next = cut + 1;  // the newline or space between two pieces is dropped
    if (cut == std::string_view::npos || cut == 0) {
      cut = std::max<size_t>(1, utf8PrefixBytes(window.substr(0, kWrapPieceBytes), kWrapPieceBytes).size());
      next = cut;
    }
    pieces.emplace_back(window.substr(0, cut));
    start += next;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

int ttfAlign(TextAlign a) {
  switch (a) {
    case TextAlign::Center:
      return TTF_WRAPPED_ALIGN_CENTER;
    case TextAlign::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::Left:
      break;
  }
  return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

void FontLibrary::FontCloser::operator()(_TTF_Font* f) const {
  if (f) ttfLibrary()->CloseFont(f);  // a font was opened: the library is loaded
}

FontLibrary::FontLibrary(std::filesystem::path resourceRoot) : root_(std::move(resourceRoot)) {}

FontLibrary::~FontLibrary() {
  // Fonts must close while the font engine is still up.
  fonts_.clear();
  if (ttf_) ttf_->Quit();
}

const TtfLibrary* FontLibrary::ttf() {
  if (ttfTried_) return ttf_;
  ttfTried_ = true;
  const TtfLibrary* t = ttfLibrary();
  if (!t) return nullptr;
  if (t->Init() != 0) {
    platform::log("render", std::string("text unavailable: ") + TTF_GetError());
    return nullptr;
  }
  ttf_ = t;
  return ttf_;
}

std::string fallbackFont(const std::filesystem::path& root) {
  if (isFile(root / "fonts" / "Distro.ttf")) return (root / "fonts" / "Distro.ttf").string();
  if (isFile(kSystemFont)) return kSystemFont;
  return {};
}

std::string FontLibrary::fontPath(const std::string& name) {
  auto it = resolved_.find(name);
  if (it != resolved_.end()) return it->second;
  std::string found;
  if (plainName(name) && isFile(root_ / "fonts" / (name + ".ttf"))) {
    found = (root_ / "fonts" / (name + ".ttf")).string();
  } else {
    found = fallbackFont(root_);
  }
  resolved_[name] = found;
  return found;
}

_TTF_Font* FontLibrary::open(const std::string& name, int pixelSize) {
  if (!ttf()) return nullptr;
  std::string path = fontPath(name);
  if (path.empty()) {
    if (reported_.insert(name).second) platform::log("render", std::string("no font file for \"") + name + "\"");
    return nullptr;
  }
  pixelSize = std::clamp(pixelSize, 1, 2000);
  std::string key = path + "|" + std::to_string(pixelSize);
  if (FontPtr* f = fonts_.find(key)) return f->get();
  TTF_Font* f = ttf_->OpenFont(path.c_str(), pixelSize);
  if (!f) {
    if (reported_.insert(name).second)
      platform::log("render", std::string("cannot open font ") + path + ": " + TTF_GetError());
    return nullptr;
  }
  return fonts_.put(key, FontPtr(f)).get();
}

TextMetrics FontLibrary::measure(const TextObject& t) {
  int px = std::max(1, static_cast<int>(std::lround(t.size)));
  int wrap = t.wrapWidth > 0 ? std::max(1, static_cast<int>(std::lround(t.wrapWidth))) : 0;
  std::string key = t.font + "|" + std::to_string(px) + "|" + std::to_string(wrap) + "|" + t.text();
  if (TextMetrics* m = measured_.find(key)) return *m;

  TextMetrics m{0, 0};
  TTF_Font* font = open(t.font, px);
  if (!font) {
    // No font at all: fall back to an estimate so layout still works.
    m = {0.55 * t.size * static_cast<double>(t.text().size()), 1.2 * t.size};
  } else if (t.text().empty()) {
    m = {0, static_cast<double>(ttf_->FontHeight(font))};
  } else if (wrap == 0 && t.text().find('\n') == std::string::npos) {
    int w = 0, h = 0;
    if (ttf_->SizeUTF8(font, t.text().c_str(), &w, &h) == 0) m = {static_cast<double>(w), static_cast<double>(h)};
  } else {
    // SDL_ttf has no public wrapped measure: lay it out the way it will be drawn.
    SDL_Color white{255, 255, 255, 255};
    for (const std::string& piece : wrapPieces(t.text())) {
      SDL_Surface* s = piece.empty() ? nullptr
                                     : ttf_->RenderUTF8_Solid_Wrapped(font, piece.c_str(), white, static_cast<Uint32>(wrap));
      m.width = std::max(m.width, s ? static_cast<double>(s->w) : 0.0);
      m.height += s ? static_cast<double>(s->h) : 0.0;
      if (s) SDL_FreeSurface(s);
    }
  }
  if (wrap > 0) m.width = t.wrapWidth;  // a wrapped text box is as wide as its wrapping width
  measured_.put(key, m);
  return m;
}

SDL_Surface* FontLibrary::renderWhite(const std::string& fontName, int pixelSize, const std::string& text,
                                      int wrapPixels, TextAlign align) {
  if (text.empty()) return nullptr;
  TTF_Font* font = open(fontName, pixelSize);
  if (!font) return nullptr;
  ttf_->SetFontWrappedAlign(font, ttfAlign(align));
  SDL_Color white{255, 255, 255, 255};
  const Uint32 wrap = static_cast<Uint32>(std::max(0, wrapPixels));
  const std::vector<std::string> pieces = wrapPieces(text);
  if (pieces.size() == 1) {
    SDL_Surface* s = ttf_->RenderUTF8_Blended_Wrapped(font, text.c_str(), white, wrap);
    if (!s) platform::log("render", std::string("cannot draw text: ") + TTF_GetError());
    return s;
  }
  // The pieces, stacked and aligned as SDL_ttf aligns lines: within the widest.
  std::vector<SDL_Surface*> drawn;
  int width = 0, height = 0;
  for (const std::string& piece : pieces) {
    SDL_Surface* s = piece.empty() ? nullptr : ttf_->RenderUTF8_Blended_Wrapped(font, piece.c_str(), white, wrap);
    drawn.push_back(s);
    width = std::max(width, s ? s->w : 0);
    height += s ? s->h : 0;
  }
  SDL_Surface* out = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  int y = 0;
  for (SDL_Surface* s : drawn) {
    if (s && out) {
      SDL_Rect at{0, y, s->w, s->h};
      if (align == TextAlign::Center) at.x = (width - s->w) / 2;
      if (align == TextAlign::Right) at.x = width - s->w;
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, nullptr, out, &at);
    }
    y += s ? s->h : 0;
    if (s) SDL_FreeSurface(s);
  }
  if (!out) platform::log("render", std::string("cannot draw text: ") + TTF_GetError());
  return out;
}

}  // namespace platform::render_detail
