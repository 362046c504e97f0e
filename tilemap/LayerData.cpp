#include "tilemap/LayerData.h"

#include "platform/codec/Base64.h"
#include "platform/codec/Inflate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tilemap {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// One CSV piece as a number; nothing for a piece that is no number.
bool parsePiece(std::string_view piece, double& out) {
  while (!piece.empty() && isSpace(piece.front())) piece.remove_prefix(1);
  while (!piece.empty() && isSpace(piece.back())) piece.remove_suffix(1);
  if (piece.empty() || piece.size() > 64) return false;
  // Plain digits are by far the common case.
  uint64_t whole = 0;
  bool digits = true;
  for (char c : piece) {
    if (c < '0' || c > '9') {
      digits = false;
      break;
    }
    whole = whole * 10 + static_cast<uint64_t>(c - '0');
  }
  if (digits && piece.size() <= 19) {
    out = static_cast<double>(whole);
    return true;
  }
  std::string copy(piece);
  char* end = nullptr;
  double d = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(d)) return false;
  out = d;
  return true;
}

// Cells gathered into runs before they are handed over.
class Runs {
 public:
  Runs(const CellSink& sink, CellReport& report) : sink_(sink), report_(report) {}
  ~Runs() { flush(); }
  Runs(const Runs&) = delete;
  Runs& operator=(const Runs&) = delete;
  void add(uint32_t gid) {
    run_[size_++] = gid;
    if (size_ == kRun) flush();
  }
  // Room for up to n cells at the run's end (n is cut to what fits); the
  // cells written there count once taken.
  uint32_t* room(size_t& n) {
    if (size_ == kRun) flush();
    n = std::min(n, kRun - size_);
    return run_ + size_;
  }
  void take(size_t n) { size_ += n; }
  void flush() {
    if (size_ == 0) return;
    report_.cells += size_;
    sink_(std::span<const uint32_t>(run_, size_));
    size_ = 0;
  }

 private:
  static constexpr size_t kRun = 4096;
  const CellSink& sink_;
  CellReport& report_;
  uint32_t run_[kRun];
  size_t size_ = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void decodeCsv(std::string_view text, size_t maxCells, Runs& runs, CellReport& report) {
  const size_t n = text.size();
  size_t count = 0, start = 0;
  while (start <= n) {
    // The common piece: up to nine digits, maybe spaced, then a comma or the
    // end. Nine digits are always a gid.
    size_t at = start;
    while (at < n && isSpace(text[at])) ++at;
    const size_t digitsFrom = at;
    uint32_t whole = 0;
    while (at < n && at - digitsFrom < 9 && isDigit(text[at])) whole = whole * 10 + static_cast<uint32_t>(text[at++] - '0');
    const bool someDigits = at > digitsFrom;
    while (at < n && isSpace(text[at])) ++at;
    if (someDigits && (at == n || text[at] == ',')) {
      if (count >= maxCells) {
        report.damaged = true;
        break;
      }
      runs.add(whole);
      ++count;
      start = at + 1;
      continue;
    }
    // Anything else: the piece up to the next comma, read whole.
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = n;
    double number = 0;
    if (parsePiece(text.substr(start, comma - start), number)) {
      if (count >= maxCells) {
        report.damaged = true;
        break;
      }
      auto gid = asGid(number);
      if (!gid) ++report.notGids;
      runs.add(gid.value_or(0));
      ++count;
    }
    start = comma + 1;
  }
}

// Little-endian groups of four bytes, a group split between two pieces
// included; at most maxCells of them.
class GidBytes {
 public:
  GidBytes(size_t maxCells, Runs& runs, CellReport& report) : left_(maxCells), runs_(runs), report_(report) {}
  void add(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = b + bytes.size();
    while (filled_ != 0 && b != end) take(*b++);
    while (!full_ && end - b >= 4) {
      if (left_ == 0) {
        overflow();
        break;
      }
      size_t n = std::min(static_cast<size_t>(end - b) / 4, left_);
      uint32_t* out = runs_.room(n);
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, b, n * 4);
      } else {
        for (size_t i = 0; i < n; ++i)
          out[i] = uint32_t{b[4 * i]} | uint32_t{b[4 * i + 1]} << 8 | uint32_t{b[4 * i + 2]} << 16 |
                   uint32_t{b[4 * i + 3]} << 24;
      }
      runs_.take(n);
      left_ -= n;
      b += 4 * n;
    }
    while (b != end && !full_) take(*b++);
  }

 private:
  size_t left_;
  Runs& runs_;
  CellReport& report_;
  void take(unsigned char byte) {
    partial_ |= uint32_t{byte} << (8 * filled_);
    if (++filled_ < 4) return;
    if (left_ == 0) {
      overflow();
    } else {
      --left_;
      runs_.add(partial_);
    }
    partial_ = 0;
    filled_ = 0;
  }
  void overflow() {
    report_.damaged = true;
    full_ = true;
  }
  uint32_t partial_ = 0;
  int filled_ = 0;
  bool full_ = false;
};

}  // namespace

std::optional<uint32_t> asGid(double number) {
  if (!(number >= 0 && number <= 4294967295.0) || number != std::floor(number)) return std::nullopt;
  return static_cast<uint32_t>(number);
}

CellReport decodeCells(std::string_view encoding, std::string_view compression, std::string_view text,
                       size_t maxCells, const CellSink& sink) {
  CellReport report;
  {
    Runs runs(sink, report);
    if (encoding == "csv") {
      decodeCsv(text, maxCells, runs, report);
    } else if (encoding == "base64") {
      std::string bytes = platform::decodeBase64(text);
      GidBytes gids(maxCells, runs, report);
      if (compression.empty() || compression == "uncompressed") {
        gids.add(bytes);
      } else if (compression == "zlib" || compression == "gzip") {
        auto framing = compression == "zlib" ? platform::Framing::Zlib : platform::Framing::Gzip;
        // One byte past what the layer can hold tells an oversized stream apart.
        size_t cap = maxCells > SIZE_MAX / 4 - 1 ? SIZE_MAX : maxCells * 4 + 1;
        bool complete = platform::inflatePieces(bytes, framing, cap, [&](std::string_view piece) { gids.add(piece); });
        if (!complete) report.damaged = true;
      }
    }
  }
  return report;
}

}  // namespace tilemap
