// Welds, cords and AI rails (stage 2's steps 7 to 9): what they build from
// fixture levels, every level error they raise with the level-error screen's
// text, and physics runs of a weld, a cord that is cut and a rail.

#include <cmath>
#include <string>

#include "level/build/BuildStage2.h"
#include "level/build/Welds.h"
#include "level/play/PlayEffects.h"
#include "level/play/PlayEffectsQueues.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/level/break_fixture.h"

namespace glorp::level::test {
namespace {

using platform::Value;

class JointsTest : public BreakFixture {
 protected:
  // Stage 2 whole, in its order (the fixtures hold no coins or sprites).
  bool build(const char* fixture) {
    if (!loadFixture(fixture)) return false;
    return runStage2(*scene);
  }
  platform::DisplayObject& display(const GameObject& g) { return *g.display.get(); }
  int depth(const GameObject& g) { return scene->objectGroup()->indexOf(g.display.get()); }
  void frames(int n) { engine->runtime().runFrames(n); }
};

TEST_F(JointsTest, LevelErrorsFromFixtures) {
  struct Case {
    const char* fixture;
    const char* type;
    const char* message;
  };
  const Case cases[] = {
      {"joint_weld_no_bodies.tmx", "Weld_without_object",
       "You have a Weld at 300x225 that does not connect to any object a Weld can connect to.  Welds connect other "
       "things.  Maybe you forgot to put a Block, Orb, or polygon overlapping the Weld?"},
      // Inside the drawn plank, but outside the 50 x 200 box it was made with.
      {"joint_weld_turned_block.tmx", "Weld_without_object",
       "You have a Weld at 480x225 that does not connect to any object a Weld can connect to.  Welds connect other "
       "things.  Maybe you forgot to put a Block, Orb, or polygon overlapping the Weld?"},
      {"joint_weld_single.tmx", "Weld_single_object",
       "You have a Weld at 250x225 that only connects to one other object.  A Weld connects exactly two other "
       "objects."},
      {"joint_weld_triple.tmx", "Weld_triple_object",
       "You have a Weld at 300x225 that connects to three or more objects.  A Weld connects exactly two other "
       "objects."},
      {"joint_cord_no_name.tmx", "Cord_needs_cordName", "You have a Cord at 250x225 that has no cordName property."},
      {"joint_cord_overused.tmx", "Cord_cordName_overused",
       "You have a Cord at 360x225 with a cordName of \"rope\", but at least 2 other Cords use it.  Exactly 2 Cord "
       "objects must be defined for each cordName, to note the ends of the Cord."},
      {"joint_cord_alone.tmx", "Cord_without_other_end",
       "You have a Cord at 250x225 with a cordName of \"rope\" that does not have a corresponding other end.  A Cord "
       "is made of exactly 2 Cord objects, one for either end of the cord."},
      // Nothing built yet: the right end is named.
      {"joint_cord_no_bodies.tmx", "Cord_without_object",
       "You have a Cord at 300x100 that does not connect to any object a Cord can connect to.  Cords connect other "
       "things.  Maybe you forgot to put a Block, Orb, or polygon overlapping the Cord at that end?"},
      // One Block under both ends serves the right end only.
      {"joint_cord_same_block.tmx", "Cord_without_object",
       "You have a Cord at 220x225 that does not connect to any object a Cord can connect to.  Cords connect other "
       "things.  Maybe you forgot to put a Block, Orb, or polygon overlapping the Cord at that end?"},
      {"joint_cord_bad_picture.tmx", "Cord_bad_resizeableFile",
       "You have a Cord at 350x225 with a resizeableFile that is unknown to this app.  To default this Cord to a "
       "blank grey rod, omit this property from both Cord objects that designate this cord."},
      {"joint_cord_fuse_text.tmx", "Cord_needs_numeric_fuseTimer",
       "You have a Cord at 250x225 with a fuseTimer of \"slow\".  This needs to be a number.  If you do not wish to "
       "use this property, leave it out."},
      // The right end's empty loop is taken before the left end's good one.
      {"joint_cord_blank_loop.tmx", "Cord_blank_untilHitSound",
       "You have a Cord at 350x225 with an empty untilHitSound.  If you do not wish to use an untilHitSound, omit "
       "the property."},
      {"joint_cord_bad_loop.tmx", "Cord_bad_untilHitSound",
       "You have a Cord at 250x225 with an untilHitSound of \"fuse-loop\".  That sound name is unknown to this "
       "app.  Is it typoed?"},
      {"joint_cord_bad_hit.tmx", "Cord_bad_hitSound",
       "You have a Cord at 350x225 with a hitSound that is unknown to this app.  To use the default, omit the "
       "hitSound property."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    TearDown();
    SetUp();
    EXPECT_FALSE(build(c.fixture));
    EXPECT_EQ(reportedType(), c.type);
    EXPECT_EQ(reportedMessage(), c.message);
    // A failing Cord object leaves no cord in gameObjects.
    for (GameObject* o : built()) EXPECT_FALSE(o->distanceJoint.valid());
  }
}

TEST_F(JointsTest, WeldsCordsAndRailsAreBuiltWithEveryField) {
  ASSERT_TRUE(build("joint_showcase.tmx")) << reportedType();
  auto objs = built();
  // Six Blocks, the weld, the two cords in the order made, the rail.
  ASSERT_EQ(objs.size(), 10u);
  GameObject &beam = *objs[0], &welded = *objs[1], &ropeLeft = *objs[2], &ropeRight = *objs[3];
  GameObject &low = *objs[4], &high = *objs[5];

  // The weld on the shared edge joins the two Blocks; its entry is the joint.
  GameObject& weld = *objs[6];
  EXPECT_TRUE(weld.isWeld);
  EXPECT_FALSE(weld.display);
  ASSERT_TRUE(weld.weldJoint.valid());
  EXPECT_EQ(weld.weldJoint.kind(), platform::JointKind::Weld);
  ASSERT_EQ(beam.joints.size(), 1u);
  ASSERT_EQ(welded.joints.size(), 1u);
  EXPECT_EQ(beam.joints[0], weld.weldJoint);
  EXPECT_EQ(welded.joints[0], weld.weldJoint);

  // rope: (330, 430) and (130, 430); the right end's picture, metal by a
  // false value, the left end's fuse.
  GameObject& rope = *objs[7];
  auto* ropeImage = dynamic_cast<platform::ImageObject*>(rope.display.get());
  ASSERT_NE(ropeImage, nullptr);
  EXPECT_NE(ropeImage->path.find("resizeables/chain.png"), std::string::npos);
  EXPECT_EQ(ropeImage->width, 200);
  EXPECT_EQ(ropeImage->height, 15);
  EXPECT_EQ(display(rope).x(), 230);
  EXPECT_EQ(display(rope).y(), 430);
  EXPECT_EQ(display(rope).rotation(), 0);
  EXPECT_TRUE(rope.isMetal);
  EXPECT_EQ(rope.fuseTimer, 1500);
  EXPECT_EQ(rope.jointObject, ropeRight.id);
  EXPECT_EQ(rope.jointOtherEnd, ropeLeft.id);
  ASSERT_TRUE(rope.nearJoint.valid() && rope.farJoint.valid() && rope.distanceJoint.valid());
  EXPECT_EQ(rope.nearJoint.kind(), platform::JointKind::Pivot);
  EXPECT_EQ(rope.nearJoint.bodyB(), ropeRight.body);
  EXPECT_EQ(rope.farJoint.bodyB(), ropeLeft.body);
  EXPECT_EQ(rope.distanceJoint.kind(), platform::JointKind::Distance);
  EXPECT_EQ(rope.distanceJoint.bodyA(), ropeRight.body);
  EXPECT_EQ(rope.distanceJoint.bodyB(), ropeLeft.body);
  EXPECT_EQ(rope.body.type(), platform::BodyType::Dynamic);
  EXPECT_FALSE(rope.body.isSleepingAllowed());
  EXPECT_FALSE(rope.untilHitSound);

  // Cord 1 (a number for a name): equal x, so the end with the smaller y is
  // the left one; pointing down; a grey rod 25 high without a picture.
  GameObject& rod = *objs[8];
  auto* rodShape = dynamic_cast<platform::RectShape*>(rod.display.get());
  ASSERT_NE(rodShape, nullptr);
  EXPECT_EQ(rodShape->width, 600);
  EXPECT_EQ(rodShape->height, 25);
  EXPECT_EQ(rodShape->style.fill, platform::Color::rgb255(169, 169, 169));
  EXPECT_EQ(display(rod).x(), 110);
  EXPECT_EQ(display(rod).y(), 320);
  EXPECT_EQ(display(rod).rotation(), 90);
  EXPECT_FALSE(rod.isMetal);
  EXPECT_FALSE(rod.fuseTimer);
  EXPECT_EQ(rod.hitSound, "snip");
  EXPECT_EQ(rod.jointObject, low.id);
  EXPECT_EQ(rod.jointOtherEnd, high.id);

  // Each end body lists its cords and stands in front of them.
  for (GameObject* end : {&ropeLeft, &ropeRight}) {
    ASSERT_EQ(end->cords.size(), 1u);
    EXPECT_EQ(end->cords[0], rope.id);
    EXPECT_GT(depth(*end), depth(rope));
  }
  EXPECT_EQ(low.cords, std::vector<GameObjectId>{rod.id});
  EXPECT_EQ(high.cords, std::vector<GameObjectId>{rod.id});
  EXPECT_GT(depth(low), depth(rod));

  // The rail: the invisible "spacer" over the object's rectangle, a static
  // box in category 2.
  GameObject& rail = *objs[9];
  auto* railImage = dynamic_cast<platform::ImageObject*>(rail.display.get());
  ASSERT_NE(railImage, nullptr);
  EXPECT_NE(railImage->path.find("resizeables/spacer.png"), std::string::npos);
  EXPECT_EQ(railImage->alpha(), 0);
  EXPECT_EQ(display(rail).x(), 750);
  EXPECT_EQ(display(rail).y(), 510);
  EXPECT_TRUE(rail.isStatic);
  EXPECT_EQ(rail.body.type(), platform::BodyType::Static);
  EXPECT_TRUE(rail.body.isSleepingAllowed());
  ASSERT_TRUE(rail.physics);
  EXPECT_EQ(rail.physics->width, 300);
  EXPECT_EQ(rail.physics->height, 20);
  EXPECT_EQ(rail.physics->filter.categoryBits, 2);
  EXPECT_EQ(rail.physics->filter.maskBits, 2);
}

TEST_F(JointsTest, HoldsPointUsesTheBoxTheImageWasMadeWith) {
  ASSERT_TRUE(build("joint_showcase.tmx"));
  const GameObject& welded = *built()[1];  // 100 x 50 centred on (350, 125)
  struct Case {
    platform::Point p;
    bool held;
  } cases[] = {{{350, 125}, true}, {{300, 100}, true}, {{400, 150}, true}, {{400.5, 125}, false},
               {{350, 150.5}, false}};
  for (const auto& c : cases) EXPECT_EQ(holdsPoint(welded, c.p), c.held) << c.p.x << "," << c.p.y;
  EXPECT_FALSE(holdsPoint(*built()[6], {300, 125}));  // the weld joint holds nothing
}

TEST_F(JointsTest, AWeldHoldsABodyUntilItsObjectGoes) {
  ASSERT_TRUE(build("joint_weld_hold.tmx")) << reportedType();
  GameObject& hanging = *built()[1];
  const double startY = display(hanging).y();
  frames(60);
  EXPECT_NEAR(display(hanging).y(), startY, 2);

  // Play takes the weld away with the beam's joints: the block falls.
  removeCordsAndJoints(*scene, *built()[0]);
  EXPECT_FALSE(built()[2]->weldJoint.valid());
  frames(30);
  EXPECT_GT(display(hanging).y(), startY + 100);
}

TEST_F(JointsTest, ACordHangsABodyAndCuttingItDropsIt) {
  ASSERT_TRUE(build("joint_cord_hang.tmx")) << reportedType();
  auto objs = built();
  ASSERT_EQ(objs.size(), 3u);
  GameObject &beam = *objs[0], &block = *objs[1], &cord = *objs[2];
  EXPECT_EQ(cord.jointObject, block.id);  // the lower end is the right end
  EXPECT_EQ(cord.jointOtherEnd, beam.id);
  const double startY = display(block).y();
  frames(60);
  EXPECT_NEAR(display(block).y(), startY, 3);

  scene->toCut.push_back(cord.id);
  processToCut(*scene);
  EXPECT_TRUE(cord.wasRemoved);
  EXPECT_FALSE(cord.nearJoint.valid() || cord.farJoint.valid() || cord.distanceJoint.valid());
  EXPECT_EQ(block.cords, std::vector<GameObjectId>{cord.id});  // still listed, marked removed
  frames(30);
  EXPECT_GT(display(block).y(), startY + 100);
}

TEST_F(JointsTest, AnAIRailCarriesAnAIObjectAndNothingElse) {
  ASSERT_TRUE(build("joint_rail.tmx")) << reportedType();
  auto objs = built();
  ASSERT_EQ(objs.size(), 3u);
  // Blocks come first, then the rail, then the AI objects.
  GameObject &block = *objs[0], &rail = *objs[1], &ai = *objs[2];
  ASSERT_TRUE(rail.isStatic && ai.isAIObject);
  frames(90);
  // The AI block (60 high) rests on the rail's top at y = 400.
  EXPECT_NEAR(display(ai).y(), 370, 2);
  EXPECT_GT(display(block).y(), 500);
}

}  // namespace
}  // namespace glorp::level::test
