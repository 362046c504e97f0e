#pragma once
// Decoding a tile layer's cell data: CSV, or Base64 of 32-bit little-endian
// gids, plain or compressed with zlib or gzip.

#include <cstddef>
#include <string_view>
#include <vector>

namespace tilemap {

struct CellData {
  std::vector<double> gids;  // with the editor's flip bits
  // The data held more cells than allowed, or its stream was corrupt or cut
  // short: gids holds what decoded before that.
  bool damaged = false;
};

// Cells of a `data` element with encoding "csv" or "base64" (compression
// absent, "uncompressed", "zlib" or "gzip"). Other encodings and compressions
// give no cells. At most maxCells cells are decoded.
CellData decodeCells(std::string_view encoding, std::string_view compression, std::string_view text,
                     size_t maxCells);

}  // namespace tilemap
