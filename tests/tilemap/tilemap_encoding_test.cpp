// One grid written in every encoding the loader reads gives the same gids.
#include "TestLoader.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tilemap;

namespace {

const std::vector<double> kGrid = {
    1, 2, 3, 0, 0, 5, 0x80000005u, 6,
    0xC0000005u, 0xE0000005u, 0x40000003u, 0x20000001u, 0x60000002u, 0xA0000004u, 0, 7,
    33, 34, 35, 36, 0, 0, 0, 0,
    4294967295.0, 99, 1, 1, 1, 1, 1, 32,
};

std::vector<double> gidsOf(const TileLayer& layer) {
  std::vector<double> out;
  for (const auto& t : layer.tiles) out.push_back(t.gid);
  return out;
}

std::vector<int> nonBlank(const std::vector<double>& gids) {
  std::vector<int> out;
  for (size_t i = 0; i < gids.size(); ++i)
    if (gids[i] > 0) out.push_back(static_cast<int>(i) + 1);
  return out;
}

}  // namespace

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
    for (size_t i = 0; i < layer.tiles.size(); ++i) EXPECT_EQ(layer.tiles[i].index, static_cast<int>(i) + 1);
    // Only CSV and Base64 data list their non-blank cells.
    EXPECT_EQ(layer.nonBlankTileIndexes, std::string(name) == "xml" ? std::vector<int>{} : nonBlank(kGrid));
    EXPECT_TRUE(map->context().problems.empty());
  }
}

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
      EXPECT_TRUE(std::equal(gids.begin(), gids.end(), kGrid.begin()));
    }
    if (std::string(c.name) == "zlib_oversized") {
      EXPECT_EQ(gids, std::vector<double>(kGrid.size(), 1));
    }
    // The display of a damaged layer is made like any other.
    loader.zarn.createVisual(*map);
  }
}

TEST(LayerEncodings, UnknownCompressionOrEncodingGivesAnEmptyLayer) {
  tmtest::TestLoader loader;
  auto map = loader.fixture("encodings/base64_none.tmx");
  EXPECT_TRUE(map->tileLayers[0]->tiles.empty());
  auto other = loader.fromText(tmtest::mapXml(R"(<layer name="L" width="4" height="2"><data encoding="hex">01</data></layer>)"));
  EXPECT_TRUE(other->tileLayers[0]->tiles.empty());
}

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
  EXPECT_EQ(tiles[0].gid, 3);
  EXPECT_EQ(tiles[0].getPropertyValue("alpha"), platform::Value(0.5));
  EXPECT_EQ(tiles[1].gid, 0);
  EXPECT_EQ(tiles[1].getPropertyCount(), 0u);
}
