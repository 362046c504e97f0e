/*
 * Turns a level error's type and two parameter values into the sentence the player reads. The
 * messages sit in one catalogue, built on first use from shared templates and single entries, with
 * an index over it for lookup by type. A shared template passes through substitute twice: at build
 * time for the kind of object, and at report time for the parameters. levelErrorMessageInWorld
 * stands in front of levelErrorMessage and replaces the text when one of the game's own files is
 * to blame. The small text helpers write positions, sizes and lists for use as parameters.
 */
#include "level/errors/LevelErrors.h"

#include <map>
#include <utility>

namespace glorp::level {

using platform::Value;

// Joins two formatted numbers with an x and no spaces; sizeText reuses it, so a change to the
// separator here alters sizes as well as positions.
std::string positionText(double x, double y) { return platform::formatNumber(x) + "x" + platform::formatNumber(y); }

// The same pair joined with a colon, so a point does not read like a position: formatted numbers 3
// and 4 give 3:4 rather than 3x4.
std::string pointText(double x, double y) { return platform::formatNumber(x) + ":" + platform::formatNumber(y); }

std::string sizeText(double width, double height) { return positionText(width, height); }

// Puts a space before each name, the first included, so the names red and blue give " red blue"
// and an empty list gives an empty text.
std::string spriteSetListText(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += " " + n;
  return out;
}

std::string parameterText(const Value& v) {
  // Null means an absent parameter and gives an empty text, so its placeholder disappears from the
  // message instead of showing a word for null.
  if (v.is_null()) return {};
  return platform::toDisplayText(v);
}

namespace {

// A message with placeholders <a>, <b>, <length of a> and <length of b>.
// Some messages come in two forms: `text` when the parameter named by
// `lengthOf` is not 7 bytes long, `sevenBytes` when it is.
struct Message {
  // Also the form used when lengthOf is 0, whatever the parameters measure; a plain entry fills
  // just this field.
  std::string text;
  // An entry that sets lengthOf must fill this too, since a 7-byte parameter then selects it and
  // an empty text would blank the message.
  std::string sevenBytes{};
  // Which parameter is measured: 'a', or another nonzero letter for b; 0 means the entry has one
  // form.
  char lengthOf = 0;
};

using Catalogue = std::vector<std::pair<std::string, Message>>;

// Replaces each key of `subs` in `tmpl`, in one pass, so a parameter that
// itself contains a placeholder is never expanded again.
std::string substitute(std::string_view tmpl, const std::vector<std::pair<std::string, std::string>>& subs) {
  std::string out;
  out.reserve(tmpl.size() + 64);
  size_t i = 0;
  while (i < tmpl.size()) {
    bool matched = false;
    // Keys are tried only at a '<', so each key must begin with one. A '<' that starts no key is
    // copied as plain text, which lets addBodyFamily fill <object> and <kind> while <a> and <b>
    // stay in place for levelErrorMessage.
    if (tmpl[i] == '<') {
      for (const auto& [key, value] : subs) {
        if (tmpl.substr(i, key.size()) == key) {
          out += value;
          i += key.size();
          matched = true;
          break;
        }
      }
    }
    if (!matched) out += tmpl[i++];
  }
  return out;
}

// The 17 checks that Orb, Block and polygon objects share (Cord and Button
// objects share the first three). <object> and <kind> are filled per kind.
const std::vector<std::pair<std::string, std::string>>& bodyChecks() {
  // Order matters: addBodyFamily takes the entries from the front, and a Cord or Button gets the
  // first three. Those three must stay free of <kind>, because both of these kinds pass an empty
  // text for it.
  static const std::vector<std::pair<std::string, std::string>> checks = {
      {"blank_untilHitSound",
       "You have <object> at <a> with an empty untilHitSound.  If you do not wish to use an untilHitSound, omit the "
       "property."},
      {"bad_untilHitSound",
       "You have <object> at <a> with an untilHitSound of \"<b>\".  That sound name is unknown to this app.  Is it "
       "typoed?"},
      {"bad_hitSound",
       "You have <object> at <a> with a hitSound that is unknown to this app.  To use the default, omit the hitSound "
       "property."},
      {"bad_breakSound",
       "You have <object> at <a> with a breakSound that is unknown to this app.  To use the default, omit the "
       "breakSound property."},
      {"bad_spriteFile",
       "You have <object> at <a> with a spriteFile of \"<b>\".  That <kind> sprite file does not exist in this app.  "
       "If you are this level's author, please refer to the documentation for the list of supported <kind> sprite "
       "files."},
      {"bad_popSpriteFile",
       "You have <object> at <a> with a popSpriteFile of \"<b>\".  That <kind> sprite file does not exist in this "
       "app.  If you are this level's author, please refer to the documentation for the list of supported <kind> "
       "sprite files."},
      {"bad_damagedSpriteFile",
       "You have <object> at <a> with a damagedSpriteFile of \"<b>\".  That <kind> sprite file does not exist in "
       "this app.  If you are this level's author, please refer to the documentation for the list of supported "
       "<kind> sprite files."},
      {"empty_zoneName",
       "You have <object> at <a> with an empty zoneName.  If you wish to link this <kind> to a Button, it must have "
       "a non-empty zoneName.  Otherwise, do not use any zoneName properties."},
      {"no_multiple_zoneNames",
       "You have <object> at <a> with multiple zoneName properties.  An object may only use one."},
      {"needs_numeric_rotateTo",
       "You have <object> at <a> with a rotateTo of \"<b>\".  This must be a number, if you have rotateOnZoneName."},
      {"needs_numeric_density",
       "You have <object> at <a> with a density of \"<b>\".  This must be a number, or leave the property out to use "
       "the default."},
      {"needs_numeric_friction",
       "You have <object> at <a> with a friction of \"<b>\".  This must be a number, or leave the property out to "
       "use the default."},
      {"needs_numeric_bounce",
       "You have <object> at <a> with a bounce of \"<b>\".  This must be a number, or leave the property out to use "
       "the default."},
      {"needs_damagedSpriteFile",
       "You have <object> at <a> with hitPoints but no damagedSpriteFile.  Breakable <kind>s need both properties."},
      {"needs_hitPoints",
       "You have <object> at <a> with a damagedSpriteFile but no hitPoints.  Breakable <kind>s need both "
       "properties."},
      {"needs_numeric_hitPoints",
       "You have <object> at <a> with a hitPoints of \"<b>\".  This must be a number, or leave this property and "
       "damagedSpriteFile out for non-breakable <kind>s."},
      {"hitPoints_too_small", "You have <object> at <a> with a hitPoints of \"<b>\".  This must be at least 2."},
  };
  return checks;
}

// Crosses the shared checks with the kinds of object. Three kinds take 17 checks and two take 3,
// so 3 * 17 + 2 * 3 = 57 entries come out, named by prefix, underscore and check, such as
// Orb_bad_hitSound, with one exception below.
void addBodyFamily(Catalogue& c) {
  struct Kind {
    // Goes into the error type, so it must match what the code that reports the error passes to
    // errorOut.
    const char* prefix;
    const char* object;
    const char* kind;
    size_t checks;  // how many of the shared checks apply
  };
  const Kind kinds[] = {
      {"Orb", "an Orb", "Orb", 17},        {"Block", "a Block", "Block", 17}, {"Polygon", "a PolygonStart", "Polygon", 17},
      {"Cord", "a Cord", "", 3},           {"Button", "a Button", "", 3},
  };
  for (const auto& k : kinds) {
    // The index runs up to k.checks, which must not exceed the 17 entries of bodyChecks; a check
    // added at the end of that list needs the counts above raised to take part.
    for (size_t i = 0; i < k.checks; ++i) {
      const auto& [suffix, tmpl] = bodyChecks()[i];
      std::string name = std::string(k.prefix) + "_" + suffix;
      // This one type goes by the longer prefix PolygonStart; a report under
      // Polygon_bad_breakSound would miss the index and get the unknown-type sentence.
      if (name == "Polygon_bad_breakSound") name = "PolygonStart_bad_breakSound";
      // Just text is filled, so lengthOf stays 0 and these messages have a single form. For an
      // Orb, "You have <object> at <a>" becomes "You have an Orb at <a>" here, and <a> is filled
      // when the message is asked for.
      c.push_back({name, {substitute(tmpl, {{"<object>", k.object}, {"<kind>", k.kind}})}});
    }
  }
}

// A colour-like value: the long form tells the length when it is not 7 bytes.
Message colourMessage(const std::string& head, const std::string& param) {
  const std::string p = "<" + param + ">";
  // A wrong length is told along with the value; at 7 bytes the length is right and the fault must
  // lie in the characters, so the second form leaves it out. A value of #12345 has 6 bytes and the
  // text ends in "(6 characters long)", while #12345G has 7 and gets the second form. param[0]
  // becomes lengthOf, so param must be "a" or "b".
  return {head + " not in #RRGGBB format (7 characters long).  Instead, it is \"" + p + "\" (<length of " + param +
              "> characters long).",
          head + " not in #RRGGBB format.  Instead, it is \"" + p + "\".", param[0]};
}

// Fills the list from scratch; catalogue() calls it once and keeps the result. Types must be
// unique, because the index keeps the first entry of a type and a second would be out of reach.
Catalogue buildCatalogue() {
  Catalogue c;
  addBodyFamily(c);
  auto add = [&c](const char* type, Message m) { c.push_back({type, std::move(m)}); };

  // Map properties, layers and size.
  add("no_twoStarScore",
      {"This map has no twoStarScore property.  This property must be present, to say what score must be obtained to "
       "get two stars on this map."});
  add("twoStarScore_must_be_number",
      {"This map's twoStarScore property must be a number, but instead it is \"<a>\"."});
  add("no_threeStarScore",
      {"This map has no threeStarScore property.  This property must be present, to say what score must be obtained "
       "to get three stars on this map."});
  add("threeStarScore_must_be_number",
      {"This map's threeStarScore property must be a number, but instead it is \"<a>\"."});
  add("magnetStrength_must_be_number",
      {"The magnetStrength for this map is \"<a>\", but magnetStrength must be a number.  If you want to use the "
       "default, omit this property."});
  add("nonexistent_tutorialModal", {"You have a tutorialModal of \"<a>\", but that modal does not exist."});
  // For the map's colours a is the value itself, so its length decides the form; the object
  // colours further down give the place in a and the value in b.
  add("bad_sky_gradient_start", colourMessage("The skyGradientStart map property is", "a"));
  add("bad_sky_gradient_end", colourMessage("The skyGradientEnd map property is", "a"));
  add("bad_sky_gradient_direction",
      {"The skyGradientDirection map property is neither \"down\" nor \"right\".  Instead, it is \"<a>\"."});
  add("map_too_small",
      {"This map is too small to make a good level.  This map is only <a> tiles large.  Given the map's tile size, "
       "it needs to be at least <b>."});
  add("no_physics_layer",
      {"You must have an object layer named Physics, where the various types of objects go."});
  // In this entry and the ones on bodies, moving shapes and joints, a is the count found and b the
  // limit, so raising a limit in the check needs no change to the text.
  add("too_many_objects",
      {"This map's Physics layer has <a> objects.  That is too many for this app to play smoothly.  Please use no "
       "more than <b>."});
  add("too_many_bodies",
      {"This map makes <a> physics bodies, counting the tiles that have bodies.  That is too many for this app to "
       "play smoothly.  Please use no more than <b>."});
  add("too_many_dynamic_shapes",
      {"This map makes <a> physics shapes that move (a block or a cord is one shape, an outline one for each convex "
       "piece it is cut into, and any body that is not static counts).  That is too many for this app to play "
       "smoothly.  Please use no more than <b>."});
  add("too_many_joints",
      {"This map joins its bodies with <a> joints, counting every Weld, Cord and rail.  That is too many for this "
       "app to play smoothly.  Please use no more than <b>."});
  // Here a is the limit and not a count: the text says "more than <a>" and has no place for b.
  add("too_many_overlaps",
      {"This map starts with more than <a> pairs of physics shapes that overlap or nearly touch (piled objects, "
       "tiles side by side and the pieces of one outline all count).  That is too many for this app to play "
       "smoothly.  Please spread the objects out."});
  add("too_many_overlaps_of_one_shape",
      {"A physics shape on this map overlaps or nearly touches <a> others when the level starts (a large body over a "
       "field of tiles, for instance).  That is too many for this app to play smoothly.  Please use no more than "
       "<b>."});
  add("too_much_drawn_area",
      {"This map's Sprites and Text boxes cover more than <a> screens (a Sprite counted as no more than one screen, a "
       "Text box whole, at its longest text).  That is too much for this app to draw smoothly.  Please use fewer or "
       "smaller ones."});
  // The 128 is part of the text and not a parameter, so a new limit for outline points must be
  // written here too. a is the object's place and b its number of points.
  add("too_many_outline_points",
      {"You have an object at <a> whose outline has <b> points.  That is too many for this app.  Please break it "
       "into simpler objects, each with no more than 128 points."});

  // Creature slots, AI and cake sprite sets, cake counts.
  add("too_many_glorpies",
      {"This map uses <a> Glorpies, according to the numGlorpies parameter.  That is too many.  Please restrict it "
       "to no more than 9."});
  // a is used twice and substitute fills both places: slot 3 gives "Glorp3" and "Glorp number 3".
  add("need_glorp",
      {"You need to add the map property Glorp<a> to note which Glorp goes in which slot.  Is Glorp number <a> "
       "Olly, Jozet, or someone else?"});
  add("invalid_glorp",
      {"Glorp number <a> on this map, \"<b>\", is not known to this app.  You may need to update this app to the "
       "latest version, to get all the Glorpies."});
  add("need_player_start", {"You need to add a Player<a> object, to note where Glorp number <a> will begin."});
  add("player_off_edge",
      {"The Player object is outside the map's boundaries.  The object's position on this map is <a>, while the "
       "map's size is <b>."});
  add("AIObject_with_no_spriteSet",
      {"You have an AIObject with no spriteSet property.  The list of spriteSets that an AIObject may use is: <a>"});
  add("bad_AIObject_spriteSet",
      {"You have an AIObject with a spriteSet of \"<a>\".  The list of spriteSets that an AIObject may use is: <b>"});
  add("no_cakeSprite",
      {"You either have no cakeSprite map property, or it is set to empty.  This map property is required.  The list "
       "of allowed cakeSprites is: <a>"});
  add("bad_cakeSprite", {"You a cakeSprite of \"<a>\".  The list of allowed cakeSprites is: <b>"});
  add("no_Cakes",
      {"There are no Cake objects on this map's Physics layer, nor other objects with a spawnCake property.  You "
       "must have at least 1 and no more than 5."});
  // The range of 1 to 5 is fixed text in this entry and in no_Cakes, so both must change together
  // if the range does.
  add("too_many_Cakes",
      {"There are <a> Cake objects on this map's Physics layer (and/or objects with a spawnCake property).  You must "
       "have at least 1 and no more than 5."});
  add("need_numeric_numCakesRequired",
      {"The numCakesRequired property is \"<a>\".  This must be a number at least 1, or leave it out to default it "
       "to the number of Cakes on this map."});
  add("numCakesRequired_exceeds_numCakes",
      {"The numCakesRequired property is \"<a>\", but the number of Cakes on this map is only <b>."});

  // Zones.
  add("ForceZone_bad_force",
      {"You have a ForceZone at <a> where the forceAmount or forceAngle is either missing or not a numberr.  These "
       "properties are required for ForceZones."});
  add("ForceZone_bad_vangle",
      {"You have a ForceZone at <a> that has a vAngleCW or a vAngleCCW that is not a number.  If you do not wish to "
       "use these properties, they must not be present."});
  add("ForceZone_empty_zoneName",
      {"The ForceZone at <a> has a blank zoneName.  If this ForceZone should turn on or off when a Button is pressed, "
       "use the zoneName to link it to the Button.  Otherwise, leave this property out."});
  add("ForceZone_bad_exitSound",
      {"You have a ForceZone at <a> with an exitSound that is unknown to this app.  To use the default (no "
       "exitSound), omit the exitSound property."});
  add("ForceZone_bad_enterSound",
      {"You have a ForceZone at <a> with an enterSound that is unknown to this app.  To use the default (no "
       "enterSound), omit the enterSound property."});
  add("EndZone_empty_zoneName",
      {"The EndZone at <a> has a blank zoneName.  If this EndZone should turn on or off when a Button is pressed, use "
       "the zoneName to link it to the Button.  Otherwise, leave this property out."});
  add("EndZone_bad_enterSound",
      {"You have an EndZone at <a> with an enterSound that is unknown to this app.  To use the default (no "
       "enterSound), omit the enterSound property."});
  add("ButtonZone_bad_action",
      {"The ButtonZone at <a> needs to have a removeOnButton, moveOnButton, and/or rotateOnButton property, so it can "
       "do something when triggered by a Button."});
  add("ButtonZone_no_zoneName",
      {"The ButtonZone at <a> needs to have a zoneName, so it can tell what Button triggers it."});
  add("AIZone_needs_numeric_walkSpeed",
      {"You have an AIZone at <a> with a walkSpeed of \"<b>\".  This property must be a number, if it is present."});
  add("AIZone_needs_numeric_upSpeed",
      {"You have an AIZone at <a> with an upSpeed of \"<b>\".  This property must be a number, if it is present."});
  add("AIZone_needs_numeric_downSpeed",
      {"You have an AIZone at <a> with a downSpeed of \"<b>\".  This property must be a number, if it is present."});
  add("AIZone_needs_numeric_jumpForce",
      {"You have an AIZone at <a> with a jumpForce of \"<b>\".  This property must be a number, if it is present."});
  add("AIZone_only_one_upSpeed_downSpeed_jumpForce",
      {"You have an AIZone at <a> with that uses two or more of upSpeed, downSpeed, and jumpForce.  These properties "
       "are mutually exclusive, so at most one may be present."});
  add("ButtonZone_unused_zoneName",
      {"The ButtonZone at <a> has a zoneName of \"<b>\", but no Button triggers this zoneName."});

  // Magnet radius and polygons.
  add("magnetRadius_must_be_number",
      {"The magnetRadius for this map is \"<a>\", but magnetRadius must be a number.  If you want to use the default, "
       "omit this property."});
  add("PolygonPoint_needs_pointSet",
      {"You have a PolygonPoint at <a> with no pointSet property.  What Polygon does it belong to?"});
  add("PolygonPoint_empty_pointSet",
      {"You have a PolygonPoint at <a> with an empty pointSet property.  What Polygon does it belong to?"});
  add("PolygonPoint_needs_pointNumber",
      {"You have a PolygonPoint at <a> with no pointNumber property.  This property is needed to show the order of "
       "the points."});
  add("PolygonPoint_needs_numeric_pointNumber",
      {"You have a PolygonPoint at <a> with a pointNumber property of \"<b>\".  This mustbe a number."});
  add("Polygon_needs_pointSet",
      {"You have a PolygonStart at <a> with no pointSet property.  What Polygon does it belong to?"});
  add("Polygon_empty_pointSet",
      {"You have a PolygonStart at <a> with an empty pointSet property.  What Polygon does it belong to?"});
  // Both parameters are places, since two PolygonStarts are involved; the shared pointSet is not
  // shown.
  add("Polygon_duplicate_pointSet",
      {"You have a PolygonStart at <a> and another at <b>, both of which have the same pointSet.  Each PolygonStart "
       "is the start of a new Polygon, and so must have a unique pointSet parameter."});
  // The numbers leave out the PolygonStart: 2 PolygonPoints make 2 + 1 = 3 corners, the least for
  // a triangle, and the 7 allowed by the next entry make 8.
  add("Polygon_needs_multiple_PolygonPoints",
      {"You have a PolygonStart at <a> that has less than 2 associated PolygonPoints.  This isn't even a triangle.  "
       "A Polygon is comprised of at least 3 and no more than 8 points: the PolygonStart and 2-7 PolygonPoints."});
  add("Polygon_too_many_PolygonPoints",
      {"You have a PolygonStart at <a> that has more than 7 associated PolygonPoints.  Please break this into simpler "
       "objects.  A Polygon is comprised of at least 3 and no more than 8 points: the PolygonStart and 2-7 "
       "PolygonPoints."});
  add("Polygon_must_be_convex_clockwise",
      {"You have a PolygonStart at <a> with an incorrectly placed set of PolygonPoints.  The PolygonStart must be the "
       "leftmost point (or one of them, if more than one are equally leftmost), and the PolygonPoints must go "
       "clockwise from there to form a convex object."});

  // Welds and cords.
  add("Weld_without_object",
      {"You have a Weld at <a> that does not connect to any object a Weld can connect to.  Welds connect other "
       "things.  Maybe you forgot to put a Block, Orb, or polygon overlapping the Weld?"});
  // buildWelds reports this when one game object holds the weld's point, the entry above when none
  // does, and the one below at the third.
  add("Weld_single_object",
      {"You have a Weld at <a> that only connects to one other object.  A Weld connects exactly two other objects."});
  add("Weld_triple_object",
      {"You have a Weld at <a> that connects to three or more objects.  A Weld connects exactly two other objects."});
  add("Cord_needs_cordName", {"You have a Cord at <a> that has no cordName property."});
  add("Cord_cordName_overused",
      {"You have a Cord at <a> with a cordName of \"<b>\", but at least 2 other Cords use it.  Exactly 2 Cord objects "
       "must be defined for each cordName, to note the ends of the Cord."});
  add("Cord_without_other_end",
      {"You have a Cord at <a> with a cordName of \"<b>\" that does not have a corresponding other end.  A Cord is "
       "made of exactly 2 Cord objects, one for either end of the cord."});
  add("Cord_without_object",
      {"You have a Cord at <a> that does not connect to any object a Cord can connect to.  Cords connect other "
       "things.  Maybe you forgot to put a Block, Orb, or polygon overlapping the Cord at that end?"});
  add("Cord_bad_resizeableFile",
      {"You have a Cord at <a> with a resizeableFile that is unknown to this app.  To default this Cord to a blank "
       "grey rod, omit this property from both Cord objects that designate this cord."});
  add("Cord_needs_numeric_fuseTimer",
      {"You have a Cord at <a> with a fuseTimer of \"<b>\".  This needs to be a number.  If you do not wish to use "
       "this property, leave it out."});

  // Objects in general, Sprites and Buttons.
  add("bad_spriteFile_location",
      {"You have an object at \"<a>\" with a spriteFile of \"<b>\".  That sprite file does not exist in this app.  If "
       "you are this level's author, please refer to the documentation for the list of supported sprite files."});
  add("bad_resizeableFile_location",
      {"You have an object at \"<a>\" with a resizeableFile of \"<b>\".  That resizeable file does not exist in this "
       "app.  If you are this level's author, please refer to the documentation for the list of supported "
       "resizeable files."});
  // a is the object's place and b the colour, so the length of b picks the form. With a 64x96 and
  // b #12345 the message quotes the place, the colour and a length of 6.
  add("bad_color_location", colourMessage("You have an object at \"<a>\" with a color that is", "b"));
  add("bad_colorRight_location", colourMessage("You have an object at \"<a>\" with a colorRight that is", "b"));
  add("bad_colorBottom_location", colourMessage("You have an object at \"<a>\" with a colorBottom that is", "b"));
  add("empty_zoneName",
      {"You have an object at <a> with an empty zoneName.  If you wish to link this object to a Button, it must have "
       "a non-empty zoneName.  Otherwise, do not use any zoneName properties."});
  add("Button_no_spriteSet",
      {"The Button at <a> has no spriteSet property, but it needs one.  Valid spriteSets for Buttons are: "
       "red_button, snow_red_button, fan_button, invisible_button, cave_button, lantern_button, nozzle_button"});
  add("Button_bad_spriteSet",
      {"The Button at <a> has a spriteSet of \"<b>\".  Valid spriteSets for Buttons are: red_button, "
       "snow_red_button, fan_button, invisible_button, cave_button, nozzle_button"});
  add("Button_no_zoneName",
      {"The Button at <a> needs to have a zoneName, so it can tell what ButtonZone(s) it triggers."});
  add("Button_unused_zoneName",
      {"The Button at <a> has a zoneName of \"<b>\", but no ButtonZone uses this zoneName."});
  add("Button_duplicate_zoneName",
      {"The Buttons at <a> and <b> have the same zoneName.  They would both trigger the same zone(s).  This app is "
       "optimized for simpler puzzles than that."});

  // Sprite sets and camera.
  add("bad_spriteFile",
      {"You have an object with a spriteFile of \"<a>\".  That sprite file does not exist in this app.  If you are "
       "this level's author, please refer to the documentation for the list of supported sprite files."});
  // The key is the shared constant, which blamesTheGamesFiles also compares with, so both follow
  // if its value changes.
  add(kBadLevelFile,
      {"Could not load the level file \"<a>\".  It is missing, cannot be read, or is not a map saved by the map "
       "editor.  If you are this level's author, save it again as a finite map in TMX format."});
  add("camera_needs_numeric_delay",
      {"One of your Camera objects, at <a>, has a delay property of <b>.  This needs to be a number.  If you do not "
       "wish to use this property, leave it out."});
  return c;
}

const Catalogue& catalogue() {
  // Built on the first call and kept to the program's end. It must not change after that, because
  // catalogueIndex holds pointers into it.
  static const Catalogue c = buildCatalogue();
  return c;
}

const std::map<std::string, const Message*, std::less<>>& catalogueIndex() {
  static const auto index = [] {
    std::map<std::string, const Message*, std::less<>> m;
    // The loop binds by reference, so &msg is the address of the entry in the kept catalogue; a
    // copied loop variable would leave the pointers dangling. emplace leaves a type that is
    // already there as it is.
    for (const auto& [type, msg] : catalogue()) m.emplace(type, &msg);
    return m;
  }();
  return index;
}

}  // namespace

bool hasCatalogueMessage(std::string_view type) { return catalogueIndex().count(type) != 0; }

std::vector<std::string> catalogueTypes() {
  std::vector<std::string> out;
  for (const auto& entry : catalogue()) out.push_back(entry.first);
  return out;
}

// Decides whether the advice to a level author is replaced by the advice to repair the game. This
// needs a world from 1 to 5 and a type about a level file or sprite file; world 0, which the
// level-error scene treats as community, fails the first test.
bool blamesTheGamesFiles(int world, std::string_view type) {
  if (world < 1 || world > 5) return false;
  // The ending catches Orb_bad_spriteFile, Block_bad_spriteFile and Polygon_bad_spriteFile. The
  // plain name needs its own comparison, having no underscore before it. Types such as
  // bad_spriteFile_location or Orb_bad_popSpriteFile end otherwise and keep their catalogue
  // message.
  return type == kBadLevelFile || type == "bad_spriteFile" || type.ends_with("_bad_spriteFile");
}

// For example, world 2 with Orb_bad_spriteFile, a 64x96 and b crate names crate in the repair
// message, while the same report in world 0 goes to levelErrorMessage and names the Orb, its place
// and the file.
std::string levelErrorMessageInWorld(int world, std::string_view type, const Value& a, const Value& b) {
  if (!blamesTheGamesFiles(world, type)) return levelErrorMessage(type, a, b);
  // The file is the last parameter given: a sprite file after its object's place.
  const std::string file = parameterText(b.is_null() ? a : b);
  return "This level could not be loaded because one of the game's own files (\"" + file +
         "\") is missing or damaged.  Please reinstall or rebuild the game to repair it.";
}

// Looks the type up, picks one of the entry's forms and fills in the parameters. An unknown type
// still gives a readable sentence, so a report is not lost for lack of an entry.
std::string levelErrorMessage(std::string_view type, const Value& a, const Value& b) {
  const std::string at = parameterText(a), bt = parameterText(b);
  auto it = catalogueIndex().find(type);
  if (it == catalogueIndex().end()) {
    std::string head = "Could not load level due to unknown error type " + std::string(type);
    // The null tests look at the values, not at their texts, so a parameter given as an empty text
    // is still quoted.
    if (!a.is_null() && !b.is_null()) return head + " with parameters \"" + at + "\" and \"" + bt + "\".";
    if (!a.is_null()) return head + " with parameter \"" + at + "\".";
    return head;
  }
  const Message& m = *it->second;
  const std::string* tmpl = &m.text;
  // Only entries with a lengthOf are measured, in bytes of the displayed text. For
  // bad_color_location lengthOf is 'b', so the size of bt decides: 7 takes sevenBytes, while 0, 6
  // or 9 keep text.
  if (m.lengthOf != 0 && (m.lengthOf == 'a' ? at : bt).size() == 7) tmpl = &m.sevenBytes;
  // No key is the beginning of another, so their order does not matter. The lengths are handed
  // over for each message, though just the colour messages use them.
  return substitute(*tmpl, {{"<a>", at},
                            {"<b>", bt},
                            {"<length of a>", std::to_string(at.size())},
                            {"<length of b>", std::to_string(bt.size())}});
}

}  // namespace glorp::level
