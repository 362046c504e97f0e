#pragma once
// Pictures and helpers for the renderer's tests and benchmark: small PNGs
// written at run time into a scratch resource root.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

namespace render_test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// The four quadrant colours of the test pictures.
struct Quadrants {
  Rgb topLeft, topRight, bottomLeft, bottomRight;
};
inline const Quadrants kQuadA{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
inline const Quadrants kQuadB{{255, 255, 255}, {0, 255, 255}, {255, 128, 0}, {128, 128, 128}};

// A fresh scratch directory, removed on destruction.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A size x size PNG cut into four coloured quadrants.
bool writeQuadrantPng(const std::filesystem::path& file, int size, const Quadrants& q);
// Quadrant frames side by side, one per entry, each size x size.
bool writeQuadrantSheetPng(const std::filesystem::path& file, int size, const std::vector<Quadrants>& frames);
// A PNG of one colour.
bool writeSolidPng(const std::filesystem::path& file, int w, int h, Rgb c);
// A PNG whose every pixel is given: colour and alpha (0..255) at x, y.
struct Rgba {
  int r = 0, g = 0, b = 0, a = 255;
};
bool writePng(const std::filesystem::path& file, int w, int h, const std::function<Rgba(int x, int y)>& pixel);

// Within tol of the colour on every channel.
bool near(const platform::Pixel& p, Rgb c, int tol = 8);
std::string describe(const platform::Pixel& p);

}  // namespace render_test
