#pragma once
// Draws a Stage's display tree with SDL2, either into a resizable window or
// headless into an offscreen surface (no video subsystem needed). The content
// area is scaled by the stage's content scale and centred; the letterbox bars
// are black, and objects placed outside the content area still show there.
// Pictures load once per file (relative to the resource root, or an absolute
// path as is); a missing picture shows as a magenta box and is logged once.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "platform/display/Display.h"

struct SDL_Window;

namespace platform {

struct RendererDef {
  std::filesystem::path resourceRoot;  // pictures and fonts/ are found here
  int width = 960;                     // window or surface size in pixels
  int height = 640;
  bool headless = false;  // offscreen surface instead of a window
  bool software = false;  // windowed: software renderer instead of an accelerated one
  std::string title = "Glorp Zida";
};

// One pixel of the drawn frame, 0..255 a channel.
struct Pixel {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Pixel&) const = default;
};

class Renderer {
 public:
  // A renderer, or null when SDL cannot make one (logged). Also installs the
  // SDL_ttf text measurer for the same resource root.
  static std::unique_ptr<Renderer> create(const RendererDef& def);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws one frame of the stage and shows it. First sets the stage's window
  // size to the output size (so a resized window letterboxes at once). Call
  // on the main thread, once a frame, after everything has moved.
  void render(Stage& stage);

  // The output size in pixels (the window's drawable size, or the surface's).
  int width() const;
  int height() const;
  bool isHeadless() const;

  // Writes the last drawn frame as a PNG of the output size. False (logged)
  // when it cannot be read or written.
  bool snapshot(const std::filesystem::path& file) const;
  // One pixel of the last drawn frame; nothing outside the output.
  std::optional<Pixel> pixel(int x, int y) const;

  // The window (null headless), for the input and system modules.
  SDL_Window* window() const;

  // Pictures loaded and text textures kept (diagnostics and tests).
  size_t pictureCount() const;
  size_t textTextureCount() const;

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Installs an SDL_ttf text measurer (platform::setTextMeasurer) that finds
// fonts under resourceRoot, so TextObject::localBounds() is exact. Works
// without a renderer or a video subsystem.
void installTextMeasurer(const std::filesystem::path& resourceRoot);

// Opaque unturned gradient rectangles are drawn as row fills (vertical) or
// from cached strip textures (horizontal), on by default; off draws them as
// vertex-coloured triangles, which those match to within one step of each
// colour channel (for that comparison).
void setGradientStrips(bool on);

// On the software renderer, the wholly opaque parts of unturned, untinted
// pictures are copied with blending off, which gives the same pixels at a
// fraction of the cost (on by default); off blends every picture whole (for
// that comparison).
void setOpaqueCopies(bool on);

// True for the name of an OpenGL renderer that rasterises in software on the
// CPU (Mesa's llvmpipe and softpipe): a window then draws with SDL's own
// software renderer, which costs far less CPU.
bool isSoftwareRasteriser(std::string_view glRenderer);

// True when the device folder holds a graphics device node (a DRM card or
// render node in dri/, or the NVIDIA driver's nodes). Without one OpenGL can
// only be a software rasteriser, so a window draws with SDL's software
// renderer without trying OpenGL first.
bool hasGpuDevice(const std::filesystem::path& devices = "/dev");

// The font file that text falls back to when its own font is missing
// (<resourceRoot>/fonts/Distro.ttf, else the system's DejaVu Sans); empty
// when there is none, and then no text can be drawn at all.
std::string fallbackFontFile(const std::filesystem::path& resourceRoot);

// The libraries drawing loads while the game runs (pictures, then text), for
// a preload (LateLibrary.h).
std::vector<std::string> renderLibraries();

}  // namespace platform
