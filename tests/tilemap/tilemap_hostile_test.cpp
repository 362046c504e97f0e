// Level files come from the network: none of these may crash, hang or grow without bound.
#include "TestLoader.h"

#include <gtest/gtest.h>

using platform::Value;
using namespace tilemap;

namespace {

// Looks for the word anywhere inside each recorded problem, so a test can name just the telling
// part of a message. A map without problems gives false.
bool mentions(const Map& map, const std::string& word) {
  for (const auto& p : map.context().problems)
    if (p.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace

// Each failure answers a null map and puts its reason in the error text. The name starting with
// ../tilemap leads back into the fixture folder, yet it must be refused for its form: "refused"
// and not "too large" shows that the name is checked before the file's size.
TEST(HostileFiles, UnreadableFilesAnswerNothingWithAReason) {
  tmtest::TestLoader loader;
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {
      {"hostile/missing.tmx", "cannot read"},  {"hostile/notxml.tmx", "not well-formed"},
      {"hostile/broken.tmx", "not well-formed"}, {"hostile/notmap.tmx", "not a map"},
      {"hostile/huge.tmx", "too large"},         {"../tilemap/hostile/huge.tmx", "refused"},
      {"/etc/passwd", "refused"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(loader.zarn.loadMap(c.name, tmtest::kFixtures, &error), nullptr) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(HostileFiles, SizesZeroWidthsAndStrayGids) {
  tmtest::TestLoader loader;
  auto map = loader.fixture("hostile/huge_layer.tmx");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->tileLayers[0]->tiles.size(), 8u);  // the map's 4 x 2, not the layer's claim
  EXPECT_TRUE(map->tileLayers[1]->tiles.empty());  // declared 0 x 0
  // That sheet would give 65536 * 65536, over four billion frames, so the count has to be checked
  // before any frame is made.
  loader.zarn.createVisual(*map);  // zero tile sizes, a 65536 x 65536 sheet of 1-pixel frames
  EXPECT_TRUE(mentions(*map, "too many frames"));
  // A tile size of zero gives no cell to divide the point into, so the lookup has to answer null.
  EXPECT_EQ(map->getTileAt(platform::Point{10, 10}), nullptr);
}

// A tile set whose tile side is past any picture's (here beyond an int's
// range) cuts no frames: its tiles are drawn as nothing, and nothing else
// suffers (the sanitizer build stops on the old conversion to int).
TEST(HostileFiles, ATileSideBeyondAnyPictureCutsNoFrames) {
  tmtest::TestLoader loader;
  // The first side is too large for an int and the second fits one easily, so the limit on a
  // picture's side is tested apart from the range of the type.
  for (const char* side : {"32888888888888888888888888888", "70000"}) {
    auto map = loader.fromText(std::string(R"(<map orientation="orthogonal" width="2" height="1" tilewidth="32" tileheight="32">
      <tileset firstgid="1" name="a" tilewidth="32" tileheight="32"><image source="a.png" width="256" height="256"/></tileset>
      <tileset firstgid="65" name="b" tilewidth="32" tileheight=")") + side +
                               R"("><image source="b.png" width="128" height="64"/></tileset>
      <layer name="L" width="2" height="1"><data encoding="csv">1,65</data></layer></map>)");
    ASSERT_TRUE(map) << side;
    loader.zarn.createVisual(*map);
    // Gid 1 belongs to the ordinary set and is still drawn; only gid 65, from the set without
    // frames, shows nothing.
    EXPECT_TRUE(map->tileLayers[0]->tileAtEntry(1)->getVisual()) << side;
    EXPECT_FALSE(map->tileLayers[0]->tileAtEntry(2)->getVisual()) << side;
  }
}

// A layer holds at most the map's declared cells, and its own declared size
// when smaller, whatever its data holds and in every encoding.
TEST(HostileFiles, ALayerIsBoundedByTheMapsDeclaredSize) {
  std::string csv;
  // 90000 cells are exactly the 300 x 300 the larger layer claims, so it is the map's size that
  // cuts it down and not a lack of data.
  for (int i = 0; i < 90000; ++i) csv += i ? ",1" : "1";
  std::string xmlCells;
  for (int i = 0; i < 2000; ++i) xmlCells += "<tile gid=\"1\"/>";
  struct Case {
    const char* what;
    std::string mapSize, layer;
    // The smaller of the map's and the layer's cells: 30 * 12 = 360 when the layer gives no size
    // or a larger one, 10 * 2 = 20 for the smaller layer, and 0 * 12 = 0 for the map of no cells.
    size_t want;
  };
  const Case cases[] = {
      {"csv, no layer size", R"(width="30" height="12")",
       "<layer name=\"L\"><data encoding=\"csv\">" + csv + "</data></layer>", 360},
      {"xml cells, no layer size", R"(width="30" height="12")", "<layer name=\"L\"><data>" + xmlCells + "</data></layer>",
       360},
      {"a layer larger than the map", R"(width="30" height="12")",
       "<layer name=\"L\" width=\"300\" height=\"300\"><data encoding=\"csv\">" + csv + "</data></layer>", 360},
      {"a layer smaller than the map", R"(width="30" height="12")",
       "<layer name=\"L\" width=\"10\" height=\"2\"><data encoding=\"csv\">" + csv + "</data></layer>", 20},
      {"a map of no cells", R"(width="0" height="12")",
       "<layer name=\"L\"><data encoding=\"csv\">" + csv + "</data></layer>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tmtest::TestLoader loader;
    auto map = loader.fromText(tmtest::mapXml(c.layer, c.mapSize));
    ASSERT_TRUE(map);
    ASSERT_EQ(map->tileLayers.size(), 1u);
    EXPECT_EQ(map->tileLayers[0]->tiles.size(), c.want);
  }
}

// A refused name does not fail the load: the map comes back, the name is recorded as a problem and
// whatever it pointed to is left out.
TEST(HostileFiles, NamesOutsideTheirFolderAreRefused) {
  tmtest::TestLoader loader;
  auto map = loader.fixture("hostile/traversal.tmx");
  ASSERT_TRUE(map);
  EXPECT_TRUE(mentions(*map, "config file refused: ../../../etc/passwd"));
  EXPECT_TRUE(mentions(*map, "tile-set file refused: hostile/../../secret.tsx"));
  EXPECT_TRUE(mentions(*map, "tile-set picture refused: hostile/..\\..\\x.png"));
  EXPECT_TRUE(mentions(*map, "nested too deeply"));
  // "/etc/passwd" after the folder "hostile/" stays inside the fixtures.
  std::string root = tmtest::kFixtures.string();
  for (const auto& set : map->tileSets) {
    if (!set->imagePath.empty()) {
      // rfind from position 0 tests for a prefix: every picture path that was kept must begin with
      // the fixture root.
      EXPECT_EQ(set->imagePath.rfind(root, 0), 0u) << set->imagePath;
    }
  }
  std::string error;
  auto plain = loader.zarn.loadMapFromText(
      R"(<map width="1" height="1"><tileset firstgid="1" source="/etc/hosts.tsx"/><tileset firstgid="2" name="p"
        tilewidth="1" tileheight="1"><image source="/etc/passwd" width="1" height="1"/></tileset></map>)",
      "top.tmx", tmtest::kFixtures, nullptr, &error);
  ASSERT_TRUE(plain);
  EXPECT_TRUE(mentions(*plain, "tile-set file refused: /etc/hosts.tsx"));
  EXPECT_TRUE(mentions(*plain, "tile-set picture refused: /etc/passwd"));
  // A set whose own file is refused is dropped, while a set that only loses its picture stays,
  // with an empty path.
  ASSERT_EQ(plain->tileSets.size(), 1u);
  EXPECT_TRUE(plain->tileSets[0]->imagePath.empty());
  loader.zarn.createVisual(*map);
  // A tile whose set has no usable picture gets no display, and createVisual carries on past it.
  EXPECT_EQ(map->tileLayers[0]->tileAtEntry(1)->getVisual(), nullptr);
}

// Both files' values must arrive before the loop is noticed, so the chain is followed until it
// repeats, then cut and recorded.
TEST(HostileFiles, CyclicConfigFilesStop) {
  tmtest::TestLoader loader;
  auto map = loader.fixture("hostile/cycle.tmx");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->field("fromA"), Value(1));
  EXPECT_EQ(map->field("fromB"), Value(2));
  EXPECT_TRUE(mentions(*map, "cycle"));
}

// Five layers of 4 cells ask for 20, each well under the limit of 10 by itself. A total of exactly
// 10 shows that the budget is shared by all layers and used up fully, where a limit for each layer
// would let all 20 through.
TEST(HostileFiles, CellBudgetBoundsTheWholeMap) {
  LoadLimits limits;
  limits.maxTotalCells = 10;
  platform::System system(tmtest::kFixtures, tmtest::kFixtures);
  // Built directly because the shared test loader passes no limits.
  Zarn zarn({.system = &system, .limits = limits});
  std::string layers;
  for (int i = 0; i < 5; ++i) layers += R"(<layer name="L" width="4" height="1"><data encoding="csv">1,1,1,1</data></layer>)";
  auto map = zarn.loadMapFromText(tmtest::mapXml(layers), "x.tmx", tmtest::kFixtures, nullptr);
  ASSERT_TRUE(map);
  size_t total = 0;
  for (const auto& l : map->tileLayers) total += l->tiles.size();
  EXPECT_EQ(total, 10u);
}
