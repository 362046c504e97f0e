// buildPhysical: the world settings from "Physics:" map properties, object and
// tile bodies, the body procedure's filter, flags and property copy.
#include "tilemap/BodyRules.h"
#include "tilemap/PhysicsBuild.h"
#include "PhysicsLoader.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::Value;
using namespace tilemap;

namespace {

// No properties gives no element at all, so the case without settings differs from one with an
// empty properties element.
std::string mapProperties(const std::string& props) {
  return props.empty() ? std::string() : "<properties>" + props + "</properties>";
}

// Name and value go into the XML as they are, so a caller must escape quotes and other markup
// itself.
std::string prop(const std::string& name, const std::string& value) {
  return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
}

std::string objectLayer(const std::string& objects) {
  return "<objectgroup name=\"Physics\">" + objects + "</objectgroup>";
}

// An object that was given no body has a null carrier. Returning an empty Body for it lets a
// caller test the result as a bool without looking at the carrier first.
platform::Body bodyOf(tmtest::PhysicsLoader& loader, const std::shared_ptr<platform::DisplayObject>& carrier) {
  return carrier ? loader.world.bodyOf(*carrier) : platform::Body{};
}

}  // namespace

TEST(WorldSettings, PhysicsPropertiesSetTheWorld) {
  struct Case {
    const char* name;
    std::string props;
    // Gravity is judged one axis at a time: an axis without a usable number keeps what the world
    // held before, here 1 for x and 2 for y.
    platform::Point gravity;
    double scale;
    platform::DrawMode drawMode;
    int positionIterations, velocityIterations;
  } cases[] = {
      // Before each build the world holds gravity (1, 2), scale 60 and 20 iterations.
      {"none: defaults, gravity left", "", {1, 2}, 30, platform::DrawMode::Normal, 8, 3},
      {"GravityY 0 is used", prop("Physics:GravityY", "0"), {1, 0}, 30, platform::DrawMode::Normal, 8, 3},
      {"GravityY false leaves it", prop("Physics:GravityY", "false"), {1, 2}, 30, platform::DrawMode::Normal, 8, 3},
      {"GravityX text leaves it", prop("Physics:GravityX", "sideways") + prop("Physics:GravityY", "-3.5"), {1, -3.5}, 30,
       platform::DrawMode::Normal, 8, 3},
      {"every setting",
       prop("Physics:GravityX", "0.5") + prop("Physics:Scale", "60") + prop("Physics:DrawMode", "hybrid") +
           prop("Physics:PositionIterations", "12") + prop("Physics:VelocityIterations", "6"),
       {0.5, 2}, 60, platform::DrawMode::Hybrid, 12, 6},
      {"false and unknown fall back",
       prop("Physics:Scale", "false") + prop("Physics:DrawMode", "wireframe") + prop("Physics:PositionIterations", "many"),
       {1, 2}, 30, platform::DrawMode::Normal, 8, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tmtest::PhysicsLoader loader;
    // The starting values differ from the build's defaults, so it shows which settings are reset
    // and which are kept. With no properties, scale goes from 60 to 30, the draw mode from Debug
    // to Normal and the iterations from 20 to 8 and 3, while gravity stays (1, 2).
    loader.world.setGravity({1, 2});
    loader.world.setScale(60);
    loader.world.setDrawMode(platform::DrawMode::Debug);
    loader.world.setPositionIterations(20);
    loader.world.setVelocityIterations(20);
    auto map = loader.built(tmtest::worldXml(mapProperties(c.props)));
    ASSERT_TRUE(map);
    EXPECT_TRUE(loader.world.isRunning());
    EXPECT_TRUE(map->physicalCreated);
    // The number 0 is a real setting and the boolean false is not: GravityY "0" turns the 2 into
    // 0, but "false" leaves it at 2. In the mixed case "sideways" leaves x at 1 while -3.5 is
    // still taken for y.
    EXPECT_DOUBLE_EQ(loader.world.gravity().x, c.gravity.x);
    EXPECT_DOUBLE_EQ(loader.world.gravity().y, c.gravity.y);
    // Scale, draw mode and iterations do not keep the world's earlier value when the property is
    // absent or unusable; they go to their defaults. Scale "false" therefore gives 30 and not the
    // 60 set above.
    EXPECT_EQ(loader.world.scale(), c.scale);
    EXPECT_EQ(loader.world.drawMode(), c.drawMode);
    EXPECT_EQ(loader.world.positionIterations(), c.positionIterations);
    EXPECT_EQ(loader.world.velocityIterations(), c.velocityIterations);
  }
}

TEST(WorldSettings, WithoutPhysicsTheLoaderMakesNoBody) {
  tmtest::PhysicsLoader loader;
  // This loader is set up with the system alone and no physics. The world of the other loader
  // still exists, so its body count can show that nothing was made there.
  tilemap::Zarn plain{tilemap::ZarnSetup{.system = &loader.system}};
  std::string error;
  // The object has type Body, which is enough for a body when physics is present, so the missing
  // setup is what prevents one here.
  auto map = plain.loadMapFromText(tmtest::worldXml(objectLayer(R"(<object type="Body" x="0" y="0" width="10" height="10"/>)")),
                                   "levelobjects/test.tmx", loader.system.resourceRoot(), nullptr, &error);
  ASSERT_TRUE(map) << error;
  plain.createVisual(*map);
  plain.buildPhysical(*map);
  // The map is marked as built even though no body came of it, so physicalCreated says that the
  // build ran and not that bodies exist.
  EXPECT_TRUE(map->physicalCreated);
  EXPECT_EQ(map->objectLayers[0]->objects[0]->body, nullptr);
  EXPECT_EQ(loader.world.bodyCount(), 0);
}

TEST(ObjectBodies, CarrierAndPlacement) {
  struct Case {
    const char* name;
    std::string object;
    // For an object, carrying HasBody is what counts and its value does not matter: empty text and
    // "false" both give a body. Type Body does the same without the property.
    bool hasBody;
    // The expected centre, or the origin for outlines. The rectangle's corner (64, 32) moves by
    // half of 128 by 64 to (128, 64), and the circle at (50, 50) by its radius 10 to (60, 60). A
    // tile object is placed by its bottom-left corner, so (100, 200) becomes (100 + 16, 200 - 16).
    // A polygon or a shape list stays at x, y because its points are already relative to it.
    platform::Point at;
    // The kind follows from what the object holds: a gid gives an image, a radius a circle, a
    // polygon a line, and a plain box or a shape list a rectangle. It is not compared in the cases
    // without a body.
    platform::ObjectKind carrier;
  } cases[] = {
      {"rectangle with HasBody is centred on its box",
       R"(<object name="r" x="64" y="32" width="128" height="64"><properties><property name="HasBody" value=""/></properties></object>)",
       true, {128, 64}, platform::ObjectKind::Rect},
      {"type Body without HasBody", R"(<object type="Body" x="0" y="0" width="20" height="10"/>)", true, {10, 5},
       platform::ObjectKind::Rect},
      {"HasBody decoding to false still counts",
       R"(<object x="0" y="0" width="20" height="10"><properties><property name="HasBody" value="false"/></properties></object>)",
       true, {10, 5}, platform::ObjectKind::Rect},
      {"neither type Body nor HasBody", R"(<object type="Block" x="0" y="0" width="20" height="10"/>)", false, {},
       platform::ObjectKind::Rect},
      {"radius: a circle moved by its own half size",
       R"(<object type="Body" x="50" y="50"><properties><property name="radius" value="10"/></properties></object>)", true,
       {60, 60}, platform::ObjectKind::Circle},
      {"polygon: its outline laid out from x, y", R"(<object type="Body" x="40" y="30"><polygon points="0,0 50,0 25,40"/></object>)",
       true, {40, 30}, platform::ObjectKind::Line},
      {"shape list: a box at x, y, not moved",
       R"(<object type="Body" x="40" y="30" width="20" height="20"><properties><property name="shape" value="[-10,-10,10,-10,10,10,-10,10]"/></properties></object>)",
       true, {40, 30}, platform::ObjectKind::Rect},
      {"shape text: no body",
       R"(<object type="Body" x="40" y="30"><properties><property name="shape" value="0,0,10,0,10,10"/></properties></object>)",
       false, {}, platform::ObjectKind::Rect},
      {"tile object: its image, bottom-left at x, y", R"(<object type="Body" gid="2" x="100" y="200" width="32" height="32"/>)",
       true, {116, 184}, platform::ObjectKind::Image},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tmtest::PhysicsLoader loader;
    auto map = loader.built(tmtest::worldXml(objectLayer(c.object)));
    ASSERT_TRUE(map);
    Object& o = *map->objectLayers[0]->objects[0];
    platform::Body body = bodyOf(loader, o.body);
    ASSERT_EQ(bool(body), c.hasBody);
    if (!c.hasBody) {
      // When no body is made, no carrier is left on the object either, so a null carrier is enough
      // to tell.
      EXPECT_EQ(o.body, nullptr);
      continue;
    }
    EXPECT_EQ(o.body->kind(), c.carrier);
    // The body's position is compared with a small tolerance, the carrier's own coordinates below
    // exactly.
    EXPECT_NEAR(body.position().x, c.at.x, 1e-4);
    EXPECT_NEAR(body.position().y, c.at.y, 1e-4);
    EXPECT_EQ(o.body->x(), c.at.x);
    EXPECT_EQ(o.body->y(), c.at.y);
    EXPECT_EQ(body.type(), platform::BodyType::Dynamic);
    // None of these objects writes a rotation, yet after the build the field reads as the number 0
    // and not as null.
    EXPECT_EQ(o.field("rotation"), Value(0));
    // Only carriers that show a tile or an image stay visible.
    EXPECT_EQ(o.body->isVisible(), c.carrier == platform::ObjectKind::Image);
    // The owner lookup runs the other way, from a display object to the record it was built from.
    // For an object's carrier the tile side is null.
    BodyOwner owner = map->bodyOwner(*o.body);
    EXPECT_EQ(owner.object, &o);
    EXPECT_EQ(owner.tile, nullptr);
  }
}

TEST(ObjectBodies, PropertyCopyAndBodyFields) {
  tmtest::PhysicsLoader loader;
  auto map = loader.built(tmtest::worldXml(objectLayer(
      R"(<object name="crate" type="Body" x="10" y="20" width="30" height="40" rotation="15"><properties>
        <property name="alpha" value="0.5"/><property name="hitSound" value="thud"/>
        <property name="density" value="2"/><property name="bodyType" value="static"/></properties></object>)")));
  Object& o = *map->objectLayers[0]->objects[0];
  ASSERT_TRUE(o.body);
  // The cast is unchecked. It holds because this object has no gid, radius, points or shape, so
  // its carrier is a rectangle.
  auto& rect = static_cast<platform::RectShape&>(*o.body);
  EXPECT_EQ(rect.width, 30);
  EXPECT_EQ(rect.height, 40);
  // A property that the display object has itself, such as alpha, is set on it. One that it does
  // not know, such as hitSound, goes into bodyFields, and so does the object's type.
  EXPECT_EQ(rect.alpha(), 0.5);
  EXPECT_EQ(rect.rotation(), 15);
  EXPECT_EQ(rect.name, "crate");
  EXPECT_EQ(o.bodyFields().value("hitSound", Value()), Value("thud"));
  EXPECT_EQ(o.bodyFields().value("type", Value()), Value("Body"));
  // Body parameters are not copied as fields.
  EXPECT_EQ(platform::find(o.bodyFields(), "density"), nullptr);
  EXPECT_EQ(platform::find(o.bodyFields(), "bodyType"), nullptr);
  platform::Body body = loader.world.bodyOf(rect);
  EXPECT_EQ(body.type(), platform::BodyType::Static);
  // The object's 15 degrees reach the body as well as the carrier, and both report them in
  // degrees.
  EXPECT_NEAR(body.rotation(), 15, 1e-4);
  // The owner also leads to the copied fields, so code that holds just the display object can read
  // hitSound.
  ASSERT_NE(map->bodyOwner(rect).fields, nullptr);
  EXPECT_EQ(map->bodyOwner(rect).fields->value("hitSound", Value()), Value("thud"));
}

TEST(ObjectBodies, NamedPointsOutline) {
  tmtest::PhysicsLoader loader;
  auto map = loader.built(tmtest::worldXml(objectLayer(R"(
      <object name="A" x="10" y="10"/><object name="B" x="110" y="10"/><object name="C" x="110" y="60"/>
      <object name="wedge" type="Body" x="200" y="100"><properties><property name="points" value="A,B,nobody,C"/></properties></object>
      <object name="stub" type="Body" x="0" y="0"><properties><property name="points" value="[&quot;A&quot;,&quot;nobody&quot;]"/></properties></object>)")));
  // The objects keep their file order: A, B and C are 0 to 2, wedge is 3 and stub is 4.
  ObjectLayer& layer = *map->objectLayers[0];
  Object& wedge = *layer.objects[3];
  ASSERT_TRUE(wedge.body);
  // The outline is taken relative to the first named object. A at (10, 10) becomes (0, 0), B at
  // (110, 10) becomes (100, 0) and C at (110, 60) becomes (100, 50). The name "nobody" matches
  // nothing and is skipped without spoiling the rest.
  EXPECT_EQ(wedge.field("shape"), Value::parse("[0,0,100,0,100,50]"));
  // The found objects are kept in the order of the names, as pointers to the layer's own objects
  // and not as copies.
  ASSERT_EQ(wedge.shapeObjects.size(), 3u);
  EXPECT_EQ(wedge.shapeObjects[2], layer.objects[2].get());
  auto& line = static_cast<platform::LineShape&>(*wedge.body);
  // The kind is asserted before any line member is read, since the cast above does not check it.
  ASSERT_EQ(line.kind(), platform::ObjectKind::Line);
  EXPECT_EQ(line.points.size(), 4u);  // closed back to the first
  EXPECT_EQ(line.width, 3);
  EXPECT_EQ(line.x(), 200);  // laid out from the object's own position
  EXPECT_EQ(line.y(), 100);
  EXPECT_TRUE(loader.world.bodyOf(line));
  // Fewer than two named objects found: no body.
  EXPECT_EQ(layer.objects[4]->body, nullptr);
}

TEST(ObjectBodies, FilterFromOnlyMaskBits) {
  tmtest::PhysicsLoader loader;
  auto map = loader.built(tmtest::worldXml(objectLayer(
      R"(<object type="Body" x="0" y="0" width="10" height="10"><properties><property name="maskBits" value="6"/></properties></object>
         <object type="Body" x="0" y="0" width="10" height="10"/>)")));
  Object& masked = *map->objectLayers[0]->objects[0];
  // The filter record holds just the member that was written. The missing ones are filled in
  // later, when the body definition is made, from the platform's default filter.
  EXPECT_EQ(masked.field("filter"), Value::parse(R"({"maskBits":6})"));
  platform::Filter f = bodyDefOf(masked).filter;
  EXPECT_EQ(f.maskBits, 6);
  EXPECT_EQ(f.categoryBits, platform::Filter{}.categoryBits);
  EXPECT_EQ(f.groupIndex, platform::Filter{}.groupIndex);
  // An object without any filter property gets no record at all, which is different from a record
  // full of defaults.
  EXPECT_TRUE(map->objectLayers[0]->objects[1]->field("filter").is_null());
}

TEST(BodyRules, FilterMembers) {
  struct Case {
    const char* record;
    uint16_t category, mask;
    int16_t group;
  } cases[] = {
      {R"({"categoryBits":2,"maskBits":5,"groupIndex":-3})", 2, 5, -3},
      {R"({"maskBits":-1})", 1, 0xFFFF, 0},            // -1: every category
      {R"({"categoryBits":1.5,"maskBits":70000})", 1, 0xFFFF, 0},  // not 16-bit whole numbers: defaults
      {R"({"groupIndex":"two"})", 1, 0xFFFF, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    // Members are read one by one, so a bad member falls back alone and does not discard the
    // others. The defaults are category 1, mask 0xFFFF and group 0. A mask of 70000 is past 65535,
    // the highest 16-bit value, and is not cut down to fit.
    platform::Filter f = filterFrom(Value::parse(c.record));
    EXPECT_EQ(f.categoryBits, c.category);
    EXPECT_EQ(f.maskBits, c.mask);
    EXPECT_EQ(f.groupIndex, c.group);
  }
}

TEST(BodyRules, FlagReadings) {
  struct Case {
    Value in;
    // No value means that the flag was not given, which a caller must keep apart from false so
    // that the platform's default can stand.
    std::optional<bool> out;
  } cases[] = {
      {Value(), std::nullopt}, {Value(true), true},   {Value(false), false}, {Value("TRUE"), true},
      {Value("False"), false}, {Value("yes"), true},  {Value(0), true},      {Value(""), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.dump());
    // False comes just from the boolean false or the word false in upper or lower case. Any other
    // value present counts as true, the number 0 and empty text included, so a flag written with
    // an empty value is switched on.
    EXPECT_EQ(flagValue(c.in), c.out);
  }
}

TEST(ObjectBodies, BodyFlags) {
  tmtest::PhysicsLoader loader;
  auto map = loader.built(tmtest::worldXml(objectLayer(
      R"(<object type="Body" x="0" y="0" width="10" height="10"><properties>
           <property name="isBodyActive" value="false"/><property name="isAwake" value="FALSE"/>
           <property name="isBullet" value="True"/><property name="isFixedRotation" value="true"/>
           <property name="angularVelocity" value="90"/><property name="linearDamping" value="0.5"/>
           <property name="angularDamping" value="2"/><property name="isSensor" value="true"/>
           <property name="bodyType" value="kinematic"/></properties></object>
         <object type="Body" x="100" y="0" width="10" height="10"><properties>
           <property name="isSleepingAllowed" value="false"/><property name="isSensor" value="false"/>
           <property name="bodyType" value="wobbly"/></properties></object>
         <object type="Body" x="200" y="0" width="10" height="10"/>)")));
  auto& objects = map->objectLayers[0]->objects;
  platform::Body flagged = loader.world.bodyOf(*objects[0]->body);
  EXPECT_TRUE(flagged.isActive());  // isBodyActive false still gives an active body
  // "True" with a capital is not the same text as "true", but the flag reading ignores case, so
  // both set the flag.
  EXPECT_TRUE(flagged.isBullet());
  EXPECT_TRUE(flagged.isFixedRotation());
  EXPECT_NEAR(flagged.angularVelocity(), 90, 1e-3);
  EXPECT_NEAR(flagged.linearDamping(), 0.5, 1e-6);
  EXPECT_NEAR(flagged.angularDamping(), 2, 1e-6);
  EXPECT_TRUE(flagged.isSensor());
  EXPECT_EQ(flagged.type(), platform::BodyType::Kinematic);

  platform::Body other = loader.world.bodyOf(*objects[1]->body);
  // The flags work in both directions: a written false turns off sleeping, which the platform
  // would otherwise allow.
  EXPECT_FALSE(other.isSleepingAllowed());
  EXPECT_FALSE(other.isSensor());
  EXPECT_EQ(other.type(), platform::BodyType::Dynamic);  // an unknown type is left alone

  // Absent flags leave the platform's defaults: awake, allowed to sleep, dynamic.
  platform::Body plain = loader.world.bodyOf(*objects[2]->body);
  EXPECT_TRUE(plain.isAwake());
  EXPECT_TRUE(plain.isSleepingAllowed());
  EXPECT_TRUE(plain.isActive());
  EXPECT_FALSE(plain.isBullet());
  EXPECT_FALSE(plain.isSensor());
  EXPECT_EQ(plain.type(), platform::BodyType::Dynamic);
}

TEST(ObjectBodies, IsAwakeFalseSleepsTheBody) {
  tmtest::PhysicsLoader loader;
  auto map = loader.built(tmtest::worldXml(objectLayer(
      R"(<object type="Body" x="0" y="0" width="10" height="10"><properties><property name="isAwake" value="false"/></properties></object>)")));
  platform::Body body = loader.world.bodyOf(*map->objectLayers[0]->objects[0]->body);
  EXPECT_FALSE(body.isAwake());
  // One step is enough to tell. The box is 10 high with its top at 0, so its centre starts at 5
  // and has to be there still.
  loader.world.step();
  EXPECT_NEAR(body.position().y, 5, 1e-4);  // asleep: gravity does not move it
}

TEST(TileBodies, HasBodyReadings) {
  // Tile ids 0..3 carry HasBody written true, True, empty and false.
  std::string tiles = R"(<tile id="0"><properties><property name="HasBody" value="true"/></properties></tile>
      <tile id="1"><properties><property name="HasBody" value="True"/></properties></tile>
      <tile id="2"><properties><property name="HasBody" value=""/></properties></tile>
      <tile id="3"><properties><property name="HasBody" value="false"/></properties></tile>
      <tile id="4"><properties><property name="HasBody" value="TRUE"/><property name="noPanIfMoving" value="true"/>
        <property name="bodyType" value="dynamic"/></properties></tile>)";
  tmtest::PhysicsLoader loader;
  // Gids 1 to 5 in the layer are tile ids 0 to 4, so entry i + 1 shows tile id i.
  auto map = loader.built(tmtest::worldXml(R"(<layer name="L" width="5" height="1"><data encoding="csv">1,2,3,4,5</data></layer>)",
                                           5, 1, tiles));
  TileLayer& layer = *map->tileLayers[0];
  // Tiles read HasBody more strictly than objects do. Written exactly "true" or "false" it decodes
  // to a boolean and gives no body, while "True", "TRUE" and empty text stay text and give one.
  const bool expected[] = {false, true, true, false, true};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    Tile* t = layer.tileAtEntry(i + 1);
    ASSERT_TRUE(t->getVisual());
    platform::Body body = loader.world.bodyOf(*t->getVisual());
    EXPECT_EQ(bool(body), expected[i]);
    if (body) {
      EXPECT_EQ(map->bodyOwner(*t->getVisual()).tile, t);
      // The first three tiles have no bodyType, so the result is the platform's default type; the
      // last one asks for dynamic by name.
      EXPECT_EQ(body.type(), platform::BodyType::Dynamic);
      EXPECT_FALSE(body.isSensor());
    }
  }
  // The copy comes last: the tile's properties are fields of its sprite.
  Tile* panner = layer.tileAtEntry(5);
  EXPECT_EQ(panner->spriteFields().value("noPanIfMoving", Value()), Value(true));
  // The sprite gets the property's own value, the text "TRUE", while the tile's field below holds
  // the reading of it, the boolean true. Code that compares either one has to know which it has.
  EXPECT_EQ(panner->spriteFields().value("HasBody", Value()), Value("TRUE"));
  EXPECT_EQ(panner->field("HasBody"), Value(true));
  // Body parameters such as bodyType are left out of the copy, as they are for objects.
  EXPECT_EQ(platform::find(panner->spriteFields(), "bodyType"), nullptr);
  EXPECT_EQ(map->getTilesWithProperty("noPanIfMoving").size(), 1u);
}

TEST(TileBodies, SensorPropertyReachesTheBody) {
  // Each tile has HasBody with empty text, which gives it a body, so the three differ only in how
  // isSensor is written.
  std::string tiles = R"(<tile id="0"><properties><property name="HasBody" value=""/><property name="isSensor" value="true"/></properties></tile>
      <tile id="1"><properties><property name="HasBody" value=""/><property name="isSensor" value="TRUE"/></properties></tile>
      <tile id="2"><properties><property name="HasBody" value=""/><property name="isSensor" value="False"/></properties></tile>)";
  tmtest::PhysicsLoader loader;
  auto map = loader.built(tmtest::worldXml(R"(<layer name="L" width="3" height="1"><data encoding="csv">1,2,3</data></layer>)",
                                           3, 1, tiles));
  TileLayer& layer = *map->tileLayers[0];
  const bool sensor[] = {true, true, false};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    platform::Body body = loader.world.bodyOf(*layer.tileAtEntry(i + 1)->getVisual());
    ASSERT_TRUE(body);
    // The first tile's body is a sensor although the field checked below is null, so that field
    // alone cannot be where the body's flag comes from. "TRUE" switches it on too, and "False"
    // leaves a solid body.
    EXPECT_EQ(body.isSensor(), sensor[i]);
  }
  // Read strictly on the tile: the decoded boolean becomes absent.
  EXPECT_TRUE(layer.tileAtEntry(1)->field("isSensor").is_null());
  EXPECT_EQ(layer.tileAtEntry(2)->field("isSensor"), Value(true));
}

TEST(TileBodies, BoxFallsOntoStaticTilesAndRests) {
  // An IsStatic floor on the bottom row (its top at y = 96) and a 32 px box
  // dropped from the top-left area of the map.
  tmtest::PhysicsLoader loader;
  // IsStatic is written "0" and still makes the tiles static, so its presence is what counts. The
  // floor is the fourth row, and 3 * 32 = 96 puts its top there. A bounce of 0 keeps the box from
  // springing back, so it can settle within the steps below.
  auto map = loader.built(tmtest::worldXml(
      R"(<layer name="Ground" width="8" height="4"><properties><property name="IsStatic" value="0"/></properties>
         <data encoding="csv">0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 1,1,1,1,1,1,1,1</data></layer>)" +
      objectLayer(R"(<object name="box" type="Body" x="100" y="0" width="32" height="32"><properties>
           <property name="bounce" value="0"/></properties></object>)")));
  ASSERT_TRUE(map);
  TileLayer& ground = *map->tileLayers[0];
  // The indexes count from one, as tileAtEntry expects; for this floor they are 25 to 32.
  for (int n : ground.nonBlankTileIndexes()) {
    platform::Body b = loader.world.bodyOf(*ground.tileAtEntry(n)->getVisual());
    ASSERT_TRUE(b);
    EXPECT_EQ(b.type(), platform::BodyType::Static);
  }
  // Eight floor tiles with a body each, plus the box. The 24 blank cells add nothing, and
  // neighbouring tiles are not merged into one body.
  EXPECT_EQ(loader.world.bodyCount(), 9);
  auto& carrier = *map->objectLayers[0]->objects[0]->body;
  platform::Body box = loader.world.bodyOf(carrier);
  // The box's centre has to fall from 16 to 80. The fixed number of steps leaves time for it to
  // land and come to rest, which the velocity check below relies on.
  for (int i = 0; i < 150; ++i) loader.world.step();
  EXPECT_NEAR(carrier.y(), 96 - 16, 1.0);  // resting on the floor's top
  // The box starts with its left side at 100, so its centre is at 116 and should not drift
  // sideways while it falls.
  EXPECT_NEAR(carrier.x(), 116, 0.5);
  EXPECT_NEAR(carrier.rotation(), 0, 0.5);
  EXPECT_NEAR(box.linearVelocity().y, 0, 0.5);

  // The bodies go with their carriers.
  map->destroy();
  // Destroying the map takes all nine bodies out of the world. The Body handle kept in this test
  // then reads as false, so a held handle can be tested after its carrier is gone, whereas the
  // carrier reference must not be used any more.
  EXPECT_EQ(loader.world.bodyCount(), 0);
  EXPECT_FALSE(box);
}

TEST(TileBodies, XmlLayerAndDestroyedTile) {
  tmtest::PhysicsLoader loader;
  // The two layers carry the same IsStatic property and the same gids and differ in how the cells
  // are written: as tile elements in X and as comma text in C.
  auto map = loader.built(tmtest::worldXml(
      R"(<layer name="X" width="2" height="1"><properties><property name="IsStatic" value=""/></properties>
           <data><tile gid="1"/><tile gid="1"/></data></layer>
         <layer name="C" width="2" height="1"><properties><property name="IsStatic" value=""/></properties>
           <data encoding="csv">1,1</data></layer>)",
      2, 1, R"(<tile id="1"><properties><property name="HasBody" value=""/></properties></tile>)"));
  EXPECT_FALSE(loader.world.bodyOf(*map->tileLayers[0]->tileAtEntry(1)->getVisual()));  // XML cells get no body
  Tile* t = map->tileLayers[1]->tileAtEntry(1);
  platform::Body body = loader.world.bodyOf(*t->getVisual());
  ASSERT_TRUE(body);
  // Destroying a single tile is enough to end its body. Afterwards only the handle is read, not
  // the tile pointer.
  t->destroy();
  EXPECT_FALSE(body);
  // A tile made and built later gets its body too.
  Tile* added = map->createAndBuildTile(2, Value("C"));
  // Gid 2 is tile id 1, whose HasBody is empty text, and layer C is IsStatic too. The one call
  // makes both the sprite and the body, with no second build of the map. Both pointers are
  // asserted first because the next line follows them.
  ASSERT_TRUE(added && added->getVisual());
  EXPECT_TRUE(loader.world.bodyOf(*added->getVisual()));
}
