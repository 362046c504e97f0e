#include "tilemap/LayerData.h"

#include "platform/codec/Base64.h"
#include "platform/codec/Inflate.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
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

void decodeCsv(std::string_view text, size_t maxCells, Runs& runs, CellReport& report) {
  size_t count = 0, start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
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
    for (; end - b >= 4 && !full_; b += 4)
      emit(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
    while (b != end && !full_) take(*b++);
  }

 private:
  size_t left_;
  Runs& runs_;
  CellReport& report_;
  void take(unsigned char byte) {
    partial_ |= uint32_t{byte} << (8 * filled_);
    if (++filled_ < 4) return;
    emit(partial_);
    partial_ = 0;
    filled_ = 0;
  }
  void emit(uint32_t gid) {
    if (left_ == 0) {
      report_.damaged = true;
      full_ = true;
      return;
    }
    --left_;
    runs_.add(gid);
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
