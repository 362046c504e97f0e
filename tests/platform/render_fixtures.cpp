/*
 * Paints 32-bit RGBA surfaces in memory with SDL and writes them out as PNG files for tests to
 * load from a scratch folder. Each writer makes a surface, colours it by rectangles or pixel by
 * pixel, then hands it to save, which also frees it. The writers return false when the surface
 * can't be made or the file can't be written, so callers need to check the result.
 */
#include "render_fixtures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace render_test {
namespace {

void fill(SDL_Surface* s, int x, int y, int w, int h, Rgb c) {
  SDL_Rect r{x, y, w, h};
  SDL_FillRect(s, &r, SDL_MapRGBA(s->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                                  static_cast<Uint8>(c.b), 255));
}

// Takes ownership of the surface: it is freed whether or not the write worked, so the caller must
// not use it afterwards.
bool save(SDL_Surface* s, const std::filesystem::path& file) {
  bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace

ScratchDir::ScratchDir(const std::string& tag) {
  static std::atomic<int> counter{0};
  // The process id keeps test processes running at once apart; the counter, shared by all
  // instances, does the same for equal tags within one process.
  path_ = std::filesystem::temp_directory_path() /
          ("glorp-render-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::error_code ec;
  // Process ids get reused, so a folder left by a killed run may already have this name.
  std::filesystem::remove_all(path_, ec);
  std::filesystem::create_directories(path_, ec);
}

ScratchDir::~ScratchDir() {
  // The error_code overload doesn't throw, which matters in a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

bool writeQuadrantSheetPng(const std::filesystem::path& file, int size, const std::vector<Quadrants>& frames) {
  int n = static_cast<int>(frames.size());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size * n, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  // With size 16, h is 8 and the second frame's top right quadrant covers x 24 to 31. An odd size
  // would leave each frame's last row and column unpainted.
  int h = size / 2;
  for (int i = 0; i < n; ++i) {
    int x = i * size;
    fill(s, x, 0, h, h, frames[static_cast<size_t>(i)].topLeft);
    fill(s, x + h, 0, h, h, frames[static_cast<size_t>(i)].topRight);
    fill(s, x, h, h, h, frames[static_cast<size_t>(i)].bottomLeft);
    fill(s, x + h, h, h, h, frames[static_cast<size_t>(i)].bottomRight);
  }
  return save(s, file);
}

bool writeQuadrantPng(const std::filesystem::path& file, int size, const Quadrants& q) {
  return writeQuadrantSheetPng(file, size, {q});
}

bool writeSolidPng(const std::filesystem::path& file, int w, int h, Rgb c) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  fill(s, 0, 0, w, h, c);
  return save(s, file);
}

bool writePng(const std::filesystem::path& file, int w, int h, const std::function<Rgba(int x, int y)>& pixel) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by pitch, which may exceed 4 * w bytes.
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < w; ++x) {
      const Rgba c = pixel(x, y);
      Uint8* p = row + 4 * x;
      p[0] = static_cast<Uint8>(c.r);
      p[1] = static_cast<Uint8>(c.g);
      p[2] = static_cast<Uint8>(c.b);
      p[3] = static_cast<Uint8>(c.a);
    }
  }
  return save(s, file);
}

// Alpha isn't compared.
bool near(const platform::Pixel& p, Rgb c, int tol) {
  return std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol;
}

std::string describe(const platform::Pixel& p) {
  return std::string("(")
      .append(std::to_string(p.r)).append(",")
      .append(std::to_string(p.g)).append(",")
      .append(std::to_string(p.b)).append(",")
      .append(std::to_string(p.a)).append(")");
}

}  // namespace render_test
