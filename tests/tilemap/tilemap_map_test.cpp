// Reading a level file and the map's lookups.
#include "TestLoader.h"

#include <gtest/gtest.h>

using platform::Value;
using namespace tilemap;

TEST(MapReading, LevelFileModel) {
  tmtest::TestLoader loader;
  // The relative name given here becomes the map's filename unchanged, and rootDir is the same
  // name cut after its last slash.
  auto map = loader.fixture("levelobjects/W1L1.tmx");
  EXPECT_EQ(map->filename, "levelobjects/W1L1.tmx");
  EXPECT_EQ(map->rootDir, "levelobjects/");
  // field() gives decoded values, so the numbers compare as numbers, and a name with a colon in it
  // is a field key like the others.
  EXPECT_EQ(map->field("orientation"), Value("orthogonal"));
  EXPECT_EQ(map->field("tilewidth"), Value(32));
  EXPECT_EQ(map->field("Physics:GravityY"), Value(0));
  EXPECT_EQ(map->field("title"), Value("First \n steps"));
  EXPECT_EQ(map->field("dialogue"), Value("She said \"hi\""));
  // The external tile set takes its element's place; the missing one is left out.
  ASSERT_EQ(map->tileSets.size(), 2u);
  EXPECT_EQ(map->tileSets[1]->field("name"), Value("blocks"));
  EXPECT_EQ(map->tileSets[1]->firstgid, 33);
  EXPECT_EQ(map->widestTile, 32);
  EXPECT_EQ(map->tallestTile, 64);
  EXPECT_TRUE(map->screenClampingEnabled);
  // Config files: the listed one first, cycles stopped, the top file's keys last.
  EXPECT_EQ(map->field("threeStarScore"), Value(3000));
  EXPECT_EQ(map->field("magnetRadius"), Value(150));
  EXPECT_EQ(map->field("musicName"), Value("level1"));
  // Points: a polygon is closed, a polyline is not.
  auto* physics = map->getObjectLayer("Physics");
  Object* block = physics->getObject(Value(12));
  ASSERT_TRUE(block);
  EXPECT_TRUE(block->isPolygon);
  // The closing point repeats the first one: corners (0,0), (30,0) and (30,20) are followed by
  // (0,0) again, which makes eight numbers. The rail's six numbers are three points with nothing
  // appended.
  EXPECT_EQ(block->field("points"), Value::array({0, 0, 30, 0, 30, 20, 0, 0}));
  Object* rail = physics->getObject("rail");
  EXPECT_TRUE(rail->isPolyline);
  EXPECT_EQ(rail->field("points").size(), 6u);
}

TEST(MapReading, RootDirOfANameWithoutFolder) {
  tmtest::TestLoader loader;
  std::string error;
  // With no slash in the name, rootDir is empty text. It does not fall back to the fixtures folder
  // passed as the third argument.
  auto map = loader.zarn.loadMapFromText(tmtest::mapXml(""), "plain.tmx", tmtest::kFixtures, nullptr, &error);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->rootDir, "");
}

TEST(MapLookups, LayersAndTileSetsByKey) {
  tmtest::TestLoader loader;
  auto map = loader.fromText(tmtest::mapXml(R"(<layer name="A" width="1" height="1"/><layer name="B" width="1" height="1"/>
    <layer name="A" width="2" height="1"/><objectgroup name="O"/>)"));
  // A number key counts layers from one. With three tile layers, 0 and 4 are out of range and 1.5
  // is not a whole number, so each gives null, while 2 means tileLayers[1].
  EXPECT_EQ(map->getTileLayer(0), nullptr);
  EXPECT_EQ(map->getTileLayer(4), nullptr);
  EXPECT_EQ(map->getTileLayer(1.5), nullptr);
  EXPECT_EQ(map->getTileLayer("missing"), nullptr);
  EXPECT_EQ(map->getTileLayer(2), map->tileLayers[1].get());
  // Two layers are called A; the name finds the one that comes first in the file.
  EXPECT_EQ(map->getTileLayer("A"), map->tileLayers[0].get());
  EXPECT_EQ(map->getObjectLayer("O"), map->objectLayers[0].get());
  // The text above adds no tile set, so "ground" is the one mapXml wraps around it.
  EXPECT_EQ(map->getTileSet("ground"), map->tileSets[0].get());
  EXPECT_EQ(map->getTileSet(Value()), nullptr);
}

TEST(MapLookups, TileSetFromGidAndNames) {
  tmtest::TestLoader loader;
  // The first image is 256 by 256, so its 64 tiles of 32 by 32 take gids 5 to 68 and the second
  // set starts right after them at 69. Tile id 1 carries "kind" twice to fix which of the two a
  // lookup returns.
  auto map = loader.fromText(R"(<map orientation="orthogonal" width="1" height="1" tilewidth="32" tileheight="32">
    <tileset firstgid="5" name="first" tilewidth="32" tileheight="32"><image source="a.png" width="256" height="256"/>
      <tile id="1"><properties><property name="kind" value="rock"/><property name="kind" value="later"/></properties></tile>
    </tileset>
    <tileset firstgid="69" name="second" tilewidth="32" tileheight="32"><image source="b.png" width="64" height="32"/></tileset>
  </map>)");
  TileSet* first = map->tileSets[0].get();
  TileSet* second = map->tileSets[1].get();
  struct Case {
    Value gid;
    TileSet* set;
  } cases[] = {{Value(), nullptr}, {Value(4), nullptr}, {Value(5), first}, {Value(68), first},
               {Value(69), second}, {Value(100000), second}, {Value("6"), nullptr}};
  // A gid goes to the set with the highest firstgid not above it. Nothing bounds the last set:
  // 100000 still gives second, though its 64 by 32 image has two tiles. Null, a gid below 5 and
  // the text "6" give no set.
  for (const auto& c : cases) EXPECT_EQ(map->getTileSetFromGID(c.gid), c.set) << c.gid;

  // Gid 6 less firstgid 5 is local id 1, and the first of its two "kind" entries wins. Gid 7 has a
  // set but no such property, and gid 2 has no set; both read as a null value.
  EXPECT_EQ(map->getTilePropertyValueForGID(Value(6), "kind"), Value("rock"));
  EXPECT_EQ(map->getTilePropertyValueForGID(Value(7), "kind"), Value());
  EXPECT_EQ(map->getTilePropertyValueForGID(Value(2), "kind"), Value());

  using P = std::pair<Value, Value>;
  // The pair holds the gid and the local id, with gid = firstgid + id: 69 + 1 = 70. The id may
  // follow a colon in the name or come as the second argument, and it is 0 when left out.
  EXPECT_EQ(map->getGIDForTileNameID("second:1"), P(Value(70), Value(1)));
  EXPECT_EQ(map->getGIDForTileNameID("first", Value(2)), P(Value(7), Value(2)));
  EXPECT_EQ(map->getGIDForTileNameID("first"), P(Value(5), Value(0)));
  // A number, or text that reads as one, is a local id without a set. There is no firstgid to add,
  // so the gid stays null and the id is handed back.
  EXPECT_EQ(map->getGIDForTileNameID(Value(12)), P(Value(), Value(12)));
  EXPECT_EQ(map->getGIDForTileNameID("12"), P(Value(), Value(12)));
  EXPECT_EQ(map->getGIDForTileNameID("nothing:1").first, Value());
  // The way back subtracts firstgid: 71 - 69 = 2. That id lies past the two tiles of the image, so
  // the id is not checked against the image's size. Gid 1 is below the first set and both halves
  // are null.
  EXPECT_EQ(map->getTileNameIDForGID(Value(71)), P(Value("second"), Value(2)));
  EXPECT_EQ(map->getTileNameIDForGID(Value(1)), P(Value(), Value()));
}

TEST(MapLookups, ObjectsByNameTypeAndProperty) {
  tmtest::TestLoader loader;
  auto map = loader.fixture("levelobjects/W1L1.tmx");
  auto* physics = map->getObjectLayer("Physics");
  // Two objects of one name: the first in file order.
  EXPECT_EQ(physics->getObject("zone")->field("x"), Value(64));
  EXPECT_EQ(physics->getObjects("zone").size(), 2u);
  EXPECT_EQ(physics->getObject("zone", "Nope"), nullptr);
  EXPECT_EQ(physics->getObject(Value()), nullptr);
  // A name written 12 is the number 12.
  EXPECT_EQ(physics->getObject("12"), nullptr);
  EXPECT_NE(physics->getObject(12), nullptr);
  // A kind written only as a name.
  EXPECT_TRUE(map->getObjectsWithType("Camera").empty());
  EXPECT_EQ(map->getObjectsWithName("Camera").size(), 1u);
  EXPECT_EQ(map->getObjectsWithType("ForceZone").size(), 2u);
  EXPECT_EQ(map->getObjectsWithProperty("force").size(), 1u);
  EXPECT_EQ(map->getTileLayersWithProperty("IsStatic").size(), 1u);
  EXPECT_EQ(map->getObjectLayersWithProperty("none").size(), 0u);
  Object* crate = physics->getObject("crate");
  EXPECT_EQ(crate->getObjectTilePropertyValue("gid"), Value(33));
  EXPECT_EQ(crate->getPosition().x, 96);
}

TEST(MapLookups, LayerTileEntriesCountFromOne) {
  tmtest::TestLoader loader;
  std::string csv;
  // Entry i holds i % 7, so entry 43 holds gid 1 and is not blank. The last number gets no comma,
  // which keeps the list at 800 values for 40 by 20 cells.
  for (int i = 1; i <= 800; ++i) csv += std::to_string(i % 7) + (i < 800 ? "," : "");
  auto map = loader.fromText(tmtest::mapXml(
      "<layer name=\"L\" width=\"40\" height=\"20\"><data encoding=\"csv\">" + csv + "</data></layer>", R"(width="40" height="20")"));
  TileLayer& layer = *map->tileLayers[0];
  ASSERT_EQ(layer.tiles.size(), 800u);
  EXPECT_EQ(layer.tileAtEntry(43)->index(), 43);
  EXPECT_EQ(layer.tileAtEntry(0), nullptr);
  EXPECT_EQ(layer.tileAtEntry(801), nullptr);
  // Column 3, row 2 is entry 43 once the display has placed the tiles.
  loader.zarn.createVisual(*map);
  // Entries run row by row: (2 - 1) * 40 + 3 = 43.
  Tile* t = layer.getTileAt(Tile::GridPosition{.row = 2, .column = 3});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->index(), 43);
  EXPECT_EQ(layer.getTileAt(platform::Point{70, 40}), t);  // ceil(70/32) = 3, ceil(40/32) = 2
  EXPECT_EQ(layer.getTileAt(Tile::GridPosition{.row = 2, .column = 3}, true), t);
}

// A bare cell keeps only its gid; its layer, index, listing and own record
// (made on a first write or by the display) must survive the layer's cells
// growing, and replacing tiles in any order must leave every other tile's
// record in place.
TEST(MapLookups, CellsKeepTheirLayerAndRecordsThroughGrowthAndReplacement) {
  tmtest::TestLoader loader;
  // Entries 1, 3 and 7 are blank; in the others the gid equals the entry number.
  auto map = loader.fromText(tmtest::mapXml(
      R"(<layer name="L" width="4" height="2"><data encoding="csv">0,2,0,4,5,6,0,8</data></layer>)"));
  TileLayer& layer = *map->tileLayers[0];
  ASSERT_EQ(layer.tiles.size(), 8u);
  Tile& empty = layer.tiles[2];
  EXPECT_EQ(empty.layer(), &layer);
  EXPECT_EQ(empty.index(), 3);
  EXPECT_FALSE(empty.isListed());
  // This first write gives the bare cell a record. The record must report the same layer, index
  // and gid 0, and having one must not make a blank cell listed.
  empty.setProperty("note", Value("kept"));
  EXPECT_EQ(empty.layer(), &layer);
  EXPECT_EQ(empty.index(), 3);
  EXPECT_EQ(empty.gid(), 0u);
  EXPECT_FALSE(empty.isListed());
  EXPECT_TRUE(layer.tiles[1].isListed());
  EXPECT_EQ(layer.tiles[1].gid(), 2u);

  loader.zarn.createVisual(*map);
  // Replaced first, last and in between: each frees its record and makes another.
  for (int entry : {2, 8, 5, 2, 4}) {
    SCOPED_TRACE(entry);
    Tile* before = layer.tileAtEntry(entry);
    ASSERT_TRUE(before->sprite());
    // The tile is changed in place, so pointers to it stay good. Entry 2 goes to gid 12 and entry
    // 8 to 18; entry 2 comes up twice, so a replacement is itself replaced.
    EXPECT_EQ(before->setImage(entry + 10), before);
    EXPECT_EQ(before->gid(), static_cast<uint32_t>(entry + 10));
    EXPECT_EQ(before->index(), entry);
    EXPECT_TRUE(before->isListed());
  }
  // After appended tiles, bare and recorded cells alike still know their
  // layer, place and properties.
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(layer.createTile(3));
  EXPECT_EQ(layer.tiles.size(), 48u);
  const Tile& bare = layer.tiles[6];
  EXPECT_EQ(bare.layer(), &layer);
  EXPECT_EQ(bare.index(), 7);
  EXPECT_EQ(bare.gid(), 0u);
  // The cell is reached through the layer again here, because the earlier reference was taken
  // before the layer grew.
  EXPECT_EQ(layer.tiles[2].getPropertyValue("note"), Value("kept"));
  std::vector<uint32_t> gids;
  for (const auto& t : layer.tiles) gids.push_back(t.gid());
  // Entries 2, 4, 5 and 8 show their new gids and entry 6 its old one. The resize fills in gid 3
  // for the 40 appended tiles.
  std::vector<uint32_t> want = {0, 12, 0, 14, 15, 6, 0, 18};
  want.resize(48, 3);
  EXPECT_EQ(gids, want);
  for (size_t i = 0; i < layer.tiles.size(); ++i) {
    EXPECT_EQ(layer.tiles[i].index(), static_cast<int>(i) + 1);
    EXPECT_EQ(layer.tiles[i].layer(), &layer);
  }
  EXPECT_EQ(layer.tileAtEntry(48)->getVisual()->parent(), layer.getVisual());
  // The local pointer still holds the map, which is why the layer can be read after destroy() has
  // emptied it.
  map->destroy();
  EXPECT_TRUE(layer.tiles.empty());
}

// The cells lie in blocks of a fixed number of cells: a layer larger than one
// block, records on both sides of a block's edge, and a layer whose short
// data leaves most of its reserved room unused (its cells move once read).
TEST(MapLookups, CellsAcrossBlocksAndShortDataKeepTheirPlaces) {
  constexpr int kWidth = 160, kHeight = 100;  // 16 000 cells: past one block
  std::string csv;
  for (int i = 0; i < kWidth * kHeight; ++i) csv += std::to_string(i % 3) + (i + 1 < kWidth * kHeight ? "," : "");
  const std::string size = "width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) + "\"";
  tmtest::TestLoader loader;
  auto map = loader.fromText(tmtest::mapXml("<layer name=\"Big\" " + size + "><data encoding=\"csv\">" + csv +
                                                "</data></layer><layer name=\"Short\" " + size +
                                                "><data encoding=\"csv\">0,7,0,9,11</data></layer>",
                                            size));
  ASSERT_EQ(map->tileLayers.size(), 2u);
  TileLayer& big = *map->tileLayers[0];
  ASSERT_EQ(big.tiles.size(), static_cast<size_t>(kWidth * kHeight));
  // Mismatches are counted so that a fault gives one failure and not thousands.
  int expected = 1, wrong = 0;
  for (const Tile& t : big.tiles) {
    wrong += t.index() != expected || t.layer() != &big || t.gid() != static_cast<uint32_t>((expected - 1) % 3) ||
             t.isListed() != ((expected - 1) % 3 != 0);
    ++expected;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(expected, kWidth * kHeight + 1);
  // These 30 indices are chosen to lie across a block's edge; if the number of cells in a block
  // changes, they have to move with it. The next loop also reads ten cells on either side, which
  // must not have picked up the property.
  for (size_t i = 15860; i < 15890; ++i) big.tiles[i].setProperty("at", Value(static_cast<double>(i)));
  for (size_t i = 15850; i < 15900; ++i) {
    SCOPED_TRACE(i);
    Tile& t = big.tiles[i];
    EXPECT_EQ(t.index(), static_cast<int>(i) + 1);
    EXPECT_EQ(t.gid(), i % 3);
    EXPECT_EQ(t.getPropertyValue("at"), i >= 15860 && i < 15890 ? Value(static_cast<double>(i)) : Value());
  }
  Tile* appended = big.createTile(2);
  ASSERT_TRUE(appended);
  EXPECT_EQ(appended->index(), kWidth * kHeight + 1);
  EXPECT_EQ(appended->layer(), &big);
  // Entries count from one, so entry 15871 is index 15870, the value stored there before the
  // append.
  EXPECT_EQ(big.tileAtEntry(15871)->getPropertyValue("at"), Value(15870));

  TileLayer& small = *map->tileLayers[1];
  // The layer declares 16000 cells but keeps just the five that its data gives; the rest are not
  // filled with blanks.
  ASSERT_EQ(small.tiles.size(), 5u);
  std::vector<int> listed;
  for (const Tile& t : small.tiles) {
    EXPECT_EQ(t.layer(), &small);
    if (t.isListed()) listed.push_back(t.index());
  }
  EXPECT_EQ(listed, (std::vector<int>{2, 4, 5}));
  EXPECT_EQ(small.tiles[4].gid(), 11u);
}
