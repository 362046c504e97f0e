#pragma once
// Fonts for text drawing and measuring, through SDL_ttf (started at the
// first font, MediaLibraries.h). A font name "X"
// resolves to <resourceRoot>/fonts/X.ttf, else <resourceRoot>/fonts/Distro.ttf,
// else the system's DejaVu Sans. Needs no video subsystem, so text measures
// headless. Internal to the render module.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/display/Display.h"
#include "platform/render/LruCache.h"

struct _TTF_Font;
struct SDL_Surface;

namespace platform::render_detail {

struct TtfLibrary;

// The font every missing font falls back to; empty when there is none.
std::string fallbackFont(const std::filesystem::path& root);

class FontLibrary {
 public:
  explicit FontLibrary(std::filesystem::path resourceRoot);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The file a font name resolves to; empty when no candidate exists.
  std::string fontPath(const std::string& name);

  // Size of a text box in content units, measured at its size in points:
  // one line (or one per newline) when wrapWidth is 0, else lines wrapped at
  // wrapWidth, and then the width is wrapWidth. Cached.
  TextMetrics measure(const TextObject& t);

  // Renders text in white (colour is applied when drawing) at pixelSize,
  // wrapped at wrapPixels (0: only at newlines), lines aligned as given.
  // Null for empty text or when no font opens. The caller frees the surface.
  SDL_Surface* renderWhite(const std::string& fontName, int pixelSize, const std::string& text, int wrapPixels,
                           TextAlign align);

 private:
  struct FontCloser {
    void operator()(_TTF_Font* f) const;
  };
  using FontPtr = std::unique_ptr<_TTF_Font, FontCloser>;
  _TTF_Font* open(const std::string& name, int pixelSize);
  // SDL_ttf, loaded and started at the first call; null when it cannot be.
  const TtfLibrary* ttf();

  std::filesystem::path root_;
  const TtfLibrary* ttf_ = nullptr;  // started, to be stopped at the end
  bool ttfTried_ = false;
  std::unordered_map<std::string, std::string> resolved_;  // font name -> file
  std::unordered_set<std::string> reported_;               // names already logged as unusable
  LruCache<FontPtr> fonts_{32};                            // "file|size" -> open font
  LruCache<TextMetrics> measured_{1024};
};

}  // namespace platform::render_detail
