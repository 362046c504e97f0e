// Each fixture level has one thing wrong; the build stops at it, and half a
// second later the level-error screen shows the catalogue's message with the
// parameters of that fixture.

#include <gtest/gtest.h>

#include <string>

#include "level/errors/LevelErrors.h"
#include "level/rules/Phases.h"
#include "tests/level/level_harness.h"

namespace {

// Runs one parameterised test over a table of broken levels and follows each failure from the
// build to the text the player reads. A row's fixture is opened in a fresh harness, and the level
// record and the error flag are checked straight away, while the level scene is still the current
// one. Simulated time is then run in two steps, first to a point before the scene change and then
// well past it, and the text on the error page is compared with the row. The record has to be
// examined before the clock moves, because the level scene is left during the second step.
struct ErrorCase {
  // Names the level to open and also becomes the suffix of the test's name, so it must be unique
  // in the table and keep to letters, digits and underscores.
  const char* fixture;
  // The error type the build must report. It equals the fixture name except in three rows:
  // tutorialModal_outside shares nonexistent_tutorialModal, and not_a_map and not_xml share
  // kBadLevelFile.
  const char* type;
  // The whole text of the page with the parameters already filled in. The adjacent literals of a
  // row join with nothing between them, so a space at the end of a piece is part of the expected
  // text.
  const char* message;
};

// Since the build stops at the first error, a fixture must pass every check made before the one it
// is meant for. Several rows sit just past a limit: 10 Glorpies against 9, 6 Cakes against 5, and
// a start at x 1345 on a map 1344 wide. In the size row, at 64 pixels a tile, 20 columns make 1280
// and the required 21 make 1344. The zone messages contain the position 320x192, so moving a zone
// in its fixture means changing its row too.
const ErrorCase kCases[] = {
    // Map properties, layers and size.
    {"bad_textColor", "bad_textColor",
     "Could not load level due to unknown error type bad_textColor with parameter \"red\"."},
    {"bad_sky_gradient_start", "bad_sky_gradient_start",
     "The skyGradientStart map property is not in #RRGGBB format (7 characters long).  Instead, it is \"#00FFF\" "
     "(6 characters long)."},
    {"bad_sky_gradient_end", "bad_sky_gradient_end",
     "The skyGradientEnd map property is not in #RRGGBB format.  Instead, it is \"#GGFFFF\"."},
    {"bad_sky_gradient_direction", "bad_sky_gradient_direction",
     "The skyGradientDirection map property is neither \"down\" nor \"right\".  Instead, it is \"Right\"."},
    {"nonexistent_tutorialModal", "nonexistent_tutorialModal",
     "You have a tutorialModal of \"tut_nobody\", but that modal does not exist."},
    // A name the safe resolver refuses is a missing picture.
    {"tutorialModal_outside", "nonexistent_tutorialModal",
     "You have a tutorialModal of \"../../manifest\", but that modal does not exist."},
    {"map_too_small", "map_too_small",
     "This map is too small to make a good level.  This map is only 20x12 tiles large.  Given the map's tile size, "
     "it needs to be at least 21x12."},
    {"no_twoStarScore", "no_twoStarScore",
     "This map has no twoStarScore property.  This property must be present, to say what score must be obtained to "
     "get two stars on this map."},
    {"twoStarScore_must_be_number", "twoStarScore_must_be_number",
     "This map's twoStarScore property must be a number, but instead it is \"many\"."},
    {"no_threeStarScore", "no_threeStarScore",
     "This map has no threeStarScore property.  This property must be present, to say what score must be obtained "
     "to get three stars on this map."},
    {"threeStarScore_must_be_number", "threeStarScore_must_be_number",
     "This map's threeStarScore property must be a number, but instead it is \"lots\"."},
    {"magnetStrength_must_be_number", "magnetStrength_must_be_number",
     "The magnetStrength for this map is \"strong\", but magnetStrength must be a number.  If you want to use the "
     "default, omit this property."},
    {"no_physics_layer", "no_physics_layer",
     "You must have an object layer named Physics, where the various types of objects go."},
    // Creature slots, sprite sets and cakes.
    {"too_many_glorpies", "too_many_glorpies",
     "This map uses 10 Glorpies, according to the numGlorpies parameter.  That is too many.  Please restrict it to no "
     "more than 9."},
    {"need_glorp", "need_glorp",
     "You need to add the map property Glorp2 to note which Glorp goes in which slot.  Is Glorp number 2 Olly, Jozet, "
     "or someone else?"},
    {"invalid_glorp", "invalid_glorp",
     "Glorp number 1 on this map, \"OLLY \", is not known to this app.  You may need to update this app to the latest "
     "version, to get all the Glorpies."},
    {"need_player_start", "need_player_start",
     "You need to add a Player2 object, to note where Glorp number 2 will begin."},
    {"player_off_edge", "player_off_edge",
     "The Player object is outside the map's boundaries.  The object's position on this map is 1345x600, while the "
     "map's size is 1344x768."},
    {"AIObject_with_no_spriteSet", "AIObject_with_no_spriteSet",
     "You have an AIObject with no spriteSet property.  The list of spriteSets that an AIObject may use is:  GOBBLER "
     "SPEARMINT ORANGE_YELLOW_BLOCK"},
    {"bad_AIObject_spriteSet", "bad_AIObject_spriteSet",
     "You have an AIObject with a spriteSet of \"BLOB\".  The list of spriteSets that an AIObject may use is:  "
     "GOBBLER SPEARMINT ORANGE_YELLOW_BLOCK"},
    {"no_cakeSprite", "no_cakeSprite",
     "You either have no cakeSprite map property, or it is set to empty.  This map property is required.  The list "
     "of allowed cakeSprites is:  cake_choco cake_pink cake_green"},
    {"bad_cakeSprite", "bad_cakeSprite",
     "You a cakeSprite of \"Cake_choco\".  The list of allowed cakeSprites is:  cake_choco cake_pink cake_green"},
    {"no_Cakes", "no_Cakes",
     "There are no Cake objects on this map's Physics layer, nor other objects with a spawnCake property.  You must "
     "have at least 1 and no more than 5."},
    {"too_many_Cakes", "too_many_Cakes",
     "There are 6 Cake objects on this map's Physics layer (and/or objects with a spawnCake property).  You must have "
     "at least 1 and no more than 5."},
    {"need_numeric_numCakesRequired", "need_numeric_numCakesRequired",
     "The numCakesRequired property is \"0\".  This must be a number at least 1, or leave it out to default it to "
     "the number of Cakes on this map."},
    {"numCakesRequired_exceeds_numCakes", "numCakesRequired_exceeds_numCakes",
     "The numCakesRequired property is \"2\", but the number of Cakes on this map is only 1."},
    {"magnetRadius_must_be_number", "magnetRadius_must_be_number",
     "The magnetRadius for this map is \"big\", but magnetRadius must be a number.  If you want to use the default, "
     "omit this property."},
    // Zones.
    {"ForceZone_bad_force", "ForceZone_bad_force",
     "You have a ForceZone at 320x192 where the forceAmount or forceAngle is either missing or not a numberr.  These "
     "properties are required for ForceZones."},
    {"ForceZone_bad_vangle", "ForceZone_bad_vangle",
     "You have a ForceZone at 320x192 that has a vAngleCW or a vAngleCCW that is not a number.  If you do not wish "
     "to use these properties, they must not be present."},
    {"ForceZone_empty_zoneName", "ForceZone_empty_zoneName",
     "The ForceZone at 320x192 has a blank zoneName.  If this ForceZone should turn on or off when a Button is "
     "pressed, use the zoneName to link it to the Button.  Otherwise, leave this property out."},
    {"ForceZone_bad_exitSound", "ForceZone_bad_exitSound",
     "You have a ForceZone at 320x192 with an exitSound that is unknown to this app.  To use the default (no "
     "exitSound), omit the exitSound property."},
    // A sound name with a character outside letters, digits and underscores.
    {"ForceZone_bad_enterSound", "ForceZone_bad_enterSound",
     "You have a ForceZone at 320x192 with an enterSound that is unknown to this app.  To use the default (no "
     "enterSound), omit the enterSound property."},
    {"EndZone_empty_zoneName", "EndZone_empty_zoneName",
     "The EndZone at 320x192 has a blank zoneName.  If this EndZone should turn on or off when a Button is pressed, "
     "use the zoneName to link it to the Button.  Otherwise, leave this property out."},
    // A sound name that tries to leave the sound folder.
    {"EndZone_bad_enterSound", "EndZone_bad_enterSound",
     "You have an EndZone at 320x192 with an enterSound that is unknown to this app.  To use the default (no "
     "enterSound), omit the enterSound property."},
    {"ButtonZone_bad_action", "ButtonZone_bad_action",
     "The ButtonZone at 320x192 needs to have a removeOnButton, moveOnButton, and/or rotateOnButton property, so it "
     "can do something when triggered by a Button."},
    {"ButtonZone_no_zoneName", "ButtonZone_no_zoneName",
     "The ButtonZone at 320x192 needs to have a zoneName, so it can tell what Button triggers it."},
    // The walkSpeed check comes before every other AIZone check.
    {"AIZone_needs_numeric_walkSpeed", "AIZone_needs_numeric_walkSpeed",
     "You have an AIZone at 320x192 with a walkSpeed of \"fast\".  This property must be a number, if it is "
     "present."},
    {"AIZone_needs_numeric_upSpeed", "AIZone_needs_numeric_upSpeed",
     "You have an AIZone at 320x192 with an upSpeed of \"up\".  This property must be a number, if it is present."},
    // A list is shown as JSON.
    {"AIZone_needs_numeric_downSpeed", "AIZone_needs_numeric_downSpeed",
     "You have an AIZone at 320x192 with a downSpeed of \"[1,2]\".  This property must be a number, if it is "
     "present."},
    {"AIZone_needs_numeric_jumpForce", "AIZone_needs_numeric_jumpForce",
     "You have an AIZone at 320x192 with a jumpForce of \"true\".  This property must be a number, if it is "
     "present."},
    {"AIZone_only_one_upSpeed_downSpeed_jumpForce", "AIZone_only_one_upSpeed_downSpeed_jumpForce",
     "You have an AIZone at 320x192 with that uses two or more of upSpeed, downSpeed, and jumpForce.  These "
     "properties are mutually exclusive, so at most one may be present."},
    // Files that are no level at all.
    {"not_a_map", glorp::level::kBadLevelFile,
     "Could not load the level file \"com.glorp.toss.W0L77.tmx\".  It is missing, cannot be read, or is not a map "
     "saved by the map editor.  If you are this level's author, save it again as a finite map in TMX format."},
    {"not_xml", glorp::level::kBadLevelFile,
     "Could not load the level file \"com.glorp.toss.W0L77.tmx\".  It is missing, cannot be read, or is not a map "
     "saved by the map editor.  If you are this level's author, save it again as a finite map in TMX format."},
};

// Holds no state of its own. GetParam supplies the row, and everything that changes lives in the
// harness inside the test body.
class LevelBuildErrors : public ::testing::TestWithParam<ErrorCase> {};

// The checks run in the order a player would meet them: the stopped build, the short wait, then
// the page. Most are EXPECTs, so one run of a row shows every mismatch, and the ASSERTs stand
// where going on would be pointless or would crash.
TEST_P(LevelBuildErrors, StopsAtTheErrorAndTheScreenExplainsIt) {
  const ErrorCase& c = GetParam();
  // One harness per row keeps the rows independent: settings stored under an earlier harness are
  // not there under a new one, so no row can depend on the order of the table.
  glorp::test::LevelHarness h;
  // The fixture is opened as the community level, world 0 and level 77. This is why the two
  // bad-file messages name com.glorp.toss.W0L77.tmx and not the fixture.
  h.openFixture(c.fixture);
  // A level that fails to build still has a record. The lines below dereference it, so a null must
  // end the test here.
  ASSERT_NE(h.record(), nullptr);
  EXPECT_EQ(h.record()->errors.reportedType(), c.type);
  // The build ended at the error: stopped, nothing of play listening.
  EXPECT_EQ(h.record()->gamePhase, glorp::level::rules::phase::stopped);
  // Zero means that no frame listener is registered; a level that builds without an error has a
  // nonzero value here.
  EXPECT_EQ(h.record()->frameListener, 0u);
  // The type is also expected as a flag outside the record, held as a string value equal to the
  // reported one.
  EXPECT_EQ(glorp::getFlag("level_error_type"), platform::Value(c.type));
  // 400 ms is 100 ms short of the delay, so a screen that comes up too early is caught by the next
  // check.
  h.runMs(400);
  EXPECT_EQ(h.sceneName(), "level") << "the level-error screen waits 500 ms";
  // This brings the total to 1600 ms, 1100 ms beyond the delay, which leaves ample room for the
  // scene change to finish.
  h.runMs(1200);
  // Stops here if the screen never came, so the failure names the wrong scene and not a puzzling
  // difference in text.
  ASSERT_EQ(h.sceneName(), "levelError");
  // The match is exact, down to punctuation and the double spaces between sentences, so rewording
  // a message in the catalogue requires the same edit in the table.
  EXPECT_EQ(h.errorPage(), c.message);
}

// Tests are named by fixture because types repeat in the table, and the test framework requires
// distinct names within a suite.
INSTANTIATE_TEST_SUITE_P(Fixtures, LevelBuildErrors, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.fixture); });

}  // namespace
