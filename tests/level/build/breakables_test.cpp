// Stage 2's breakable bodies: what Orbs, Blocks and Polygons become, and the
// level errors of their properties and outlines.

#include <cmath>

#include "level/build/Breakables.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/level/break_fixture.h"

namespace glorp::level::test {
namespace {

using platform::Value;

class BreakablesTest : public BreakFixture {};

TEST_F(BreakablesTest, EveryKindIsBuiltWithItsShapeBalloonAndMarks) {
  ASSERT_TRUE(loadFixture("break_bodies.tmx"));
  ASSERT_TRUE(buildBreakables()) << reportedType();
  auto objs = built();
  ASSERT_EQ(objs.size(), 10u);

  // An Orb of 100 x 60: a circle of radius 30 centred on its rectangle.
  GameObject& orb = *objs[0];
  EXPECT_EQ(orb.display->x(), 150);
  EXPECT_EQ(orb.display->y(), 130);
  ASSERT_TRUE(orb.physics && orb.physics->radius);
  EXPECT_EQ(*orb.physics->radius, 30);
  EXPECT_EQ(orb.physics->density, 0.5);
  EXPECT_EQ(orb.physics->friction, 0.1);
  EXPECT_EQ(orb.body.type(), platform::BodyType::Dynamic);
  EXPECT_FALSE(orb.body.isSleepingAllowed());

  // `static` counts by presence: false still makes a static body, which
  // never joins the moving objects.
  GameObject& crate = *objs[3];
  EXPECT_TRUE(crate.isStatic);
  EXPECT_EQ(crate.body.type(), platform::BodyType::Static);
  EXPECT_EQ(*crate.physics->width, 100);
  EXPECT_EQ(*crate.physics->height, 60);
  EXPECT_FALSE(crate.noPanIfMoving);

  // Balloons: the absolute density on the body, the impulse by the kind's area.
  GameObject& balloonOrb = *objs[1];
  GameObject& balloonBlock = *objs[4];
  EXPECT_EQ(balloonBlock.physics->density, 2);
  ASSERT_EQ(scene->floatingObjects.size(), 2u);
  EXPECT_EQ(scene->floatingObjects[0].object, balloonOrb.id);  // Orbs are built before Blocks
  EXPECT_NEAR(scene->floatingObjects[0].force, -1.12, 1e-12);
  EXPECT_EQ(scene->floatingObjects[1].object, balloonBlock.id);
  EXPECT_NEAR(scene->floatingObjects[1].force, -1.4, 1e-12);
  EXPECT_TRUE(balloonBlock.noPanIfMoving);
  ASSERT_EQ(scene->noPanIfMovingObjects.size(), 1u);
  EXPECT_EQ(scene->noPanIfMovingObjects[0].get(), balloonBlock.display.get());
  EXPECT_EQ(balloonOrb.popSpriteFile, "balloon_pop");
  EXPECT_EQ(balloonOrb.breakSound, "balloon_pop");
  EXPECT_FALSE(balloonOrb.hitPoints);

  // A quarter-turned plank: its image is 200 x 50 turned by 90 over the
  // 50 x 200 map rectangle, and the body is the image's own box. Friction
  // below 0 is accepted as a number (the body takes it as 0).
  GameObject& plank = *objs[5];
  EXPECT_EQ(plank.flipRotate, "right");
  EXPECT_EQ(*plank.physics->width, 200);
  EXPECT_EQ(*plank.physics->height, 50);
  EXPECT_EQ(plank.physics->friction, -1);
  EXPECT_EQ(plank.display->rotation(), 90);
  EXPECT_TRUE(plank.body.valid());

  // A cage: poppable, holding a cake.
  EXPECT_TRUE(objs[6]->spawnCake);
  EXPECT_EQ(objs[6]->popSpriteFile, "cage_broken");
  GameObject& breakableCrate = *objs[7];
  GameObject& tnt = *objs[8];
  GameObject& turning = *objs[2];
  // A breakable explosive.
  EXPECT_EQ(breakableCrate.hitPoints, 2);
  EXPECT_EQ(breakableCrate.maxHitPoints, 2);
  EXPECT_EQ(breakableCrate.damagedSpriteFile, "crate_damaged");
  EXPECT_TRUE(breakableCrate.isExplosive);
  // Popped by its Button: the damaged picture is not read at all.
  ASSERT_TRUE(tnt.onZoneName);
  EXPECT_EQ(tnt.onZoneName->action, "explode");
  EXPECT_EQ(tnt.zoneName, "boom");
  EXPECT_FALSE(tnt.damagedSpriteFile);
  // Turned by its Button; hitPoints without popSpriteFile is not read.
  ASSERT_TRUE(turning.onZoneName);
  EXPECT_EQ(turning.onZoneName->action, "rotate");
  EXPECT_EQ(turning.onZoneName->amount, 90);
  EXPECT_FALSE(turning.hitPoints);
  ASSERT_EQ(scene->buttonZones.size(), 2u);
  EXPECT_EQ(std::get<GameObjectId>(scene->buttonZones[0]), turning.id);
  EXPECT_EQ(std::get<GameObjectId>(scene->buttonZones[1]), tnt.id);

  // The triangle (0, 100), (50, 0), (100, 100), moved down by 400: centred
  // on the vertices' mean, a 100 x 100 image, the outline about the centre.
  GameObject& tri = *objs[9];
  EXPECT_EQ(tri.display->x(), 50);
  EXPECT_NEAR(tri.display->y(), 466.6667, 1e-3);
  auto* image = dynamic_cast<platform::ImageObject*>(tri.display.get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 100);
  EXPECT_EQ(image->height, 100);
  ASSERT_EQ(tri.physics->shape.size(), 3u);
  EXPECT_NEAR(tri.physics->shape[0].x, -50, 1e-9);
  EXPECT_NEAR(tri.physics->shape[0].y, 33.3333, 1e-3);
  EXPECT_NEAR(tri.physics->shape[1].x, 0, 1e-9);
  EXPECT_NEAR(tri.physics->shape[1].y, -66.6667, 1e-3);
  EXPECT_NEAR(tri.physics->shape[2].x, 50, 1e-9);
  EXPECT_NEAR(tri.physics->shape[2].y, 33.3333, 1e-3);
  EXPECT_TRUE(tri.body.valid());
}

TEST_F(BreakablesTest, ConvexClockwiseTest) {
  using P = platform::Point;
  struct Case {
    std::vector<P> vertices;
    bool passes;
  } cases[] = {
      {{{0, 100}, {0, 0}, {100, 0}, {100, 100}}, true},   // square from its bottom-left corner
      {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, false},  // from its top-left: closing edge heads 180
      {{{0, 100}, {50, 0}, {100, 100}}, true},
      {{{0, 100}, {100, 100}, {50, 0}}, false},           // counter-clockwise
      {{{0, 0}, {50, 0}, {100, 0}}, true},                // three in a line pass
      {{{0, 100}, {0, 0}, {50, 60}, {100, 0}, {100, 100}}, false},  // concave
  };
  for (const auto& c : cases) EXPECT_EQ(isConvexClockwise(c.vertices), c.passes);
  EXPECT_EQ(edgeHeading({0, 100}, {0, 0}), 180);
  EXPECT_EQ(edgeHeading({0, 0}, {0, 0}), 0);
  EXPECT_EQ(edgeHeading({100, 0}, {0, 0}), -90);
}

TEST_F(BreakablesTest, PolygonOutlineIsGatheredUpToTheFirstGap) {
  ASSERT_TRUE(loadFixture("break_polygon_gap.tmx"));
  ASSERT_TRUE(buildBreakables()) << reportedType();
  ASSERT_EQ(scene->gameObjects.size(), 1u);
  EXPECT_EQ(built()[0]->physics->shape.size(), 3u);
}

TEST_F(BreakablesTest, PolygonPointsWithoutAStartBuildNothing) {
  ASSERT_TRUE(loadFixture("break_polygon_points_only.tmx"));
  EXPECT_TRUE(buildBreakables());
  EXPECT_TRUE(scene->gameObjects.empty());
  EXPECT_EQ(reportedType(), "");
}

// The outline errors, each from its fixture, with the screen's message.
TEST_F(BreakablesTest, PolygonErrorsFromFixtures) {
  struct Case {
    const char* file;
    const char* type;
    Value a, b;
    const char* message;  // the level-error screen's text (empty: not checked)
  };
  const Case cases[] = {
      {"break_polygon_counterclockwise.tmx", "Polygon_must_be_convex_clockwise", Value("200:200"), Value(), ""},
      {"break_polygon_from_two.tmx", "Polygon_needs_multiple_PolygonPoints", Value("200:300"), Value(),
       "You have a PolygonStart at 200:300 that has less than 2 associated PolygonPoints.  This isn't even a "
       "triangle.  A Polygon is comprised of at least 3 and no more than 8 points: the PolygonStart and 2-7 "
       "PolygonPoints."},
      {"break_polygon_too_many.tmx", "Polygon_too_many_PolygonPoints", Value("100:300"), Value(),
       "You have a PolygonStart at 100:300 that has more than 7 associated PolygonPoints.  Please break this into "
       "simpler objects.  A Polygon is comprised of at least 3 and no more than 8 points: the PolygonStart and 2-7 "
       "PolygonPoints."},
      {"break_polygon_duplicate.tmx", "Polygon_duplicate_pointSet", Value("500x300"), Value("200x300"),
       "You have a PolygonStart at 500x300 and another at 200x300, both of which have the same pointSet.  Each "
       "PolygonStart is the start of a new Polygon, and so must have a unique pointSet parameter."},
      {"break_polygon_no_points.tmx", "Polygon_needs_PolygonPoints", Value("200:300"), Value(), ""},
      {"break_polygon_point_unnumbered.tmx", "PolygonPoint_needs_pointNumber", Value("250:260"), Value(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TearDown();
    SetUp();
    ASSERT_TRUE(loadFixture(c.file));
    EXPECT_FALSE(buildBreakables());
    EXPECT_EQ(reportedType(), c.type);
    EXPECT_EQ(flag(kLevelErrorParamAFlag), c.a);
    EXPECT_EQ(flag(kLevelErrorParamBFlag), c.b);
    if (*c.message) {
      EXPECT_EQ(reportedMessage(), c.message);
    }
  }
}

// The property checks shared by the three kinds: one object each, the first
// failing check reported with the object's position text.
TEST_F(BreakablesTest, PropertyErrors) {
  const std::string crate = prop("spriteFile", "crate");
  const std::string pop = prop("popSpriteFile", "crate_broken");
  const std::string damaged = prop("damagedSpriteFile", "crate_damaged");
  struct Case {
    const char* kind;
    std::string properties;
    const char* type;
    Value b;
  };
  const Case cases[] = {
      {"Orb", "", "bad_spriteFile_location", Value("")},
      {"Orb", crate + prop("density", "heavy"), "Orb_needs_numeric_density", Value("heavy")},
      {"Block", crate + prop("friction", "grippy"), "Block_needs_numeric_friction", Value("grippy")},
      {"Block", crate + prop("bounce", "true"), "Block_needs_numeric_bounce", Value(true)},
      {"Orb", prop("spriteFile", "no_such_picture"), "Orb_bad_spriteFile", Value("no_such_picture")},
      {"Orb", crate + prop("untilHitSound", ""), "Orb_blank_untilHitSound", Value()},
      {"Block", crate + prop("untilHitSound", "fuse-loop"), "Block_bad_untilHitSound", Value("fuse-loop")},
      {"Block", crate + prop("hitSound", "no_such_sound"), "Block_bad_hitSound", Value("no_such_sound")},
      {"Orb", crate + prop("breakSound", "no_such_sound"), "Orb_bad_breakSound", Value("no_such_sound")},
      {"Orb", crate + prop("rotateOnZoneName", ""), "Orb_empty_zoneName", Value()},
      {"Orb", crate + prop("rotateOnZoneName", "door"), "Orb_needs_numeric_rotateTo", Value()},
      {"Block", crate + prop("rotateOnZoneName", "door") + prop("rotateTo", "left"), "Block_needs_numeric_rotateTo",
       Value("left")},
      {"Orb", crate + prop("popSpriteFile", "no_such_picture"), "Orb_bad_popSpriteFile", Value("no_such_picture")},
      {"Orb", crate + pop + prop("explodeOnZoneName", ""), "Orb_empty_zoneName", Value()},
      {"Block", crate + pop + prop("rotateOnZoneName", "door") + prop("rotateTo", "90") +
                    prop("explodeOnZoneName", "boom"),
       "Block_no_multiple_zoneNames", Value()},
      {"Orb", crate + pop + prop("damagedSpriteFile", "no_such_picture"), "Orb_bad_damagedSpriteFile",
       Value("no_such_picture")},
      {"Orb", crate + pop + damaged, "Orb_needs_hitPoints", Value()},
      {"Block", crate + pop + damaged + prop("hitPoints", "lots"), "Block_needs_numeric_hitPoints", Value("lots")},
      {"Orb", crate + pop + damaged + prop("hitPoints", "1"), "Orb_hitPoints_too_small", Value(1)},
      {"Block", crate + pop + prop("hitPoints", "3"), "Block_needs_damagedSpriteFile", Value()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " -> " + c.type);
    TearDown();
    SetUp();
    ASSERT_TRUE(loadText(mapXml(object(c.kind, 120, 340, 40, 40, c.properties))));
    EXPECT_FALSE(buildBreakables());
    EXPECT_EQ(reportedType(), c.type);
    EXPECT_EQ(flag(kLevelErrorParamAFlag), Value("120x340"));
    EXPECT_EQ(flag(kLevelErrorParamBFlag), c.b);
  }
  // The Polygon's own prefixes, on a valid triangle.
  struct PolyCase {
    std::string properties;
    const char* type;
  };
  const PolyCase polyCases[] = {
      {prop("breakSound", "no_such_sound"), "PolygonStart_bad_breakSound"},
      {prop("density", "x"), "Polygon_needs_numeric_density"},
      {prop("spriteFile", "no_such_picture"), "Polygon_bad_spriteFile"},
  };
  for (const auto& c : polyCases) {
    SCOPED_TRACE(c.type);
    TearDown();
    SetUp();
    std::string start = object("PolygonStart", 0, 100, 0, 0,
                               prop("spriteFile", "stone_block") + prop("pointSet", "t") + c.properties);
    ASSERT_TRUE(loadText(mapXml(start + object("PolygonPoint", 50, 0, 0, 0, prop("pointSet", "t") +
                                                                                prop("pointNumber", "1")) +
                                object("PolygonPoint", 100, 100, 0, 0, prop("pointSet", "t") + prop("pointNumber", "2")))));
    EXPECT_FALSE(buildBreakables());
    EXPECT_EQ(reportedType(), c.type);
    EXPECT_EQ(flag(kLevelErrorParamAFlag), Value("0x100"));
  }
}

TEST_F(BreakablesTest, ErrorMessagesNameTheObject) {
  ASSERT_TRUE(loadText(mapXml(object("Block", 120, 340, 40, 40,
                                     prop("spriteFile", "crate") + prop("popSpriteFile", "crate_broken") +
                                         prop("damagedSpriteFile", "crate_damaged") + prop("hitPoints", "1")))));
  EXPECT_FALSE(buildBreakables());
  EXPECT_EQ(reportedMessage(), "You have a Block at 120x340 with a hitPoints of \"1\".  This must be at least 2.");
}

TEST_F(BreakablesTest, SoundsAndTheirHolders) {
  // Two Orbs with one untilHitSound share one loop; a hitSound naming no
  // sound is not read beside it; the name may be written in upper case.
  const std::string orbs = object("Orb", 100, 100, 40, 40,
                                  prop("spriteFile", "rock_orb") + prop("untilHitSound", "FUSE") +
                                      prop("hitSound", "no_such_sound")) +
                           object("Orb", 200, 100, 40, 40, prop("spriteFile", "rock_orb") + prop("untilHitSound", "FUSE"));
  ASSERT_TRUE(loadText(mapXml(orbs)));
  ASSERT_TRUE(buildBreakables()) << reportedType();
  ASSERT_EQ(scene->soundSustainers.size(), 1u);
  EXPECT_EQ(scene->soundSustainers.begin()->second.count, 2);
  EXPECT_EQ(plays("fuse"), 1);
  for (GameObject* o : built()) {
    EXPECT_EQ(o->untilHitSound, "FUSE");
    EXPECT_FALSE(o->hitSound);
  }

  // With sound off neither makes a holder, and both carry the name.
  TearDown();
  SetUp();
  scene->options.isSoundOn = false;
  ASSERT_TRUE(loadText(mapXml(orbs)));
  ASSERT_TRUE(buildBreakables());
  EXPECT_TRUE(scene->soundSustainers.empty());
  for (GameObject* o : built()) EXPECT_EQ(o->untilHitSound, "FUSE");
}

}  // namespace
}  // namespace glorp::level::test
