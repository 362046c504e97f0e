#include "platform/codec/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace platform {

namespace {

// Offset of the DEFLATE data after a zlib header, or nothing.
std::optional<size_t> skipZlibHeader(std::string_view in) {
  if (in.size() < 2) return std::nullopt;
  auto cmf = static_cast<uint8_t>(in[0]), flg = static_cast<uint8_t>(in[1]);
  if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7) return std::nullopt;
  if (((cmf << 8) | flg) % 31 != 0) return std::nullopt;
  if (flg & 0x20) return std::nullopt;  // preset dictionary: not used by map files
  return 2;
}

// Offset of the DEFLATE data after a gzip header, or nothing.
std::optional<size_t> skipGzipHeader(std::string_view in) {
  if (in.size() < 10) return std::nullopt;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(in[i]); };
  if (byte(0) != 0x1F || byte(1) != 0x8B || byte(2) != 8) return std::nullopt;
  uint8_t flags = byte(3);
  size_t pos = 10;
  if (flags & 0x04) {  // FEXTRA
    if (pos + 2 > in.size()) return std::nullopt;
    size_t len = byte(pos) | (byte(pos + 1) << 8);
    pos += 2 + len;
  }
  for (uint8_t flag : {uint8_t{0x08}, uint8_t{0x10}}) {  // FNAME, FCOMMENT: zero-terminated
    if (!(flags & flag)) continue;
    while (pos < in.size() && in[pos] != '\0') ++pos;
    ++pos;
  }
  if (flags & 0x02) pos += 2;  // FHCRC
  if (pos > in.size()) return std::nullopt;
  return pos;
}

constexpr size_t kInflatePiece = 64 * 1024;

// Inflates input into the output out gives: out.space(n) answers room for n
// bytes, out.took(n) keeps the n bytes the last room received.
template <class Output>
bool inflateInto(std::string_view input, Framing framing, size_t maxOutput, Output& out) {
  std::optional<size_t> start = 0;
  if (framing == Framing::Zlib) start = skipZlibHeader(input);
  else if (framing == Framing::Gzip) start = skipGzipHeader(input);
  if (!start) return false;
  input.remove_prefix(*start);

  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;  // raw: we check no trailer
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  zs.avail_in = static_cast<uInt>(std::min<size_t>(input.size(), UINT32_MAX));

  size_t produced = 0;
  int rc = Z_OK;
  while (rc == Z_OK && produced < maxOutput) {
    size_t want = std::min(kInflatePiece, maxOutput - produced);
    zs.next_out = reinterpret_cast<Bytef*>(out.space(want));
    zs.avail_out = static_cast<uInt>(want);
    rc = ::inflate(&zs, Z_NO_FLUSH);
    size_t got = want - zs.avail_out;
    produced += got;
    out.took(got);
    if (rc == Z_BUF_ERROR && zs.avail_out > 0) break;  // input exhausted: cut short
  }
  inflateEnd(&zs);
  return rc == Z_STREAM_END;
}

}  // namespace

bool inflatePieces(std::string_view input, Framing framing, size_t maxOutput,
                   const std::function<void(std::string_view)>& sink) {
  struct Pieces {
    const std::function<void(std::string_view)>& sink;
    char piece[kInflatePiece];
    char* space(size_t) { return piece; }
    void took(size_t n) {
      if (n > 0) sink(std::string_view(piece, n));
    }
  } out{sink, {}};
  return inflateInto(input, framing, maxOutput, out);
}

InflateResult inflate(std::string_view input, Framing framing, size_t maxOutput) {
  // Straight into the result, which grows a piece at a time.
  struct Whole {
    std::string& data;
    size_t before = 0;
    char* space(size_t n) {
      before = data.size();
      data.resize(before + n);
      return data.data() + before;
    }
    void took(size_t n) { data.resize(before + n); }
  };
  InflateResult result;
  Whole out{result.data};
  result.complete = inflateInto(input, framing, maxOutput, out);
  return result;
}

}  // namespace platform
