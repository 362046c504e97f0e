/*
 * Takes a picture's width and height from the first 24 bytes of its file, so no pixel data is read
 * or decoded.
 */
#include "platform/codec/PngSize.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace platform {

std::optional<PixelSize> pngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return std::nullopt;
  // PNG integers are big-endian: bytes 00 00 01 40 give 320.
  auto be32 = [&](int at) {
    return static_cast<uint32_t>(head[at]) << 24 | static_cast<uint32_t>(head[at + 1]) << 16 |
           static_cast<uint32_t>(head[at + 2]) << 8 | head[at + 3];
  };
  uint32_t w = be32(16), h = be32(20);
  // Checked while still unsigned, so the casts to int below cannot overflow.
  if (w == 0 || h == 0 || w > (1u << 16) || h > (1u << 16)) return std::nullopt;
  return PixelSize{static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace platform
