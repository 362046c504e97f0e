#pragma once
// Decoding a tile layer's cell data: CSV, or Base64 of 32-bit little-endian
// gids, plain or compressed with zlib or gzip. The cells are handed over in
// runs as they decode, so no copy of the whole layer's data is held.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace tilemap {

struct CellReport {
  size_t cells = 0;  // cells handed over
  // The data held more cells than allowed, or its stream was corrupt or cut
  // short: the cells handed over are what decoded before that.
  bool damaged = false;
  // CSV numbers that are no gid (not a whole number from 0 to 0xFFFFFFFF):
  // each was handed over as an empty cell.
  size_t notGids = 0;
};

// A number as a gid: a whole number from 0 to 0xFFFFFFFF, else nothing.
std::optional<uint32_t> asGid(double number);

using CellSink = std::function<void(std::span<const uint32_t> gids)>;

// Cells of a `data` element with encoding "csv" or "base64" (compression
// absent, "uncompressed", "zlib" or "gzip"), with the editor's flip bits, in
// data order. Other encodings and compressions give no cells. At most
// maxCells cells are decoded.
CellReport decodeCells(std::string_view encoding, std::string_view compression, std::string_view text,
                       size_t maxCells, const CellSink& sink);

}  // namespace tilemap
