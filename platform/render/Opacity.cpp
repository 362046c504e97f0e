#include "platform/render/Opacity.h"

#include <algorithm>

namespace platform::render_detail {
namespace {

// Opaque runs shorter than this are blended with what lies beside them.
constexpr int kMinRun = 8;
// Smaller pictures are not cut: each piece is a draw of its own.
constexpr int kMinCutPixels = 64 * 64;

}  // namespace

OpaqueMask::OpaqueMask(const SDL_Surface& s) : width_(s.w), height_(s.h), words_((s.w + 63) / 64) {
  if (s.format->format != SDL_PIXELFORMAT_ARGB8888 || s.w <= 0 || s.h <= 0) {
    width_ = height_ = words_ = 0;
    return;
  }
  bits_.assign(static_cast<size_t>(words_) * static_cast<size_t>(height_), 0);
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
    uint64_t* out = &bits_[static_cast<size_t>(y) * static_cast<size_t>(words_)];
    for (int x = 0; x < width_; ++x)
      if ((row[x] >> 24) == 0xFF) out[x / 64] |= uint64_t{1} << (x % 64);
  }
}

bool OpaqueMask::allOpaque(const SDL_Rect& r) const {
  if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > width_ || r.y + r.h > height_) return false;
  const uint64_t key = uint64_t(uint16_t(r.x)) | uint64_t(uint16_t(r.y)) << 16 | uint64_t(uint16_t(r.w)) << 32 |
                       uint64_t(uint16_t(r.h)) << 48;
  if (auto it = rects_.find(key); it != rects_.end()) return it->second;
  bool all = true;
  for (int y = r.y; all && y < r.y + r.h; ++y) {
    const uint64_t* row = &bits_[static_cast<size_t>(y) * static_cast<size_t>(words_)];
    for (int x = r.x; x < r.x + r.w;) {
      const int bit = x % 64, n = std::min(64 - bit, r.x + r.w - x);
      const uint64_t want = (n == 64 ? ~uint64_t{0} : ((uint64_t{1} << n) - 1)) << bit;
      if ((row[x / 64] & want) != want) {
        all = false;
        break;
      }
      x += n;
    }
  }
  rects_.emplace(key, all);
  return all;
}

std::pair<int, int> OpaqueMask::longestRun(int y) const {
  const uint64_t* row = &bits_[static_cast<size_t>(y) * static_cast<size_t>(words_)];
  auto opaque = [&](int x) { return (row[x / 64] >> (x % 64)) & 1; };
  std::pair<int, int> best{0, 0};
  for (int x = 0; x < width_;) {
    while (x < width_ && !opaque(x)) ++x;
    const int first = x;
    while (x < width_ && opaque(x)) ++x;
    if (x - first > best.second - best.first) best = {first, x};
  }
  return best;
}

const std::vector<OpaqueMask::Piece>& OpaqueMask::pieces() const {
  if (pieces_) return *pieces_;
  pieces_.emplace();
  if (width_ * height_ < kMinCutPixels) return *pieces_;
  std::vector<std::pair<int, int>> runs(static_cast<size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    runs[static_cast<size_t>(y)] = longestRun(y);
    if (runs[static_cast<size_t>(y)].second - runs[static_cast<size_t>(y)].first < kMinRun)
      runs[static_cast<size_t>(y)] = {0, 0};
  }
  // Bands of rows that share most of their opaque runs: the part all of
  // them share is copied, the rest of each band blended. A band grows while
  // the part it copies stays at least seven eighths of its rows' runs.
  std::vector<Piece> opaque, blended;
  long long opaquePixels = 0;
  for (int y = 0; y < height_;) {
    auto [l, r] = runs[static_cast<size_t>(y)];
    int end = y + 1;
    if (r > l) {
      long long own = r - l;  // the rows' own runs, summed
      for (; end < height_; ++end) {
        const auto [el, er] = runs[static_cast<size_t>(end)];
        const int nl = std::max(l, el), nr = std::min(r, er);
        if (nr - nl < kMinRun || 8LL * (nr - nl) * (end + 1 - y) < 7 * (own + er - el)) break;
        l = nl;
        r = nr;
        own += er - el;
      }
      opaque.push_back({{l, y, r - l, end - y}, true});
      opaquePixels += static_cast<long long>(r - l) * (end - y);
      if (l > 0) blended.push_back({{0, y, l, end - y}, false});
      if (r < width_) blended.push_back({{r, y, width_ - r, end - y}, false});
    } else {
      while (end < height_ && runs[static_cast<size_t>(end)].second <= runs[static_cast<size_t>(end)].first) ++end;
      blended.push_back({{0, y, width_, end - y}, false});
    }
    y = end;
  }
  // Blending a pixel costs about ten times copying it, and each piece is a
  // draw of its own (worth some hundreds of pixels): cut only where that
  // saves a quarter.
  const long long area = static_cast<long long>(width_) * height_;
  const long long pieceCost = 200;  // in pixels blended
  const long long cut = opaquePixels / 10 + (area - opaquePixels) +
                        pieceCost * static_cast<long long>(opaque.size() + blended.size());
  if (4 * cut > 3 * area) return *pieces_;
  pieces_->insert(pieces_->end(), opaque.begin(), opaque.end());
  pieces_->insert(pieces_->end(), blended.begin(), blended.end());
  return *pieces_;
}

}  // namespace platform::render_detail
