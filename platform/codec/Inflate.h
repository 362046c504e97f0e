#pragma once
// DEFLATE decompression in zlib or gzip framing. The trailing checksums
// (Adler-32, CRC-32) are not verified: a stream with a wrong checksum still
// decodes. Output never exceeds the given cap.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class Framing { Zlib, Gzip, Raw };

struct InflateResult {
  std::string data;       // what was decoded, at most the cap
  bool complete = false;  // the stream ended properly (not cut short, not corrupt, not capped)
};

// Inflates input. A truncated or corrupt stream answers the bytes decoded
// before the fault with complete false; decoding stops at maxOutput bytes.
InflateResult inflate(std::string_view input, Framing framing, size_t maxOutput);

// The same, handing the output to sink piece by piece (at most 64 KiB each)
// instead of holding it whole. Answers whether the stream ended properly.
bool inflatePieces(std::string_view input, Framing framing, size_t maxOutput,
                   const std::function<void(std::string_view)>& sink);

}  // namespace platform
