/*
 * Checks the wording of level load errors: the tests hand an error type and up to two values to
 * levelErrorMessage and compare the result with sentences written out here in full. One table of
 * type and message pairs feeds two tests, one for the wording and one for the exact set of types
 * the catalogue lists, so a change to the catalogue has to be made here as well. The colour types,
 * whose wording varies with the value's length, and the types that fall back to a general sentence
 * have tables inside their own tests. The last two tests cover the helpers that turn positions,
 * sizes, name lists and single values into message text. The tests share only constant data, and
 * none relies on another having run first.
 */
#include "level/errors/LevelErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using glorp::level::levelErrorMessage;
using platform::Value;

namespace {

// A row holds no parameters, because the loop that reads the table passes the same pair for each
// type. The pair is chosen without regard to meaning, so some sentences read oddly on purpose:
// map_too_small says the map is "only 120x340 tiles large" and must be "at least rock_7". A new
// row has to be written with those two texts in the places where the message shows its first and
// second parameter.
struct Expected {
  // The exact, case-sensitive key given to levelErrorMessage. It also goes into the set of types
  // the catalogue must list, so a row added here changes the expectation of two tests.
  const char* type;
  // The whole expected text, compared character for character. The two blanks between sentences,
  // the quotes around values and the final punctuation all count, so even a small edit to a
  // catalogue sentence must be copied here.
  const char* message;
};

// Every message of the catalogue, written out in full, for a = "120x340" and
// b = "rock_7" (the two-form colour messages have their own table below).
const Expected kMessages[] = {
    {"Orb_blank_untilHitSound", "You have an Orb at 120x340 with an empty untilHitSound.  If you do not wish to use an untilHitSound, omit the property."},
    {"Orb_bad_untilHitSound", "You have an Orb at 120x340 with an untilHitSound of \"rock_7\".  That sound name is unknown to this app.  Is it typoed?"},
    {"Orb_bad_hitSound", "You have an Orb at 120x340 with a hitSound that is unknown to this app.  To use the default, omit the hitSound property."},
    {"Orb_bad_breakSound", "You have an Orb at 120x340 with a breakSound that is unknown to this app.  To use the default, omit the breakSound property."},
    {"Orb_bad_spriteFile", "You have an Orb at 120x340 with a spriteFile of \"rock_7\".  That Orb sprite file does not exist in this app.  If you are this level's author, please refer to the documentation for the list of supported Orb sprite files."},
    {"Orb_bad_popSpriteFile", "You have an Orb at 120x340 with a popSpriteFile of \"rock_7\".  That Orb sprite file does not exist in this app.  If you are this level's author, please refer to the documentation for the list of supported Orb sprite files."},
    {"Orb_bad_damagedSpriteFile", "You have an Orb at 120x340 with a damagedSpriteFile of \"rock_7\".  That Orb sprite file does not exist in this app.  If you are this level's author, please refer to the documentation for the list of supported Orb sprite files."},
    {"Orb_empty_zoneName", "You have an Orb at 120x340 with an empty zoneName.  If you wish to link this Orb to a Button, it must have a non-empty zoneName.  Otherwise, do not use any zoneName properties."},
    {"Orb_no_multiple_zoneNames", "You have an Orb at 120x340 with multiple zoneName properties.  An object may only use one."},
    {"Orb_needs_numeric_rotateTo", "You have an Orb at 120x340 with a rotateTo of \"rock_7\".  This must be a number, if you have rotateOnZoneName."},
    {"Orb_needs_numeric_density", "You have an Orb at 120x340 with a density of \"rock_7\".  This must be a number, or leave the property out to use the default."},
    {"Orb_needs_numeric_friction", "You have an Orb at 120x340 with a friction of \"rock_7\".  This must be a number, or leave the property out to use the default."},
    {"Orb_needs_numeric_bounce", "You have an Orb at 120x340 with a bounce of \"rock_7\".  This must be a number, or leave the property out to use the default."},
    {"Orb_needs_damagedSpriteFile", "You have an Orb at 120x340 with hitPoints but no damagedSpriteFile.  Breakable Orbs need both properties."},
    {"Orb_needs_hitPoints", "You have an Orb at 120x340 with a damagedSpriteFile but no hitPoints.  Breakable Orbs need both properties."},
    {"Orb_needs_numeric_hitPoints", "You have an Orb at 120x340 with a hitPoints of \"rock_7\".  This must be a number, or leave this property and damagedSpriteFile out for non-breakable Orbs."},
    {"Orb_hitPoints_too_small", "You have an Orb at 120x340 with a hitPoints of \"rock_7\".  This must be at least 2."},
    {"Block_blank_untilHitSound", "You have a Block at 120x340 with an empty untilHitSound.  If you do not wish to use an untilHitSound, omit the property."},
    {"Block_bad_untilHitSound", "You have a Block at 120x340 with an untilHitSound of \"rock_7\".  That sound name is unknown to this app.  Is it typoed?"},
    {"Block_bad_hitSound", "You have a Block at 120x340 with a hitSound that is unknown to this app.  To use the default, omit the hitSound property."},
    {"Block_bad_breakSound", "You have a Block at 120x340 with a breakSound that is unknown to this app.  To use the default, omit the breakSound property."},
    {"Block_bad_spriteFile", "You have a Block at 120x340 with a spriteFile of \"rock_7\".  That Block sprite file does not exist in this app.  If you are this level's author, please refer to the documentation for the list of supported Block sprite files."},
    {"Block_bad_popSpriteFile", "You have a Block at 120x340 with a popSpriteFile of \"rock_7\".  That Block sprite file does not exist in this app.  If you are this level's author, please refer to the documentation for the list of supported Block sprite files."},
    {"Block_bad_damagedSpriteFile", "You have a Block at 120x340 with a damagedSpriteFile of \"rock_7\".  That Block sprite file does not exist in this app.  If you are this level's author, please refer to the documentation for the list of supported Block sprite files."},
    {"Block_empty_zoneName", "You have a Block at 120x340 with an empty zoneName.  If you wish to link this Block to a Button, it must have a non-empty zoneName.  Otherwise, do not use any zoneName properties."},
    {"Block_no_multiple_zoneNames", "You have a Block at 120x340 with multiple zoneName properties.  An object may only use one."},
    {"Block_needs_numeric_rotateTo", "You have a Block at 120x340 with a rotateTo of \"rock_7\".  This must be a number, if you have rotateOnZoneName."},
    {"Block_needs_numeric_density", "You have a Block at 120x340 with a density of \"rock_7\".  This must be a number, or leave the property out to use the default."},
    {"Block_needs_numeric_friction", "You have a Block at 120x340 with a friction of \"rock_7\".  This must be a number, or leave the property out to use the default."},
    {"Block_needs_numeric_bounce", "You have a Block at 120x340 with a bounce of \"rock_7\".  This must be a number, or leave the property out to use the default."},
    {"Block_needs_damagedSpriteFile", "You have a Block at 120x340 with hitPoints but no damagedSpriteFile.  Breakable Blocks need both properties."},
    {"Block_needs_hitPoints", "You have a Block at 120x340 with a damagedSpriteFile but no hitPoints.  Breakable Blocks need both properties."},
    {"Block_needs_numeric_hitPoints", "You have a Block at 120x340 with a hitPoints of \"rock_7\".  This must be a number, or leave this property and damagedSpriteFile out for non-breakable Blocks."},
    {"Block_hitPoints_too_small", "You have a Block at 120x340 with a hitPoints of \"rock_7\".  This must be at least 2."},
    {"Polygon_blank_untilHitSound", "You have a PolygonStart at 120x340 with an empty untilHitSound.  If you do not wish to use an untilHitSound, omit the property."},
    {"Polygon_bad_untilHitSound", "You have a PolygonStart at 120x340 with an untilHitSound of \"rock_7\".  That sound name is unknown to this app.  Is it typoed?"},
    {"Polygon_bad_hitSound", "You have a PolygonStart at 120x340 with a hitSound that is unknown to this app.  To use the default, omit the hitSound property."},
    {"PolygonStart_bad_breakSound", "You have a PolygonStart at 120x340 with a breakSound that is unknown to this app.  To use the default, omit the breakSound property."},
    {"Polygon_bad_spriteFile", "You have a PolygonStart at 120x340 with a spriteFile of \"rock_7\".  That Polygon sprite file does not exist in this app.  If you are this level's author, please refer to the documentation for the list of supported Polygon sprite files."},
    {"Polygon_bad_popSpriteFile", "You have a PolygonStart at 120x340 with a popSpriteFile of \"rock_7\".  That Polygon sprite file does not exist in this app.  If you are this level's author, please refer to the documentation for the list of supported Polygon sprite files."},
    {"Polygon_bad_damagedSpriteFile", "You have a PolygonStart at 120x340 with a damagedSpriteFile of \"rock_7\".  That Polygon sprite file does not exist in this app.  If you are this level's author, please refer to the documentation for the list of supported Polygon sprite files."},
    {"Polygon_empty_zoneName", "You have a PolygonStart at 120x340 with an empty zoneName.  If you wish to link this Polygon to a Button, it must have a non-empty zoneName.  Otherwise, do not use any zoneName properties."},
    {"Polygon_no_multiple_zoneNames", "You have a PolygonStart at 120x340 with multiple zoneName properties.  An object may only use one."},
    {"Polygon_needs_numeric_rotateTo", "You have a PolygonStart at 120x340 with a rotateTo of \"rock_7\".  This must be a number, if you have rotateOnZoneName."},
    {"Polygon_needs_numeric_density", "You have a PolygonStart at 120x340 with a density of \"rock_7\".  This must be a number, or leave the property out to use the default."},
    {"Polygon_needs_numeric_friction", "You have a PolygonStart at 120x340 with a friction of \"rock_7\".  This must be a number, or leave the property out to use the default."},
    {"Polygon_needs_numeric_bounce", "You have a PolygonStart at 120x340 with a bounce of \"rock_7\".  This must be a number, or leave the property out to use the default."},
    {"Polygon_needs_damagedSpriteFile", "You have a PolygonStart at 120x340 with hitPoints but no damagedSpriteFile.  Breakable Polygons need both properties."},
    {"Polygon_needs_hitPoints", "You have a PolygonStart at 120x340 with a damagedSpriteFile but no hitPoints.  Breakable Polygons need both properties."},
    {"Polygon_needs_numeric_hitPoints", "You have a PolygonStart at 120x340 with a hitPoints of \"rock_7\".  This must be a number, or leave this property and damagedSpriteFile out for non-breakable Polygons."},
    {"Polygon_hitPoints_too_small", "You have a PolygonStart at 120x340 with a hitPoints of \"rock_7\".  This must be at least 2."},
    {"Cord_blank_untilHitSound", "You have a Cord at 120x340 with an empty untilHitSound.  If you do not wish to use an untilHitSound, omit the property."},
    {"Cord_bad_untilHitSound", "You have a Cord at 120x340 with an untilHitSound of \"rock_7\".  That sound name is unknown to this app.  Is it typoed?"},
    {"Cord_bad_hitSound", "You have a Cord at 120x340 with a hitSound that is unknown to this app.  To use the default, omit the hitSound property."},
    {"Button_blank_untilHitSound", "You have a Button at 120x340 with an empty untilHitSound.  If you do not wish to use an untilHitSound, omit the property."},
    {"Button_bad_untilHitSound", "You have a Button at 120x340 with an untilHitSound of \"rock_7\".  That sound name is unknown to this app.  Is it typoed?"},
    {"Button_bad_hitSound", "You have a Button at 120x340 with a hitSound that is unknown to this app.  To use the default, omit the hitSound property."},
    {"no_twoStarScore", "This map has no twoStarScore property.  This property must be present, to say what score must be obtained to get two stars on this map."},
    {"twoStarScore_must_be_number", "This map's twoStarScore property must be a number, but instead it is \"120x340\"."},
    {"no_threeStarScore", "This map has no threeStarScore property.  This property must be present, to say what score must be obtained to get three stars on this map."},
    {"threeStarScore_must_be_number", "This map's threeStarScore property must be a number, but instead it is \"120x340\"."},
    {"magnetStrength_must_be_number", "The magnetStrength for this map is \"120x340\", but magnetStrength must be a number.  If you want to use the default, omit this property."},
    {"nonexistent_tutorialModal", "You have a tutorialModal of \"120x340\", but that modal does not exist."},
    {"bad_sky_gradient_direction", "The skyGradientDirection map property is neither \"down\" nor \"right\".  Instead, it is \"120x340\"."},
    {"map_too_small", "This map is too small to make a good level.  This map is only 120x340 tiles large.  Given the map's tile size, it needs to be at least rock_7."},
    {"no_physics_layer", "You must have an object layer named Physics, where the various types of objects go."},
    {"too_many_objects", "This map's Physics layer has 120x340 objects.  That is too many for this app to play smoothly.  Please use no more than rock_7."},
    {"too_many_bodies", "This map makes 120x340 physics bodies, counting the tiles that have bodies.  That is too many for this app to play smoothly.  Please use no more than rock_7."},
    {"too_many_dynamic_shapes", "This map makes 120x340 physics shapes that move (a block or a cord is one shape, an outline one for each convex piece it is cut into, and any body that is not static counts).  That is too many for this app to play smoothly.  Please use no more than rock_7."},
    {"too_many_joints", "This map joins its bodies with 120x340 joints, counting every Weld, Cord and rail.  That is too many for this app to play smoothly.  Please use no more than rock_7."},
    {"too_many_overlaps", "This map starts with more than 120x340 pairs of physics shapes that overlap or nearly touch (piled objects, tiles side by side and the pieces of one outline all count).  That is too many for this app to play smoothly.  Please spread the objects out."},
    {"too_many_overlaps_of_one_shape", "A physics shape on this map overlaps or nearly touches 120x340 others when the level starts (a large body over a field of tiles, for instance).  That is too many for this app to play smoothly.  Please use no more than rock_7."},
    {"too_much_drawn_area", "This map's Sprites and Text boxes cover more than 120x340 screens (a Sprite counted as no more than one screen, a Text box whole, at its longest text).  That is too much for this app to draw smoothly.  Please use fewer or smaller ones."},
    {"too_many_outline_points", "You have an object at 120x340 whose outline has rock_7 points.  That is too many for this app.  Please break it into simpler objects, each with no more than 128 points."},
    {"too_many_glorpies", "This map uses 120x340 Glorpies, according to the numGlorpies parameter.  That is too many.  Please restrict it to no more than 9."},
    {"need_glorp", "You need to add the map property Glorp120x340 to note which Glorp goes in which slot.  Is Glorp number 120x340 Olly, Jozet, or someone else?"},
    {"invalid_glorp", "Glorp number 120x340 on this map, \"rock_7\", is not known to this app.  You may need to update this app to the latest version, to get all the Glorpies."},
    {"need_player_start", "You need to add a Player120x340 object, to note where Glorp number 120x340 will begin."},
    {"player_off_edge", "The Player object is outside the map's boundaries.  The object's position on this map is 120x340, while the map's size is rock_7."},
    {"AIObject_with_no_spriteSet", "You have an AIObject with no spriteSet property.  The list of spriteSets that an AIObject may use is: 120x340"},
    {"bad_AIObject_spriteSet", "You have an AIObject with a spriteSet of \"120x340\".  The list of spriteSets that an AIObject may use is: rock_7"},
    {"no_cakeSprite", "You either have no cakeSprite map property, or it is set to empty.  This map property is required.  The list of allowed cakeSprites is: 120x340"},
    {"bad_cakeSprite", "You a cakeSprite of \"120x340\".  The list of allowed cakeSprites is: rock_7"},
    {"no_Cakes", "There are no Cake objects on this map's Physics layer, nor other objects with a spawnCake property.  You must have at least 1 and no more than 5."},
    {"too_many_Cakes", "There are 120x340 Cake objects on this map's Physics layer (and/or objects with a spawnCake property).  You must have at least 1 and no more than 5."},
    {"need_numeric_numCakesRequired", "The numCakesRequired property is \"120x340\".  This must be a number at least 1, or leave it out to default it to the number of Cakes on this map."},
    {"numCakesRequired_exceeds_numCakes", "The numCakesRequired property is \"120x340\", but the number of Cakes on this map is only rock_7."},
    {"ForceZone_bad_force", "You have a ForceZone at 120x340 where the forceAmount or forceAngle is either missing or not a numberr.  These properties are required for ForceZones."},
    {"ForceZone_bad_vangle", "You have a ForceZone at 120x340 that has a vAngleCW or a vAngleCCW that is not a number.  If you do not wish to use these properties, they must not be present."},
    {"ForceZone_empty_zoneName", "The ForceZone at 120x340 has a blank zoneName.  If this ForceZone should turn on or off when a Button is pressed, use the zoneName to link it to the Button.  Otherwise, leave this property out."},
    {"ForceZone_bad_exitSound", "You have a ForceZone at 120x340 with an exitSound that is unknown to this app.  To use the default (no exitSound), omit the exitSound property."},
    {"ForceZone_bad_enterSound", "You have a ForceZone at 120x340 with an enterSound that is unknown to this app.  To use the default (no enterSound), omit the enterSound property."},
    {"EndZone_empty_zoneName", "The EndZone at 120x340 has a blank zoneName.  If this EndZone should turn on or off when a Button is pressed, use the zoneName to link it to the Button.  Otherwise, leave this property out."},
    {"EndZone_bad_enterSound", "You have an EndZone at 120x340 with an enterSound that is unknown to this app.  To use the default (no enterSound), omit the enterSound property."},
    {"ButtonZone_bad_action", "The ButtonZone at 120x340 needs to have a removeOnButton, moveOnButton, and/or rotateOnButton property, so it can do something when triggered by a Button."},
    {"ButtonZone_no_zoneName", "The ButtonZone at 120x340 needs to have a zoneName, so it can tell what Button triggers it."},
    {"AIZone_needs_numeric_walkSpeed", "You have an AIZone at 120x340 with a walkSpeed of \"rock_7\".  This property must be a number, if it is present."},
    {"AIZone_needs_numeric_upSpeed", "You have an AIZone at 120x340 with an upSpeed of \"rock_7\".  This property must be a number, if it is present."},
    {"AIZone_needs_numeric_downSpeed", "You have an AIZone at 120x340 with a downSpeed of \"rock_7\".  This property must be a number, if it is present."},
    {"AIZone_needs_numeric_jumpForce", "You have an AIZone at 120x340 with a jumpForce of \"rock_7\".  This property must be a number, if it is present."},
    {"AIZone_only_one_upSpeed_downSpeed_jumpForce", "You have an AIZone at 120x340 with that uses two or more of upSpeed, downSpeed, and jumpForce.  These properties are mutually exclusive, so at most one may be present."},
    {"ButtonZone_unused_zoneName", "The ButtonZone at 120x340 has a zoneName of \"rock_7\", but no Button triggers this zoneName."},
    {"magnetRadius_must_be_number", "The magnetRadius for this map is \"120x340\", but magnetRadius must be a number.  If you want to use the default, omit this property."},
    {"PolygonPoint_needs_pointSet", "You have a PolygonPoint at 120x340 with no pointSet property.  What Polygon does it belong to?"},
    {"PolygonPoint_empty_pointSet", "You have a PolygonPoint at 120x340 with an empty pointSet property.  What Polygon does it belong to?"},
    {"PolygonPoint_needs_pointNumber", "You have a PolygonPoint at 120x340 with no pointNumber property.  This property is needed to show the order of the points."},
    {"PolygonPoint_needs_numeric_pointNumber", "You have a PolygonPoint at 120x340 with a pointNumber property of \"rock_7\".  This mustbe a number."},
    {"Polygon_needs_pointSet", "You have a PolygonStart at 120x340 with no pointSet property.  What Polygon does it belong to?"},
    {"Polygon_empty_pointSet", "You have a PolygonStart at 120x340 with an empty pointSet property.  What Polygon does it belong to?"},
    {"Polygon_duplicate_pointSet", "You have a PolygonStart at 120x340 and another at rock_7, both of which have the same pointSet.  Each PolygonStart is the start of a new Polygon, and so must have a unique pointSet parameter."},
    {"Polygon_needs_multiple_PolygonPoints", "You have a PolygonStart at 120x340 that has less than 2 associated PolygonPoints.  This isn't even a triangle.  A Polygon is comprised of at least 3 and no more than 8 points: the PolygonStart and 2-7 PolygonPoints."},
    {"Polygon_too_many_PolygonPoints", "You have a PolygonStart at 120x340 that has more than 7 associated PolygonPoints.  Please break this into simpler objects.  A Polygon is comprised of at least 3 and no more than 8 points: the PolygonStart and 2-7 PolygonPoints."},
    {"Polygon_must_be_convex_clockwise", "You have a PolygonStart at 120x340 with an incorrectly placed set of PolygonPoints.  The PolygonStart must be the leftmost point (or one of them, if more than one are equally leftmost), and the PolygonPoints must go clockwise from there to form a convex object."},
    {"Weld_without_object", "You have a Weld at 120x340 that does not connect to any object a Weld can connect to.  Welds connect other things.  Maybe you forgot to put a Block, Orb, or polygon overlapping the Weld?"},
    {"Weld_single_object", "You have a Weld at 120x340 that only connects to one other object.  A Weld connects exactly two other objects."},
    {"Weld_triple_object", "You have a Weld at 120x340 that connects to three or more objects.  A Weld connects exactly two other objects."},
    {"Cord_needs_cordName", "You have a Cord at 120x340 that has no cordName property."},
    {"Cord_cordName_overused", "You have a Cord at 120x340 with a cordName of \"rock_7\", but at least 2 other Cords use it.  Exactly 2 Cord objects must be defined for each cordName, to note the ends of the Cord."},
    {"Cord_without_other_end", "You have a Cord at 120x340 with a cordName of \"rock_7\" that does not have a corresponding other end.  A Cord is made of exactly 2 Cord objects, one for either end of the cord."},
    {"Cord_without_object", "You have a Cord at 120x340 that does not connect to any object a Cord can connect to.  Cords connect other things.  Maybe you forgot to put a Block, Orb, or polygon overlapping the Cord at that end?"},
    {"Cord_bad_resizeableFile", "You have a Cord at 120x340 with a resizeableFile that is unknown to this app.  To default this Cord to a blank grey rod, omit this property from both Cord objects that designate this cord."},
    {"Cord_needs_numeric_fuseTimer", "You have a Cord at 120x340 with a fuseTimer of \"rock_7\".  This needs to be a number.  If you do not wish to use this property, leave it out."},
    {"bad_spriteFile_location", "You have an object at \"120x340\" with a spriteFile of \"rock_7\".  That sprite file does not exist in this app.  If you are this level's author, please refer to the documentation for the list of supported sprite files."},
    {"bad_resizeableFile_location", "You have an object at \"120x340\" with a resizeableFile of \"rock_7\".  That resizeable file does not exist in this app.  If you are this level's author, please refer to the documentation for the list of supported resizeable files."},
    {"empty_zoneName", "You have an object at 120x340 with an empty zoneName.  If you wish to link this object to a Button, it must have a non-empty zoneName.  Otherwise, do not use any zoneName properties."},
    {"Button_no_spriteSet", "The Button at 120x340 has no spriteSet property, but it needs one.  Valid spriteSets for Buttons are: red_button, snow_red_button, fan_button, invisible_button, cave_button, lantern_button, nozzle_button"},
    {"Button_bad_spriteSet", "The Button at 120x340 has a spriteSet of \"rock_7\".  Valid spriteSets for Buttons are: red_button, snow_red_button, fan_button, invisible_button, cave_button, nozzle_button"},
    {"Button_no_zoneName", "The Button at 120x340 needs to have a zoneName, so it can tell what ButtonZone(s) it triggers."},
    {"Button_unused_zoneName", "The Button at 120x340 has a zoneName of \"rock_7\", but no ButtonZone uses this zoneName."},
    {"Button_duplicate_zoneName", "The Buttons at 120x340 and rock_7 have the same zoneName.  They would both trigger the same zone(s).  This app is optimized for simpler puzzles than that."},
    {"bad_spriteFile", "You have an object with a spriteFile of \"120x340\".  That sprite file does not exist in this app.  If you are this level's author, please refer to the documentation for the list of supported sprite files."},
    {"camera_needs_numeric_delay", "One of your Camera objects, at 120x340, has a delay property of rock_7.  This needs to be a number.  If you do not wish to use this property, leave it out."},
};

// The messages whose wording depends on whether the value is 7 bytes long.
struct TwoForm {
  // Unlike the rows of kMessages, several rows may carry the same type here, since each type needs
  // one value of 7 bytes and one of another length to reach both wordings.
  const char* type;
  // Which of the two is measured depends on the type. The sky gradient types judge a and leave b
  // as an empty Value(), while the types ending in _location show a as the object's position and
  // judge b. For bad_color_location with a "120x340" and b "red", the length reported is 3, that
  // of b, although a is itself 7 bytes long.
  Value a, b;
  // The full text for this one pair of values, with the byte count already written in where the
  // longer wording is expected.
  const char* message;
};

}  // namespace

// Covers the types with a single fixed sentence. The two parameters have different texts, so a
// message that swapped them would not match: Orb_bad_spriteFile must show 120x340 as the place and
// rock_7 as the file. Parameters that a sentence has no room for are simply not shown, as in
// no_physics_layer, which reads the same whatever is passed.
TEST(LevelErrorCatalogue, EveryMessageReadsAsWritten) {
  // The checks inside are EXPECT and not ASSERT, so a mismatch does not end the loop and one run
  // reports all the rows that differ.
  for (const auto& e : kMessages) {
    // All rows share the same two check lines, so a failure's line number cannot tell which row it
    // came from. The trace adds the type to the failure output and is dropped at the end of each
    // pass.
    SCOPED_TRACE(e.type);
    // Asked separately because levelErrorMessage also returns a text for a type it does not know.
    // With this check, a type missing from the catalogue shows up as missing and not merely as a
    // wrong sentence.
    EXPECT_TRUE(glorp::level::hasCatalogueMessage(e.type));
    // The expected side is a plain character pointer. EXPECT_EQ compares two such pointers by
    // address, so this line relies on levelErrorMessage returning a string type, which makes it a
    // comparison of contents.
    EXPECT_EQ(levelErrorMessage(e.type, Value("120x340"), Value("rock_7")), e.message);
  }
}

// Guards the list of types in both directions: a type dropped from the catalogue fails, and so
// does one added without an expectation here. The wording test alone would miss the second case,
// since it only asks about types it already knows.
TEST(LevelErrorCatalogue, HoldsExactlyTheListedTypes) {
  // A set, because the order in which the catalogue lists its types is not part of what is
  // checked. It also compares by content, which a set of raw character pointers would not do.
  std::set<std::string> expected;
  // Takes the types straight from the wording table, so the two tests cannot drift apart. A type
  // that occurs twice in the table becomes one entry here.
  for (const auto& e : kMessages) expected.insert(e.type);
  // These types are listed in the catalogue but have no row in kMessages. The five colour types
  // have two wordings each and are checked in the colour test below. The level file type is added
  // through its named constant, so this list follows the constant if its text changes.
  for (const char* t : {"bad_sky_gradient_start", "bad_sky_gradient_end", "bad_color_location",
                        "bad_colorRight_location", "bad_colorBottom_location", glorp::level::kBadLevelFile})
    expected.insert(t);
  // The result is kept in a variable so that begin() and end() below belong to the same container,
  // and so that its size can still be compared after the copy into the set.
  auto types = glorp::level::catalogueTypes();
  // Copying into a set drops repeats and sorts, which makes the comparison independent of order
  // but hides duplicates. The size check that follows brings those back to light.
  std::set<std::string> actual(types.begin(), types.end());
  // If the catalogue listed three types and two were equal, the set would hold 2 entries against a
  // size of 3 and this line would fail. The set comparison on its own would accept that list.
  EXPECT_EQ(actual.size(), types.size()) << "a type is listed twice";
  // Equality needs both sets to have the same members, so a missing type and an extra one both
  // fail here, and the failure output prints the two sets.
  EXPECT_EQ(actual, expected);
  // The two types without a message of their own.
  for (const char* t : {"bad_textColor", "Polygon_needs_PolygonPoints"})
    EXPECT_FALSE(glorp::level::hasCatalogueMessage(t)) << t;
}

// A colour message has a short form for values of exactly 7 bytes and a longer form, which adds
// the expected and the actual length, for the rest. Seven bytes does not mean a valid colour:
// "#GGHHII" has the right length but letters that are not hex digits, so telling its author the
// length would not help. "#12345" is 6 bytes and gets the longer form with "(6 characters long)".
TEST(LevelErrorCatalogue, ColourMessagesTellTheLengthWhenNotSevenBytes) {
  // The length is taken from the value's text, whatever its type. The number 1234567 becomes seven
  // digits and gets the short form, the boolean true becomes "true" with length 4, and an empty
  // text reports 0. In the accented row, one byte for # and two for each of three letters give 1 +
  // 3 * 2 = 7, although a reader sees four characters. When adding such rows, remember that a \x
  // escape takes in all hex digits that follow it, so a letter from a to f must not come directly
  // after one.
  const TwoForm cases[] = {
      {"bad_sky_gradient_start", Value("#12345"), Value(),
       "The skyGradientStart map property is not in #RRGGBB format (7 characters long).  Instead, it is \"#12345\" (6 "
       "characters long)."},
      {"bad_sky_gradient_start", Value("#GGHHII"), Value(),
       "The skyGradientStart map property is not in #RRGGBB format.  Instead, it is \"#GGHHII\"."},
      {"bad_sky_gradient_end", Value(""), Value(),
       "The skyGradientEnd map property is not in #RRGGBB format (7 characters long).  Instead, it is \"\" (0 "
       "characters long)."},
      {"bad_sky_gradient_end", Value(1234567), Value(),
       "The skyGradientEnd map property is not in #RRGGBB format.  Instead, it is \"1234567\"."},
      // Bytes, not letters: "#\u00e9\u00e9\u00e9" is 7 bytes.
      {"bad_sky_gradient_end", Value("#\xc3\xa9\xc3\xa9\xc3\xa9"), Value(),
       "The skyGradientEnd map property is not in #RRGGBB format.  Instead, it is \"#\xc3\xa9\xc3\xa9\xc3\xa9\"."},
      {"bad_color_location", Value("120x340"), Value("red"),
       "You have an object at \"120x340\" with a color that is not in #RRGGBB format (7 characters long).  Instead, it "
       "is \"red\" (3 characters long)."},
      {"bad_color_location", Value("120x340"), Value("#00zz00"),
       "You have an object at \"120x340\" with a color that is not in #RRGGBB format.  Instead, it is \"#00zz00\"."},
      {"bad_colorRight_location", Value("5x6"), Value("#0000000"),
       "You have an object at \"5x6\" with a colorRight that is not in #RRGGBB format (7 characters long).  Instead, "
       "it is \"#0000000\" (8 characters long)."},
      {"bad_colorRight_location", Value("5x6"), Value("#abcdeg"),
       "You have an object at \"5x6\" with a colorRight that is not in #RRGGBB format.  Instead, it is \"#abcdeg\"."},
      {"bad_colorBottom_location", Value("5x6"), Value(true),
       "You have an object at \"5x6\" with a colorBottom that is not in #RRGGBB format (7 characters long).  Instead, "
       "it is \"true\" (4 characters long)."},
      {"bad_colorBottom_location", Value("5x6"), Value("#ABCDEX"),
       "You have an object at \"5x6\" with a colorBottom that is not in #RRGGBB format.  Instead, it is \"#ABCDEX\"."},
  };
  // Sky gradient and object colour types go through the same loop, since a and b are passed in the
  // same places for both. The difference in which one is measured lies inside levelErrorMessage.
  for (const auto& c : cases) {
    // The type alone would not identify the row, because each type appears more than once. Both
    // values are added in dumped form, which works for the number, the boolean and the absent
    // value as well as for texts.
    SCOPED_TRACE(std::string(c.type) + " " + c.b.dump() + c.a.dump());
    // Both values are always passed, including an absent b for the sky types, where it must leave
    // no mark on the message.
    EXPECT_EQ(levelErrorMessage(c.type, c.a, c.b), c.message);
  }
}

// A type with no sentence of its own still gives a readable text that names the type and shows the
// parameters. The bad_levelFile row is the exception in this table: it has its own sentence, with
// the path in quotes, and does not use the general wording.
TEST(LevelErrorCatalogue, TypesWithoutAMessageShowTheGeneralText) {
  // Declared inside the test, so its name stays local and another test can use the same name for a
  // struct of a different shape.
  struct Case {
    // Shown unchanged in the general text, so an unknown type can be recognised from the message.
    // The empty type is accepted too, and the text then ends with the blank that follows the word
    // "type".
    const char* type;
    // Value() stands for an absent parameter and differs from Value("") and Value(false), which
    // are both present. The general text has to keep these apart, so the rows use all three.
    Value a, b;
    // The general text has three endings: nothing at all, not even a full stop, without
    // parameters; "with parameter" and one quoted value; or "with parameters" and two quoted
    // values.
    const char* message;
  };
  // Parameter a decides first. With a "one" and b 2 the text ends in "one" and "2", the number
  // being quoted like a text; with a false and no b it ends in "false". When a is absent, a b of
  // "b" changes nothing and the text stops after the type, just as in the row where both are
  // absent.
  const Case cases[] = {
      {"bad_textColor", Value("red"), Value(),
       "Could not load level due to unknown error type bad_textColor with parameter \"red\"."},
      {"Polygon_needs_PolygonPoints", Value("64:96"), Value(),
       "Could not load level due to unknown error type Polygon_needs_PolygonPoints with parameter \"64:96\"."},
      {"bad_levelFile", Value("levelobjects/W3L4.tmx"), Value(),
       "Could not load the level file \"levelobjects/W3L4.tmx\".  It is missing, cannot be read, or is not a map "
       "saved by the map editor.  If you are this level's author, save it again as a finite map in TMX format."},
      {"made_up", Value("one"), Value(2),
       "Could not load level due to unknown error type made_up with parameters \"one\" and \"2\"."},
      // The empty text is a parameter; only nothing is absent.
      {"made_up", Value(""), Value(""),
       "Could not load level due to unknown error type made_up with parameters \"\" and \"\"."},
      {"made_up", Value(false), Value(), "Could not load level due to unknown error type made_up with parameter \"false\"."},
      {"made_up", Value(), Value(), "Could not load level due to unknown error type made_up"},
      // b without a: the text without parameters.
      {"made_up", Value(), Value("b"), "Could not load level due to unknown error type made_up"},
      {"", Value(), Value(), "Could not load level due to unknown error type "},
  };
  // The general wording is checked through the same function as the catalogue sentences, so
  // callers need not find out first whether a type is known.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // This pins the exact ending as well, so a full stop added to the form without parameters, or
    // a second pair of quotes printed for an absent b, would fail.
    EXPECT_EQ(levelErrorMessage(c.type, c.a, c.b), c.message);
  }
}

// Looks at how values are put into a sentence. The placeholder case needs both values placed in
// one pass: replacing a first and then b would find the <b> that came from a and turn the position
// into <a>. The list text puts a blank before each name and the sentence has one after its colon,
// hence the two blanks before GOBBLER. In the last case an absent b and an empty one give equal
// texts, unlike in the general wording, where an empty text still counts as a parameter.
TEST(LevelErrorCatalogue, ParametersGoInWhereverTheMessageShowsThem) {
  // A number parameter, used twice.
  EXPECT_EQ(levelErrorMessage("need_glorp", Value(3), Value()),
            "You need to add the map property Glorp3 to note which Glorp goes in which slot.  Is Glorp number 3 "
            "Olly, Jozet, or someone else?");
  // The allowed-set list begins with its blank, right after the colon.
  EXPECT_EQ(levelErrorMessage("bad_AIObject_spriteSet", Value("ZOMBIE"),
                              Value(glorp::level::spriteSetListText({"GOBBLER", "SPEARMINT"}))),
            "You have an AIObject with a spriteSet of \"ZOMBIE\".  The list of spriteSets that an AIObject may use "
            "is:  GOBBLER SPEARMINT");
  // A parameter that holds a placeholder is put in as it is, never expanded.
  EXPECT_EQ(levelErrorMessage("Cord_without_other_end", Value("<b>"), Value("<a>")),
            "You have a Cord at <b> with a cordName of \"<a>\" that does not have a corresponding other end.  A Cord "
            "is made of exactly 2 Cord objects, one for either end of the cord.");
  // A missing parameter in a message that shows it reads as the empty text.
  EXPECT_EQ(levelErrorMessage("bad_spriteFile_location", Value("10x20"), Value("")),
            levelErrorMessage("bad_spriteFile_location", Value("10x20"), Value()));
}

// Positions, points and sizes are built from two numbers and a separator, with no blanks. The
// results are ready to be passed as message parameters, so their form is what a level's author
// gets to read.
TEST(LevelErrorParameters, TextForms) {
  using namespace glorp::level;
  // Whole numbers carry no decimal point, and the horizontal value comes before the x.
  EXPECT_EQ(positionText(120, 340), "120x340");
  // A fraction is kept as it is and a minus sign stays directly after the separator, so nothing is
  // rounded to whole pixels or clamped at zero.
  EXPECT_EQ(positionText(12.5, -3), "12.5x-3");
  // Points use a colon where positions use an x. The parameter "64:96" in the test of the general
  // wording has this same form.
  EXPECT_EQ(pointText(120, 340), "120:340");
  // Negative zero prints as 0, without a sign. The argument must be written -0.0, because -0 is an
  // integer expression equal to plain 0 and would not exercise this case.
  EXPECT_EQ(pointText(-0.0, 0.25), "0:0.25");
  // Sizes look just like positions, so only the sentence around them tells a reader which is
  // meant, as in player_off_edge, which shows one of each.
  EXPECT_EQ(sizeText(960, 640), "960x640");
  // The blank belongs in front of each name, not between names, so the result starts with one.
  // Sentences that show such a list depend on it for their spacing.
  EXPECT_EQ(spriteSetListText({"cake_choco", "cake_pink", "cake_green"}), " cake_choco cake_pink cake_green");
  // With no names there is no blank either, so the result is truly empty.
  EXPECT_EQ(spriteSetListText({}), "");
}

// Covers parameterText, which turns a single value of any kind into text. Numbers are printed with
// at most 14 significant digits and no trailing zeros, texts come out bare, an absent value gives
// an empty text, and lists and objects become compact JSON.
TEST(LevelErrorParameters, NumbersInShortestFormAndOtherValuesAsJson) {
  struct Case {
    // The kind of value matters as much as its amount: 320 and 320.0 are stored as an integer and
    // a floating point number, and must still print alike.
    Value v;
    // Held as std::string, so the comparison below is by content whatever string type the function
    // returns.
    std::string text;
  };
  // Some numbers worked through: 1.0 / 3 stops after fourteen threes. 123456789012349 has 15
  // digits, so the last one rounds the 4 before it up to 5, and the exponent form appears because
  // the value no longer fits in 14 digits. The largest 64-bit unsigned value rounds to
  // 1.8446744073710e+19 and loses its final zero; read as signed it would print as -1. A text is
  // bare on its own but quoted inside a list, as "a" is in [1,"a",2.5].
  const Case cases[] = {
      {Value(320), "320"},
      {Value(320.0), "320"},
      {Value(12.5), "12.5"},
      {Value(-7), "-7"},
      {Value(0.1), "0.1"},
      {Value(1.0 / 3), "0.33333333333333"},
      {Value(123456789012349.0), "1.2345678901235e+14"},
      {Value(1e20), "1e+20"},
      {Value(-0.0), "0"},
      {Value(static_cast<uint64_t>(18446744073709551615ull)), "1.844674407371e+19"},
      {Value("plain text"), "plain text"},
      {Value(""), ""},
      {Value(true), "true"},
      {Value(false), "false"},
      {Value(), ""},
      {Value::array({1, "a", 2.5}), "[1,\"a\",2.5]"},
      {Value::array(), "[]"},
      {Value::object({{"k", 1}}), "{\"k\":1}"},
  };
  // The rows share one check, so a new kind of value needs only a new row, provided it can be
  // dumped for the trace.
  for (const auto& c : cases) {
    // Shows the value as stored, which helps where two rows expect the same text, such as the
    // empty text and the absent value. No row holds malformed UTF-8, so dump() is not asked to
    // print any here; such values are tried after the loop.
    SCOPED_TRACE(c.v.dump());
    EXPECT_EQ(glorp::level::parameterText(c.v), c.text);
  }
  // Bad UTF-8 inside a list is printed, not thrown; a bad text is kept as it is.
  Value badList = Value::array({std::string("a\xff")});
  // The byte 0xff never occurs in valid UTF-8. Only the absence of an exception is checked, so the
  // text that takes the place of the bad byte is left open.
  EXPECT_NO_THROW(glorp::level::parameterText(badList));
  // A text on its own does not go through JSON output, so its bytes arrive unchanged, including
  // the bad one.
  EXPECT_EQ(glorp::level::parameterText(Value(std::string("a\xff"))), "a\xff");
  // Sends the same list through a whole message. The density sentence shows its second parameter,
  // so the list really is turned into text here, and reporting a level error must not itself end
  // in an exception.
  EXPECT_NO_THROW(levelErrorMessage("Orb_needs_numeric_density", Value("1x1"), badList));
}
