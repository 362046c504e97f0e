#pragma once
// Which pixels of a picture are wholly opaque, for the software renderer:
// an opaque pixel blended onto the frame is the same as that pixel copied,
// and copying (blending off) costs SDL a fraction of blending. Internal to
// the render module.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform::render_detail {

class OpaqueMask {
 public:
  // A part of the picture for a copy at its own size: opaque parts are
  // copied with blending off, the others blended.
  struct Piece {
    SDL_Rect rect;
    bool opaque = false;
  };

  // Reads the alpha of an ARGB8888 surface.
  explicit OpaqueMask(const SDL_Surface& argb8888);

  // True when every pixel of the rectangle is opaque; false for one that is
  // empty or reaches outside the picture.
  bool allOpaque(const SDL_Rect& r) const;

  // The whole picture cut into pieces, the opaque ones first; empty when the
  // picture is too small, or too little of it opaque, for the cut to pay.
  const std::vector<Piece>& pieces() const;

 private:
  // The longest run of opaque pixels in row y, as [first, end).
  std::pair<int, int> longestRun(int y) const;

  int width_ = 0, height_ = 0, words_ = 0;  // words_: 64-bit words a row
  std::vector<uint64_t> bits_;
  mutable std::unordered_map<uint64_t, bool> rects_;
  mutable std::optional<std::vector<Piece>> pieces_;
};

}  // namespace platform::render_detail
