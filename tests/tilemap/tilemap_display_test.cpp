// createVisual: tile sprites, object displays, listeners and the display rules.
#include "tilemap/DisplayRules.h"
#include "TestLoader.h"

#include <gtest/gtest.h>

using platform::Value;
using namespace tilemap;

namespace {

// Answers nullptr for a null tile, for a tile without a display and for a display of another kind,
// so a test can assert on one result. The kind check has to come before the static_cast, which
// does no checking of its own.
platform::ImageObject* imageOf(const Tile* t) {
  auto* d = t ? t->getVisual() : nullptr;
  return d && d->kind() == platform::ObjectKind::Image ? static_cast<platform::ImageObject*>(d) : nullptr;
}

}  // namespace

// The top three bits of a gid in the data flip the tile: 0x80000000 horizontally, 0x40000000
// vertically, 0x20000000 along the diagonal. After createVisual, gid() answers without them, and
// they show instead as a mirrored x scale and a turn. Entry 10 is 0xE0000005, all three flips,
// which comes out as gid 5, mirrored and turned by 90; entry 9 is 0xC0000005, where two flips
// cancel the mirroring and leave a turn of 180.
TEST(TileDisplay, FlipBitsFramesAndPlacement) {
  tmtest::TestLoader loader;
  auto map = loader.fixture("encodings/csv.tmx");
  auto world = loader.zarn.createVisual(*map);
  TileLayer& layer = *map->tileLayers[0];
  struct Case {
    int entry;
    double gid;
    bool mirrored;
    double rotation;
  } cases[] = {
      {6, 5, false, 0},    {7, 5, true, 0},     {9, 5, false, 180},  {10, 5, true, 90},
      {11, 3, true, 180},  {12, 1, true, 270},  {13, 2, false, 270}, {14, 4, false, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    Tile* t = layer.tileAtEntry(c.entry);
    EXPECT_EQ(t->gid(), c.gid);
    EXPECT_EQ(t->isFlipped(), c.mirrored);
    auto* img = imageOf(t);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->xScale(), c.mirrored ? -1 : 1);
    EXPECT_EQ(img->rotation(), c.rotation);
  }
  // Tile 5 of a 256 x 128 sheet of 32 x 32 frames: the fifth of the first row.
  ASSERT_TRUE(imageOf(layer.tileAtEntry(6))->source);
  // Frames are cut row by row from the left, so gid 5 of a set starting at 1 has its left edge at
  // (5 - 1) * 32 = 128.
  EXPECT_EQ(imageOf(layer.tileAtEntry(6))->source->xMin, 128);
  // Second tile set: gid 34 is its frame 2; a gid past every set has no display.
  EXPECT_EQ(layer.tileAtEntry(18)->tileSet(), map->tileSets[1].get());
  EXPECT_EQ(imageOf(layer.tileAtEntry(18))->source->xMin, 32);
  // Entry 25 is 4294967295. Even without its three flip bits it leaves 536870911, far past the
  // last tile of both sets.
  EXPECT_EQ(layer.tileAtEntry(25)->getVisual(), nullptr);
  EXPECT_EQ(layer.tileAtEntry(26)->getVisual(), nullptr);  // 99: beyond both sets
  // Placement: cell (column 2, row 1) has its centre at 48, 16.
  Tile* second = layer.tileAtEntry(2);
  // Entries, columns and rows count from 1. The centre is (column - 1) * 32 + 16 across and (row -
  // 1) * 32 + 16 down, which gives 48 and 16 here.
  EXPECT_EQ(second->column(), 2);
  EXPECT_EQ(second->row(), 1);
  EXPECT_EQ(second->getVisual()->x(), 48);
  EXPECT_EQ(second->getVisual()->y(), 16);
  // The returned world is the one the map keeps in its own field, not a second display tree.
  EXPECT_EQ(world.get(), map->world.get());
  EXPECT_TRUE(map->visualCreated);
  // The pixel size follows from the grid: 8 columns of 32 make 256, 4 rows of 32 make 128.
  EXPECT_EQ(map->pixelwidth, 256);
  ASSERT_TRUE(map->bounds);
  EXPECT_EQ(map->bounds->width, 256);
  EXPECT_EQ(map->bounds->height, 128);
}

// A sheet 256 wide holds 8 frames a row, so the 64 frames of the first set take gids 1 to 64 and
// the second set starts at 65. Gid 70 is then 70 - 65 = 5 frames past the start of its set, at 5 *
// 32 = 160. Measuring it from the first set would pick a wrong frame.
TEST(TileDisplay, SecondRowFrameAndSecondTileSet) {
  tmtest::TestLoader loader;
  auto map = loader.fromText(R"(<map orientation="orthogonal" width="2" height="1" tilewidth="32" tileheight="32">
    <tileset firstgid="1" name="a" tilewidth="32" tileheight="32"><image source="a.png" width="256" height="256"/></tileset>
    <tileset firstgid="65" name="b" tilewidth="32" tileheight="32"><image source="b.png" width="256" height="128"/></tileset>
    <layer name="L" width="2" height="1"><data encoding="csv">10,70</data></layer></map>)");
  loader.zarn.createVisual(*map);
  auto* first = imageOf(map->tileLayers[0]->tileAtEntry(1));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->source->xMin, 32);  // firstgid + 9: second tile of the second row
  EXPECT_EQ(first->source->yMin, 32);
  auto* second = imageOf(map->tileLayers[0]->tileAtEntry(2));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->source->xMin, 160);  // frame 6 of the second set
  // The picture's name is taken relative to the folder of the map file, levelobjects/, and not to
  // the fixture root.
  EXPECT_EQ(second->path, (tmtest::kFixtures / "levelobjects/b.png").string());
}

TEST(TileDisplay, LevelFixtureTilesBodiesAndLayers) {
  tmtest::TestLoader loader;
  auto map = loader.fixture("levelobjects/W1L1.tmx");
  TileLayer* bg = map->getTileLayer("Background");
  TileLayer* ground = map->getTileLayer("Ground");
  // Tiles can be searched by property only once createVisual has run, so code that looks tiles up
  // this way has to come after it.
  EXPECT_TRUE(bg->getTilesWithProperty("onPreviewOnly").empty());  // before createVisual
  loader.zarn.createVisual(*map);
  // HasBody: "True" gives true; the boolean true gives nothing.
  EXPECT_EQ(bg->tileAtEntry(5)->field("HasBody"), Value(true));
  EXPECT_EQ(bg->tileAtEntry(6)->field("HasBody"), Value());
  // The raw property stays readable through getPropertyValue even where its value sets no field.
  // The two lookups can differ for the same name on the same tile.
  EXPECT_EQ(bg->tileAtEntry(6)->getPropertyValue("HasBody"), Value(true));
  auto preview = bg->getTilesWithProperty("onPreviewOnly");
  ASSERT_EQ(preview.size(), 1u);
  EXPECT_EQ(preview[0]->index(), 6);
  // The map's search covers more than this layer: Background lists one such tile, the whole map
  // two.
  EXPECT_EQ(map->getTilesWithProperty("onPreviewOnly").size(), 2u);
  // A 32 x 64 tile stands on its cell's bottom edge and covers the cell above.
  auto* tall = bg->tileAtEntry(13)->getVisual();
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->x(), 16);
  // The bottom edge of row 3 is at 3 * 32 = 96, and half of the tile's height of 64 lies below its
  // centre, so the centre is at 64.
  EXPECT_EQ(tall->y(), 3 * 32 - 32);
  // IsStatic written 0 makes the non-blank tiles static.
  EXPECT_EQ(ground->tileAtEntry(1)->field("HasBody"), Value("true"));
  EXPECT_EQ(ground->tileAtEntry(1)->field("bodyType"), Value("static"));
  EXPECT_EQ(ground->tileAtEntry(3)->field("bodyType"), Value());
  // A layer marked invisible is drawn all the same; opacity becomes alpha.
  EXPECT_TRUE(ground->group->isVisible());
  // The value read from the file is kept in the field, though the group's own visibility ignores
  // it for tile layers.
  EXPECT_EQ(ground->field("visible"), Value(false));
  EXPECT_EQ(bg->group->alpha(), 0.5);
  // Tile layers lie below object layers, in file order.
  ASSERT_EQ(map->world->numChildren(), 4);
  EXPECT_EQ(map->world->child(0), bg->group.get());
  EXPECT_EQ(map->world->child(1), ground->group.get());
  EXPECT_EQ(map->world->child(2), map->getObjectLayer("Physics")->group.get());
  // Destroy: the tile keeps its gid, is no longer found and shows nothing.
  Tile* t = bg->tileAtEntry(6);
  t->destroy();
  EXPECT_EQ(t->gid(), 6);
  EXPECT_EQ(t->getVisual(), nullptr);
  EXPECT_TRUE(bg->getTilesWithProperty("onPreviewOnly").empty());
  // A second destroy of the same tile must do nothing harmful; the same is asked of the map at the
  // end.
  t->destroy();
  map->destroy();
  EXPECT_EQ(map->getVisual(), nullptr);
  EXPECT_TRUE(bg->tiles.empty());
  map->destroy();
}

// Tile ids count from 0 within the set and gids from 1, so value i belongs to gid i + 1 and sits
// at entry i + 1.
TEST(TileDisplay, HasBodyReadings) {
  tmtest::TestLoader loader;
  const char* values[] = {"True", "TRUE", "", "true", "false", "yes", "False"};
  std::string tiles;
  for (int i = 0; i < 7; ++i)
    tiles += "<tile id=\"" + std::to_string(i) + "\"><properties><property name=\"HasBody\" value=\"" + values[i] +
             "\"/></properties></tile>";
  auto map = loader.fromText(R"(<map orientation="orthogonal" width="7" height="1" tilewidth="32" tileheight="32">
    <tileset firstgid="1" name="a" tilewidth="32" tileheight="32"><image source="a.png" width="256" height="32"/>)" +
                             tiles + R"(</tileset><layer name="L" width="7" height="1"><data encoding="csv">1,2,3,4,5,6,7</data></layer></map>)");
  int builds = 0;
  // The hook stands in for a physics world and just counts calls. It has to be set before
  // buildPhysical, which calls it.
  map->physics.buildTile = [&](Tile&) { ++builds; };
  loader.zarn.createVisual(*map);
  // "true" and "false" decode to JSON booleans, which give no HasBody.
  Value expected[] = {Value(true), Value(true), Value(true), Value(), Value(), Value(), Value(false)};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(map->tileLayers[0]->tileAtEntry(i + 1)->field("HasBody"), expected[i]) << values[i];
  loader.zarn.buildPhysical(*map);
  // The three are "True", "TRUE" and the empty value. "False" does set the field, but to false,
  // and so builds no body.
  EXPECT_EQ(builds, 3);
  EXPECT_TRUE(map->physicalCreated);
}

// A layer written as tile elements keeps no list of its non-blank cells. The property search and
// the body building both come up empty for it, even though its tiles have the property and are
// drawn.
TEST(TileDisplay, XmlLayerIsDrawnButListsNoTiles) {
  tmtest::TestLoader loader;
  auto map = loader.fromText(R"(<map orientation="orthogonal" width="2" height="1" tilewidth="32" tileheight="32">
    <tileset firstgid="1" name="a" tilewidth="32" tileheight="32"><image source="a.png" width="64" height="32"/>
    <tile id="0"><properties><property name="HasBody" value="True"/></properties></tile></tileset>
    <layer name="L" width="2" height="1"><data><tile gid="1"/><tile gid="1"/></data></layer></map>)");
  int builds = 0;
  map->physics.buildTile = [&](Tile&) { ++builds; };
  loader.zarn.createVisual(*map);
  loader.zarn.buildPhysical(*map);
  EXPECT_NE(map->tileLayers[0]->tileAtEntry(1)->getVisual(), nullptr);
  EXPECT_TRUE(map->getTilesWithProperty("HasBody").empty());
  EXPECT_EQ(builds, 0);
}

TEST(ObjectDisplay, DebugShapesSpritesAndLayers) {
  tmtest::TestLoader loader;
  auto map = loader.fixture("levelobjects/W1L1.tmx");
  std::vector<std::string> seen;
  // Listeners fire during createVisual, so they have to be added before it.
  map->addObjectListener("ForceZone", [&](Object& o) {
    EXPECT_NE(o.debugImage, nullptr);  // its display exists already
    seen.push_back(platform::toDisplayText(o.field("x")));
  });
  loader.zarn.createVisual(*map);
  EXPECT_EQ(seen, (std::vector<std::string>{"64", "1"}));
  auto* physics = map->getObjectLayer("Physics");
  // "True" shows the debug shapes.
  Object* zone = physics->getObject("zone");
  ASSERT_TRUE(zone->debugImage);
  EXPECT_TRUE(zone->debugImage->isVisible());
  EXPECT_EQ(zone->debugImage->kind(), platform::ObjectKind::Rect);
  // Debug shapes are placed by their centre: the zone's corner at 64, 32 plus half of its size, 64
  // and 32.
  EXPECT_EQ(zone->debugImage->x(), 64 + 64);
  EXPECT_EQ(zone->debugImage->y(), 32 + 32);
  EXPECT_EQ(physics->getObject(12)->debugImage->kind(), platform::ObjectKind::Line);
  EXPECT_EQ(physics->getObject("Player1")->debugImage->kind(), platform::ObjectKind::Circle);
  // A tile object: its image's bottom-left corner at (x, y); no debug shape.
  Object* crate = physics->getObject("crate");
  ASSERT_TRUE(crate->sprite);
  // The picture is 32 x 32, so its centre lies 16 right of and 16 above the corner at 96, 96,
  // giving 112, 80.
  EXPECT_EQ(crate->sprite->x(), 96 + 16);
  EXPECT_EQ(crate->sprite->y(), 96 - 16);
  EXPECT_EQ(crate->debugImage, nullptr);
  EXPECT_EQ(crate->spriteFields().value("gid", Value()), Value(33));
  // Layer colour and visibility.
  EXPECT_EQ(physics->field("color"), (Value{{"r", 255}, {"g", 0}, {"b", 0}}));
  EXPECT_TRUE(physics->group->isVisible());
  // An object layer marked invisible is really hidden, unlike a tile layer, which is drawn
  // regardless.
  EXPECT_FALSE(map->getObjectLayer("Decor")->group->isVisible());
}

// Lower-case "true" decodes to a boolean, which the debug setting does not accept, while "True"
// and "TRUE" stay text and do switch the shapes on. For the layer, a missing attribute and "1"
// show it; "0" hides it, and so does "true".
TEST(ObjectDisplay, DisplayDebugAndVisibleReadings) {
  struct Case {
    const char* debug;
    const char* visible;
    bool shapeShown;
    bool layerShown;
  } cases[] = {
      {"true", nullptr, false, true}, {"True", "1", true, true}, {"TRUE", "0", true, false}, {"yes", "true", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.debug);
    tmtest::TestLoader loader;
    std::string vis = c.visible ? std::string(" visible=\"") + c.visible + "\"" : "";
    auto map = loader.fromText(tmtest::mapXml(std::string("<properties><property name=\"Objects:DisplayDebug\" value=\"") +
                                               c.debug + "\"/></properties><objectgroup name=\"O\"" + vis +
                                               "><object name=\"a\" x=\"1\" y=\"1\" width=\"2\" height=\"2\"/></objectgroup>"));
    loader.zarn.createVisual(*map);
    // The debug shape is made in every case; the setting only decides whether it can be seen.
    EXPECT_EQ(map->objectLayers[0]->objects[0]->debugImage->isVisible(), c.shapeShown);
    EXPECT_EQ(map->objectLayers[0]->group->isVisible(), c.layerShown);
  }
}

// Contents come before what contains them: tiles, then their layer, objects, then their object
// layer, and the map last. Both cells use gid 1, so the one property on that tile fires twice,
// once for each placed tile.
TEST(ObjectDisplay, PropertyListenersFireTileFirstMapLast) {
  tmtest::TestLoader loader;
  auto map = loader.fromText(R"(<map orientation="orthogonal" width="2" height="1" tilewidth="32" tileheight="32">
    <properties><property name="shared" value="m"/></properties>
    <tileset firstgid="1" name="a" tilewidth="32" tileheight="32"><image source="a.png" width="64" height="32"/>
    <tile id="0"><properties><property name="shared" value="t"/></properties></tile></tileset>
    <layer name="L" width="2" height="1"><properties><property name="shared" value="l"/></properties>
      <data encoding="csv">1,1</data></layer>
    <objectgroup name="O"><properties><property name="shared" value="ol"/></properties>
      <object name="o" x="1" y="1"><properties><property name="shared" value="o"/></properties></object></objectgroup>
  </map>)");
  std::vector<std::string> order;
  map->addPropertyListener("shared", [&](const Property& p, std::string_view kind, Element&) {
    order.push_back(std::string(kind) + "=" + platform::toDisplayText(p.getValue()));
  });
  loader.zarn.createVisual(*map);
  EXPECT_EQ(order, (std::vector<std::string>{"tile=t", "tile=t", "layer=l", "object=o", "objectLayer=ol", "map=m"}));
}

// Components run from 0 to 255 and are divided by 255, so 51 gives 0.2 and 102 gives 0.4. One
// number is a grey, two a grey with alpha, three a colour, four a colour with alpha. A list of
// another length, a non-number or a null is ignored.
TEST(DisplayRules, FillColourTable) {
  struct Case {
    Value fill;
    platform::Color expected;
  } cases[] = {
      {Value::array({51}), {0.2, 0.2, 0.2, 1}},
      {Value::array({51, 102}), {0.2, 0.2, 0.2, 0.4}},
      {Value::array({255, 0, 51}), {1, 0, 0.2, 1}},
      {Value::array({255, 0, 51, 102}), {1, 0, 0.2, 0.4}},
      {Value(102), {0.4, 0.4, 0.4, 1}},
      {Value::array({1, 2, 3, 4, 5}), {1, 1, 1, 1}},
      {Value::array({"red"}), {1, 1, 1, 1}},
      {Value("red"), {1, 1, 1, 1}},
      {Value(), {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    auto rect = platform::RectShape::create(1, 1);
    // Starting from white makes an ignored fill visible: the style still reads 1, 1, 1, 1
    // afterwards.
    rect->style.fill = {1, 1, 1, 1};
    applyFillColor(*rect, c.fill);
    EXPECT_NEAR(rect->style.fill.r, c.expected.r, 1e-9) << c.fill;
    EXPECT_NEAR(rect->style.fill.g, c.expected.g, 1e-9) << c.fill;
    EXPECT_NEAR(rect->style.fill.b, c.expected.b, 1e-9) << c.fill;
    EXPECT_NEAR(rect->style.fill.a, c.expected.a, 1e-9) << c.fill;
  }
}

// strictBool reads only text, in any letter case, and answers nullopt for the rest, real booleans
// included. That is why a property written "true", decoded to a boolean beforehand, gives no
// HasBody. lenientBool converts the same words but hands back other values unchanged.
TEST(DisplayRules, BooleanReadings) {
  EXPECT_EQ(strictBool(Value("TrUe")), true);
  EXPECT_EQ(strictBool(Value("FALSE")), false);
  EXPECT_EQ(strictBool(Value(true)), std::nullopt);
  EXPECT_EQ(strictBool(Value("yes")), std::nullopt);
  EXPECT_EQ(lenientBool(Value("False")), Value(false));
  EXPECT_EQ(lenientBool(Value("maybe")), Value("maybe"));
  EXPECT_EQ(lenientBool(Value(1)), Value(1));
}

TEST(DisplayRules, TileMoveAndDrag) {
  tmtest::TestLoader loader;
  auto map = loader.fixture("encodings/csv.tmx");
  loader.zarn.createVisual(*map);
  Tile* t = map->tileLayers[0]->tileAtEntry(1);
  // The horizontal distance is subtracted and the vertical one added, so a negative first argument
  // moves the tile right.
  t->move(-100.7, 0.2);  // x = floor(16 + 100.7), y = floor(16 + 0.2)
  EXPECT_EQ(t->getVisual()->x(), 116);
  EXPECT_EQ(t->getVisual()->y(), 16);
  // The column follows the new position: 116 / 32 is 3.6, which falls in the fourth column.
  EXPECT_EQ(t->column(), 4);
  // A "moved" event with no "began" takes its offset from itself: no jump.
  platform::TouchEvent moved{.phase = platform::TouchPhase::Moved, .x = 200, .y = 50};
  // The offset kept from this first event is 200 - 116 = 84, so the next one at 210 puts the tile
  // at 126.
  t->drag(moved);
  EXPECT_EQ(t->getVisual()->x(), 116);
  moved.x = 210;
  t->drag(moved);
  EXPECT_EQ(t->getVisual()->x(), 126);
  platform::TouchEvent ended{.phase = platform::TouchPhase::Ended, .x = 500, .y = 500};
  t->drag(ended);
  // The end of a touch moves nothing, however far away it happens.
  EXPECT_EQ(t->getVisual()->x(), 126);
  // setImage replaces the tile in its slot.
  Tile* replaced = t->setImage(3);
  ASSERT_EQ(replaced, map->tileLayers[0]->tileAtEntry(1));
  EXPECT_EQ(replaced->gid(), 3);
  EXPECT_TRUE(replaced->getVisual()->isVisible());
  // createTile appends a tile; a gid of no tile set makes nothing.
  size_t before = map->tileLayers[0]->tiles.size();
  // Column 3 and row 2 put the centre at 2 * 32 + 16 = 80 and 1 * 32 + 16 = 48.
  Tile* added = map->createTileAt(2, "Ground", Tile::GridPosition{.row = 2, .column = 3});
  ASSERT_TRUE(added);
  EXPECT_EQ(map->tileLayers[0]->tiles.size(), before + 1);
  EXPECT_EQ(added->getVisual()->x(), 80);
  EXPECT_EQ(added->getVisual()->y(), 48);
  EXPECT_EQ(map->createTile(0, "Ground"), nullptr);
}
