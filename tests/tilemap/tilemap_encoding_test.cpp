// One grid written in every encoding the loader reads gives the same gids.
#include "TestLoader.h"

#include "platform/codec/Base64.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace tilemap;

namespace {

// 8 x 4 cells, covering both tile sets, blanks, the flip bits alone and combined, and two gids of
// no set. The values are doubles because a gid with its flip bits needs all 32 unsigned bits,
// which a double holds exactly and a signed int does not.
const std::vector<double> kGrid = {
    1, 2, 3, 0, 0, 5, 0x80000005u, 6,
    0xC0000005u, 0xE0000005u, 0x40000003u, 0x20000001u, 0x60000002u, 0xA0000004u, 0, 7,
    33, 34, 35, 36, 0, 0, 0, 0,
    4294967295.0, 99, 1, 1, 1, 1, 1, 32,
};

// Called on layers without a display, so the gids still carry their flip bits and compare directly
// with the grid.
std::vector<double> gidsOf(const TileLayer& layer) {
  std::vector<double> out;
  for (const auto& t : layer.tiles) out.push_back(t.gid());
  return out;
}

// Gives positions counted from 1, as tile indexes are: 1, 2, 3, 0, 0, 5 yields 1, 2, 3, 6.
std::vector<int> nonBlank(const std::vector<double>& gids) {
  std::vector<int> out;
  for (size_t i = 0; i < gids.size(); ++i)
    if (gids[i] > 0) out.push_back(static_cast<int>(i) + 1);
  return out;
}

}  // namespace

// The two fixtures with a wrong checksum must load like the good ones, with every cell and no
// recorded problem.
TEST(LayerEncodings, EveryEncodingGivesTheSameGids) {
  for (const char* name : {"xml", "csv", "csv_trailing_commas", "base64", "zlib", "gzip", "zlib_bad_checksum",
                           "gzip_bad_crc"}) {
    SCOPED_TRACE(name);
    tmtest::TestLoader loader;
    auto map = loader.fixture(std::string("encodings/") + name + ".tmx");
    ASSERT_TRUE(map);
    ASSERT_EQ(map->tileLayers.size(), 1u);
    const TileLayer& layer = *map->tileLayers[0];
    EXPECT_EQ(gidsOf(layer), kGrid);
    for (size_t i = 0; i < layer.tiles.size(); ++i) EXPECT_EQ(layer.tiles[i].index(), static_cast<int>(i) + 1);
    // Only CSV and Base64 data list their non-blank cells.
    EXPECT_EQ(layer.nonBlankTileIndexes(), std::string(name) == "xml" ? std::vector<int>{} : nonBlank(kGrid));
    EXPECT_TRUE(map->context().problems.empty());
  }
}

// A stream that fails partway still gives a layer, and the failure is recorded. The truncated one
// must lose at least one cell, hence a limit one below the grid's 32.
TEST(LayerEncodings, DamagedStreamsKeepWhatDecodedAndNeverOverflow) {
  struct Case {
    const char* name;
    size_t maxCells;
  } cases[] = {{"zlib_truncated", kGrid.size() - 1}, {"zlib_garbage", kGrid.size()}, {"zlib_oversized", kGrid.size()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tmtest::TestLoader loader;
    auto map = loader.fixture(std::string("encodings/") + c.name + ".tmx");
    ASSERT_TRUE(map);
    auto gids = gidsOf(*map->tileLayers[0]);
    EXPECT_LE(gids.size(), c.maxCells);
    EXPECT_FALSE(map->context().problems.empty());
    if (std::string(c.name) == "zlib_truncated") {
      EXPECT_GT(gids.size(), 0u);
      // The cells that survive must be the grid's first ones, in place, not merely some of its
      // values.
      EXPECT_TRUE(std::equal(gids.begin(), gids.end(), kGrid.begin()));
    }
    if (std::string(c.name) == "zlib_oversized") {
      // The stream holds more than the layer's 32 cells; the surplus is dropped and the layer is
      // exactly full.
      EXPECT_EQ(gids, std::vector<double>(kGrid.size(), 1));
    }
    // The display of a damaged layer is made like any other.
    loader.zarn.createVisual(*map);
  }
}

// Data that cannot be decoded costs only its own layer its tiles; the map itself still loads.
TEST(LayerEncodings, UnknownCompressionOrEncodingGivesAnEmptyLayer) {
  tmtest::TestLoader loader;
  auto map = loader.fixture("encodings/base64_none.tmx");
  EXPECT_TRUE(map->tileLayers[0]->tiles.empty());
  auto other = loader.fromText(tmtest::mapXml(R"(<layer name="L" width="4" height="2"><data encoding="hex">01</data></layer>)"));
  EXPECT_TRUE(other->tileLayers[0]->tiles.empty());
}

// An x or an empty piece is dropped rather than read as 0, so later numbers move up: six pieces
// and the trailing comma leave three cells. Spaces and line breaks around a number do not matter.
TEST(LayerEncodings, CsvPiecesThatAreNoNumbersGiveNoCell) {
  tmtest::TestLoader loader;
  auto map = loader.fromText(
      tmtest::mapXml(R"(<layer name="L" width="4" height="2"><data encoding="csv"> 1 ,x,, 2
,3,</data></layer>)"));
  EXPECT_EQ(gidsOf(*map->tileLayers[0]), (std::vector<double>{1, 2, 3}));
}

TEST(LayerEncodings, XmlCellsCarryTheirOtherAttributesAsProperties) {
  tmtest::TestLoader loader;
  auto map = loader.fromText(tmtest::mapXml(
      R"(<layer name="L" width="2" height="1"><data><tile gid="3" alpha="0.5"/><tile/></data></layer>)"));
  const auto& tiles = map->tileLayers[0]->tiles;
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].gid(), 3);
  // The attribute's text is decoded on the way in, so it compares as the number 0.5.
  EXPECT_EQ(tiles[0].getPropertyValue("alpha"), platform::Value(0.5));
  EXPECT_EQ(tiles[1].gid(), 0);
  EXPECT_EQ(tiles[1].getPropertyCount(), 0u);
}

// Unlike text that is no number, a number outside the gid range keeps its place as a blank cell,
// so the cells after it stay where they were. Fractions, negatives and values from 4294967296 up
// are outside; 4294967295 is the largest that passes.
TEST(LayerEncodings, CsvNumbersThatAreNoTileIdReadAsEmptyCells) {
  tmtest::TestLoader loader;
  auto map = loader.fromText(tmtest::mapXml(
      R"(<layer name="L" width="5" height="1"><data encoding="csv">1.5,-2,4294967296,4294967295,7</data></layer>)"));
  const TileLayer& layer = *map->tileLayers[0];
  EXPECT_EQ(gidsOf(layer), (std::vector<double>{0, 0, 0, 4294967295.0, 7}));
  EXPECT_EQ(layer.nonBlankTileIndexes(), (std::vector<int>{4, 5}));
  // The three bad cells share one message with a count, so a layer full of them does not fill the
  // problem list.
  ASSERT_EQ(map->context().problems.size(), 1u);
  EXPECT_NE(map->context().problems[0].find("read as empty cells: 3"), std::string::npos);
}

// A layer whose data inflates to more than one piece of the inflater's
// output: the cells run on across the pieces.
TEST(LayerEncodings, ALargeCompressedLayerDecodesWhole) {
  // 150 x 150 cells of 4 bytes each make 90000 bytes.
  constexpr int kSide = 150;
  std::vector<double> expected;
  std::string bytes;
  for (int i = 0; i < kSide * kSide; ++i) {
    // The periods 11, 97 and 7 share no factor, so a lost or shifted run of cells shows up as a
    // mismatch. Cell 7, for example, is gid 8 with the horizontal flip bit, and cell 0 is blank.
    uint32_t gid = i % 11 == 0 ? 0 : static_cast<uint32_t>(i % 97 + 1) | (i % 7 == 0 ? 0x80000000u : 0);
    expected.push_back(gid);
    // Gids are stored low byte first: 0x80000008 becomes 08 00 00 80.
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>(gid >> (8 * b) & 0xFF));
  }
  for (bool compressed : {true, false}) {
    SCOPED_TRACE(compressed);
    std::string packed = bytes;
    if (compressed) {
      // compressBound gives the largest size the output can need. compress2 then overwrites length
      // with the size used, and the string is cut to it so that no padding gets encoded.
      uLongf length = compressBound(bytes.size());
      packed.assign(length, '\0');
      compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
                bytes.size(), 6);
      packed.resize(length);
    }
    std::string size = std::to_string(kSide);
    std::string compression = compressed ? " compression=\"zlib\"" : "";
    tmtest::TestLoader loader;
    // The map has to declare the same size as the layer, since a layer is cut to the map's cells:
    // with the helper's default of 4 x 2, only 8 would be left.
    auto map = loader.fromText(tmtest::mapXml("<layer name=\"L\" width=\"" + size + "\" height=\"" + size +
                                                  "\"><data encoding=\"base64\"" + compression + ">" +
                                                  platform::encodeBase64(packed) + "</data></layer>",
                                              "width=\"" + size + "\" height=\"" + size + "\""));
    ASSERT_TRUE(map);
    EXPECT_EQ(gidsOf(*map->tileLayers[0]), expected);
    // Every listed cell keeps its own place across the runs the cells came in.
    EXPECT_EQ(map->tileLayers[0]->nonBlankTileIndexes(), nonBlank(expected));
    EXPECT_TRUE(map->context().problems.empty());
  }
}
