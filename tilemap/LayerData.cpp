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

CellData decodeCsv(std::string_view text, size_t maxCells) {
  CellData cells;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    double gid = 0;
    if (parsePiece(text.substr(start, comma - start), gid)) {
      if (cells.gids.size() >= maxCells) {
        cells.damaged = true;
        break;
      }
      cells.gids.push_back(gid);
    }
    start = comma + 1;
  }
  return cells;
}

void bytesToGids(std::string_view bytes, size_t maxCells, CellData& cells) {
  size_t count = bytes.size() / 4;
  if (count > maxCells) {
    count = maxCells;
    cells.damaged = true;
  }
  cells.gids.reserve(count);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < count; ++i, b += 4)
    cells.gids.push_back(static_cast<double>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                                             uint32_t{b[3]} << 24));
}

}  // namespace

CellData decodeCells(std::string_view encoding, std::string_view compression, std::string_view text,
                     size_t maxCells) {
  if (encoding == "csv") return decodeCsv(text, maxCells);
  CellData cells;
  if (encoding != "base64") return cells;
  std::string bytes = platform::decodeBase64(text);
  if (compression.empty() || compression == "uncompressed") {
    bytesToGids(bytes, maxCells, cells);
    return cells;
  }
  platform::Framing framing;
  if (compression == "zlib") framing = platform::Framing::Zlib;
  else if (compression == "gzip") framing = platform::Framing::Gzip;
  else return cells;
  // One byte past what the layer can hold tells an oversized stream apart.
  size_t cap = maxCells > SIZE_MAX / 4 - 1 ? SIZE_MAX : maxCells * 4 + 1;
  auto inflated = platform::inflate(bytes, framing, cap);
  bytesToGids(inflated.data, maxCells, cells);
  if (!inflated.complete) cells.damaged = true;
  return cells;
}

}  // namespace tilemap
