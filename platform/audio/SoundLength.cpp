#include "platform/audio/SoundLength.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

namespace platform {
namespace {

uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t le64(const unsigned char* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

// Reads up to n bytes from offset; short at the end of the file.
std::string readAt(std::ifstream& in, std::streamoff offset, size_t n) {
  std::string s(n, '\0');
  in.clear();
  in.seekg(offset);
  in.read(s.data(), static_cast<std::streamsize>(n));
  s.resize(static_cast<size_t>(in.gcount()));
  return s;
}

std::optional<int64_t> wavLength(std::ifstream& in, std::streamoff fileSize) {
  uint32_t byteRate = 0;
  std::streamoff pos = 12;
  while (pos + 8 <= fileSize) {
    std::string h = readAt(in, pos, 8);
    if (h.size() < 8) return std::nullopt;
    auto* p = reinterpret_cast<const unsigned char*>(h.data());
    uint32_t size = le32(p + 4);
    if (std::memcmp(p, "fmt ", 4) == 0) {
      if (size < 16) return std::nullopt;
      std::string f = readAt(in, pos + 8, 16);
      if (f.size() < 16) return std::nullopt;
      byteRate = le32(reinterpret_cast<const unsigned char*>(f.data()) + 8);
    } else if (std::memcmp(p, "data", 4) == 0) {
      if (byteRate == 0) return std::nullopt;
      // A data chunk cut short by the end of the file plays what is there.
      uint64_t bytes = std::min<uint64_t>(size, static_cast<uint64_t>(fileSize - pos - 8));
      return static_cast<int64_t>(bytes * 1000 / byteRate);
    }
    pos += 8 + static_cast<std::streamoff>(size) + (size & 1);
  }
  return std::nullopt;
}

std::optional<int64_t> oggVorbisLength(std::ifstream& in, std::streamoff fileSize) {
  // First page: 27-byte header, segment table, then the identification
  // packet: 0x01 "vorbis", version, channels, sample rate.
  std::string head = readAt(in, 0, 4096);
  auto* h = reinterpret_cast<const unsigned char*>(head.data());
  if (head.size() < 27) return std::nullopt;
  size_t segments = h[26];
  size_t packet = 27 + segments;
  if (head.size() < packet + 16 || std::memcmp(h + packet, "\x01vorbis", 7) != 0) return std::nullopt;
  uint32_t serial = le32(h + 14);
  uint32_t rate = le32(h + packet + 12);
  if (rate == 0) return std::nullopt;

  // The last page of this stream with a sample position holds the total.
  // A page is at most 65307 bytes, so it starts within the tail read here.
  constexpr std::streamoff kTail = 1 << 17;
  std::streamoff start = fileSize > kTail ? fileSize - kTail : 0;
  std::string tail = readAt(in, start, static_cast<size_t>(fileSize - start));
  auto* t = reinterpret_cast<const unsigned char*>(tail.data());
  for (size_t i = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; i-- > 0;) {
    if (std::memcmp(t + i, "OggS", 4) != 0 || t[i + 4] != 0 || le32(t + i + 14) != serial) continue;
    uint64_t granule = le64(t + i + 6);
    if (granule == ~uint64_t(0)) continue;
    return static_cast<int64_t>(granule * 1000 / rate);
  }
  return std::nullopt;
}

}  // namespace

std::optional<int64_t> soundLengthMs(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string magic = readAt(in, 0, 12);
  if (magic.size() < 12) return std::nullopt;
  auto fileSize = static_cast<std::streamoff>(size);
  if (magic.compare(0, 4, "RIFF") == 0 && magic.compare(8, 4, "WAVE") == 0) return wavLength(in, fileSize);
  if (magic.compare(0, 4, "OggS") == 0) return oggVorbisLength(in, fileSize);
  return std::nullopt;
}

}  // namespace platform
