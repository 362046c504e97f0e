/*
 * Holds one constant table that ties object kinds, properties and values to a family and a guide
 * section, and answers questions about it. A lookup goes by kind, then property, then value, and
 * prefers entries with a matching value over those that take any value. Two macros write the rows
 * that several kinds share, so a change there reaches each of those kinds. The tables are static,
 * so the spans and entry pointers handed out stay valid for as long as the program runs.
 */
#include "level/build/LevelVocabulary.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace glorp::level {

namespace {

// Rows share these constants so that one section has one spelling; a title typed by hand with a
// small difference would count as another section wherever entries are grouped by it.
constexpr std::string_view kMap = "Map properties", kSlots = "Creatures and start points", kZones = "Zones",
                           kBodies = "Breakable bodies", kJoints = "Welds, cords and AI rails",
                           kItems = "Coins, cakes and texts", kEnemies = "Enemies", kSprites = "Sprites",
                           kButtons = "Buttons", kCamera = "Camera tour and tutorial", kTiles = "Tiles";

// Orb, Block and PolygonStart read the same properties.
#define GLORP_BODY_ENTRIES(K)                                                                   \
  {K, "", "", "body", kBodies}, {K, "spriteFile", "", "body", kBodies},                         \
      {K, "density", "<0", "balloon", kBodies}, {K, "density", "", "density", kBodies},         \
      {K, "friction", "", "friction", kBodies}, {K, "bounce", "", "bounce", kBodies},           \
      {K, "flipRotate", "", "turned picture", kBodies}, {K, "static", "", "static body", kBodies}, \
      {K, "noPanIfMoving", "", "watched while moving", kBodies},                                \
      {K, "untilHitSound", "", "sound sustainer", kBodies},                                     \
      {K, "hitSound", "", "hit and break sounds", kBodies},                                     \
      {K, "breakSound", "", "hit and break sounds", kBodies},                                   \
      {K, "rotateOnZoneName", "", "Button rotates it", kButtons},                               \
      {K, "rotateTo", "", "Button rotates it", kButtons},                                       \
      {K, "popSpriteFile", "", "poppable", kBodies},                                            \
      {K, "explodeOnZoneName", "", "Button explodes it", kButtons},                             \
      {K, "damagedSpriteFile", "", "hit points", kBodies},                                      \
      {K, "hitPoints", "<4", "hit points, 25 break points", kBodies},                          \
      {K, "hitPoints", "4-9", "hit points, 50 break points", kBodies},                         \
      {K, "hitPoints", ">=10", "hit points, 100 break points", kBodies},                       \
      {K, "hitPoints", "", "hit points", kBodies},                                              \
      {K, "spriteFile", "cage", "cage", kBodies},                                               \
      {K, "spawnCake", "", "spawned cake", kBodies}, {K, "explosive", "", "explosive", kBodies}

// Properties the tile-map loader reads on tiles and on objects that carry
// their own body.
#define GLORP_LOADER_BODY_ENTRIES(K)                                                                  \
  {K, "HasBody", "", "bodies", kTiles}, {K, "bodyType", "", "bodies", kTiles},                        \
      {K, "shape", "", "bodies", kTiles}, {K, "radius", "", "bodies", kTiles},                        \
      {K, "points", "", "bodies", kTiles}, {K, "density", "", "bodies", kTiles},                      \
      {K, "friction", "", "bodies", kTiles}, {K, "bounce", "", "bodies", kTiles},                     \
      {K, "isSensor", "", "bodies", kTiles}, {K, "categoryBits", "", "bodies", kTiles},               \
      {K, "maskBits", "", "bodies", kTiles}, {K, "groupIndex", "", "bodies", kTiles},                 \
      {K, "filter", "", "bodies", kTiles}, {K, "isAwake", "", "bodies", kTiles},                      \
      {K, "isBodyActive", "", "bodies", kTiles}, {K, "isBullet", "", "bodies", kTiles},               \
      {K, "isFixedRotation", "", "bodies", kTiles}, {K, "isSleepingAllowed", "", "bodies", kTiles},   \
      {K, "linearDamping", "", "bodies", kTiles}, {K, "angularDamping", "", "bodies", kTiles},        \
      {K, "angularVelocity", "", "bodies", kTiles}

// Rows with the same kind and property work as a group: those with a value are tried first, and a
// row with an empty value takes what is left. For a ForceZone, forceAngle "90" gives the push to
// the right, while "45" falls to the slanted push. A group without such a last row, like
// cakeSprite, knows its listed values only. A row with an empty property stands for the kind
// itself. Families may repeat: several properties can count as one.
constexpr VocabularyEntry kVocabulary[] = {
    // The map.
    {"map", "textColor", "", "text colour", kMap},
    {"map", "skyGradientStart", "", "sky colours", kMap},
    {"map", "skyGradientEnd", "", "sky colours", kMap},
    {"map", "skyGradientDirection", "down", "sky top to bottom", kMap},
    {"map", "skyGradientDirection", "right", "sky left to right", kMap},
    {"map", "tutorialModal", "", "tutorial picture", kCamera},
    {"map", "hidePowerups", "", "no powerup bar", kMap},
    {"map", "hideUpDownButtons", "", "no boost taps", kMap},
    {"map", "twoStarScore", "", "star scores", kMap},
    {"map", "threeStarScore", "", "star scores", kMap},
    {"map", "extraMagnets", "", "grants magnets", kMap},
    {"map", "extraBombs", "", "grants bombs", kMap},
    {"map", "extraSmashes", "", "grants smashes", kMap},
    {"map", "extraSlices", "", "grants slices", kMap},
    {"map", "magnetStrength", "", "magnet strength", kMap},
    {"map", "scene.magnetRadius", "", "magnet radius", kMap},
    {"map", "numGlorpies", "", "creature slots", kSlots},
    {"map", "glorp<n>", "", "creature slots", kSlots},
    {"map", "cakeSprite", "cake_choco", "chocolate cakes", kItems},
    {"map", "cakeSprite", "cake_pink", "pink cakes", kItems},
    {"map", "cakeSprite", "cake_green", "green cakes", kItems},
    {"map", "numCakesRequired", "", "not every cake required", kItems},
    {"map", "Physics:GravityX", "", "physics world", kMap},
    {"map", "Physics:GravityY", "", "physics world", kMap},
    {"map", "Physics:Scale", "", "physics world", kMap},
    {"map", "Physics:PositionIterations", "", "physics world", kMap},
    {"map", "Physics:VelocityIterations", "", "physics world", kMap},
    {"map", "Physics:DrawMode", "", "physics world", kMap},
    {"map", "Objects:DisplayDebug", "", "debug outlines", kMap},
    {"map", "ParallaxEnabled", "", "parallax layers", kTiles},
    // Tile layers.
    {"layer", "IsStatic", "", "static tile layer", kTiles},
    {"layer", "parallaxFactorX", "", "parallax layers", kTiles},
    {"layer", "parallaxFactorY", "", "parallax layers", kTiles},
    // Tiles (from their tile set).
    {"tile", "onPreviewOnly", "", "shown only while aiming", kTiles},
    {"tile", "noPanIfMoving", "", "watched while moving", kTiles},
    {"tile", "IsAnimated", "", "tile display", kTiles},
    {"tile", "alpha", "", "tile display", kTiles},
    {"tile", "fillColor", "", "tile display", kTiles},
    {"tile", "xReference", "", "tile display", kTiles},
    {"tile", "yReference", "", "tile display", kTiles},
    {"tile", "xOrigin", "", "tile display", kTiles},
    {"tile", "yOrigin", "", "tile display", kTiles},
    {"tile", "xTileOffset", "", "tile display", kTiles},
    {"tile", "yTileOffset", "", "tile display", kTiles},
    GLORP_LOADER_BODY_ENTRIES("tile"),
    GLORP_LOADER_BODY_ENTRIES("any object"),
    {"any object", "fillColor", "", "object display", kTiles},
    // Zones.
    {"ForceZone", "", "", "force zone", kZones},
    {"ForceZone", "forceAmount", "", "force zone", kZones},
    {"ForceZone", "forceAngle", "0", "force zone pushing up", kZones},
    {"ForceZone", "forceAngle", "90", "force zone pushing right", kZones},
    {"ForceZone", "forceAngle", "180", "force zone pushing down", kZones},
    {"ForceZone", "forceAngle", "270", "force zone pushing left", kZones},
    {"ForceZone", "forceAngle", "", "force zone pushing on a slant", kZones},
    {"ForceZone", "vAngleCW", "", "force zone for one heading sector", kZones},
    {"ForceZone", "vAngleCCW", "", "force zone for one heading sector", kZones},
    {"ForceZone", "zoneName", "", "Button switches a force zone", kButtons},
    {"ForceZone", "startInactive", "", "zone starting switched off", kZones},
    {"ForceZone", "enterSound", "", "zone enter and exit sounds", kZones},
    {"ForceZone", "exitSound", "", "zone enter and exit sounds", kZones},
    {"EndZone", "", "", "end zone", kZones},
    {"EndZone", "isPoison", "", "poison", kZones},
    {"EndZone", "zoneName", "", "Button switches an end zone", kButtons},
    {"EndZone", "startInactive", "", "zone starting switched off", kZones},
    {"EndZone", "enterSound", "", "zone enter and exit sounds", kZones},
    {"ButtonZone", "", "", "Button removes tiles", kButtons},
    {"ButtonZone", "removeOnButton", "", "Button removes tiles", kButtons},
    {"ButtonZone", "zoneName", "", "Button removes tiles", kButtons},
    {"AIZone", "", "", "AI zone", kEnemies},
    {"AIZone", "walkSpeed", "", "AI walk command", kEnemies},
    {"AIZone", "upSpeed", "", "AI up command", kEnemies},
    {"AIZone", "downSpeed", "", "AI down command", kEnemies},
    {"AIZone", "jumpForce", "", "AI jump command", kEnemies},
    {"AIZone", "doReverse", "", "AI reverse command", kEnemies},
    // Start points and the camera.
    {"Player", "", "", "start points", kSlots},
    {"Camera", "", "", "camera tour", kCamera},
    {"Camera", "delay", "", "camera tour", kCamera},
    // Breakable bodies.
    GLORP_BODY_ENTRIES("Orb"),
    GLORP_BODY_ENTRIES("Block"),
    GLORP_BODY_ENTRIES("PolygonStart"),
    {"PolygonStart", "pointSet", "", "polygon", kBodies},
    {"PolygonPoint", "", "", "polygon", kBodies},
    {"PolygonPoint", "pointSet", "", "polygon", kBodies},
    {"PolygonPoint", "pointNumber", "", "polygon", kBodies},
    // Welds, cords and rails.
    {"Weld", "", "", "weld", kJoints},
    {"Cord", "", "", "cord", kJoints},
    {"Cord", "cordName", "", "cord", kJoints},
    {"Cord", "resizeableFile", "", "cord picture", kJoints},
    {"Cord", "metal", "", "metal cord", kJoints},
    {"Cord", "fuseTimer", "", "fuse", kJoints},
    {"Cord", "untilHitSound", "", "sound sustainer", kJoints},
    {"Cord", "hitSound", "", "hit and break sounds", kJoints},
    {"AIRail", "", "", "AI rail", kJoints},
    // Collectables and texts.
    {"Coin", "", "", "coins", kItems},
    {"Cake", "", "", "cakes", kItems},
    {"Text", "", "", "texts", kItems},
    {"Text", "previewText", "", "texts", kItems},
    {"Text", "flingText", "", "texts", kItems},
    {"Text", "guideText", "", "texts", kItems},
    // Enemies and the movable block.
    {"AIObject", "", "", "AI object", kEnemies},
    {"AIObject", "spriteSet", "GOBBLER", "gobbler", kEnemies},
    {"AIObject", "spriteSet", "SPEARMINT", "spear thrower", kEnemies},
    {"AIObject", "spriteSet", "ORANGE_YELLOW_BLOCK", "movable block", kEnemies},
    // Decorative sprites.
    {"Sprite", "", "", "sprite", kSprites},
    {"Sprite", "spriteFile", "", "animated sprite", kSprites},
    {"Sprite", "resizeableFile", "", "stretched picture", kSprites},
    {"Sprite", "color", "", "coloured rectangle", kSprites},
    {"Sprite", "colorRight", "", "colour gradient", kSprites},
    {"Sprite", "colorBottom", "", "colour gradient", kSprites},
    {"Sprite", "flipRotate", "", "turned picture", kSprites},
    {"Sprite", "delay", "", "sprite starting late", kSprites},
    {"Sprite", "showWhen", "preview", "shown only while aiming", kSprites},
    {"Sprite", "showWhen", "", "sprite", kSprites},
    {"Sprite", "showZoneName", "", "Button shows a sprite", kButtons},
    {"Sprite", "hideZoneName", "", "Button hides a sprite", kButtons},
    // Buttons.
    {"Button", "", "", "Button", kButtons},
    {"Button", "spriteSet", "", "Button", kButtons},
    {"Button", "zoneName", "", "Button", kButtons},
    {"Button", "facing", "", "Button facing a side", kButtons},
    {"Button", "untilHitSound", "", "sound sustainer", kButtons},
    {"Button", "hitSound", "", "hit and break sounds", kButtons},
};

#undef GLORP_BODY_ENTRIES
#undef GLORP_LOADER_BODY_ENTRIES

// Compares two texts without letter case, one byte at a time. The sizes must be compared first,
// because std::equal reads as many characters from b as a has and would run past the end of a
// shorter b.
bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower is undefined for a negative char other than EOF, which
           // bytes above 127 become where char is signed.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Reads the whole text as a number, or answers nothing when something is left over: "4" gives 4,
// while "4px" stops at the p and gives nothing. The rules are those of strtod, so leading blanks
// and forms such as "1e2" are accepted, but a blank at the end is not.
std::optional<double> numberOf(std::string_view text) {
  // A string_view need not end in a zero, which strtod relies on, so the text is copied first.
  std::string s(text);
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  // Without the empty test "" would pass as 0, since strtod then leaves end on the closing zero.
  if (s.empty() || *end) return std::nullopt;
  return d;
}

// A wanted value: a text, a number, or a range of numbers ("<4", ">=10",
// "4-9").
bool valueMatches(std::string_view want, std::string_view value) {
  // Empty when the value is not a number; each range test below asks for n first, so a text value
  // never falls into a range.
  auto n = numberOf(value);
  // The bound itself belongs to ">=" but not to "<". So hitPoints "3" meets "<4", "4" and "9" meet
  // "4-9", and "10" meets ">=10". A value of "9.5" meets none of them and is left to the plain
  // "hit points" entry.
  if (want.starts_with(">=")) return n && numberOf(want.substr(2)) && *n >= *numberOf(want.substr(2));
  // Negative values work here too: a density of "-1" meets "<0" and makes a balloon, while "0"
  // does not.
  if (want.starts_with("<")) return n && numberOf(want.substr(1)) && *n < *numberOf(want.substr(1));
  // A dash in first place is a minus sign, not a range, so a wanted "-5" goes on to the comparison
  // of single numbers. It follows that a range cannot start with a negative number.
  if (size_t dash = want.find('-'); dash != std::string_view::npos && dash > 0) {
    auto lo = numberOf(want.substr(0, dash)), hi = numberOf(want.substr(dash + 1));
    // Both ends belong to the range. Only when both read as numbers is this a range at all; a
    // wanted text that merely contains a dash goes on to the text comparison. Once it is a range,
    // the answer is final.
    if (lo && hi) return n && *n >= *lo && *n <= *hi;
  }
  // Numbers are compared by value and not by spelling, so a wanted "90" also takes "90.0". If
  // either side is not a number, the texts decide, as for "GOBBLER" against "gobbler".
  if (auto w = numberOf(want); w && n) return *w == *n;
  return sameText(want, value);
}

// Property names are compared with letter case, unlike values. The one pattern is "glorp<n>",
// which stands for a family of numbered names; a new pattern in the table needs its own branch
// here, or it would match only its literal text.
bool propertyMatches(std::string_view entry, std::string_view name) {
  if (entry == "glorp<n>") {
    // Six characters are the five of "glorp" and at least one digit. The size test rejects the
    // bare "glorp", for which all_of would run over nothing and answer true.
    if (name.size() < 6 || !sameText(name.substr(0, 5), "glorp")) return false;
    // Every character after the prefix must be a digit, so "glorp3" and "Glorp3" match and
    // "glorp3b" does not.
    return std::all_of(name.begin() + 5, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  }
  return entry == name;
}

// What the map editor writes as attributes of the map, its tile sets, layers,
// objects and tiles (and the loader keeps beside their properties).
constexpr std::string_view kEditorAttributes[] = {
    "version", "tiledversion", "orientation", "renderorder", "width", "height", "tilewidth", "tileheight",
    "infinite", "nextlayerid", "nextobjectid", "backgroundcolor", "hexsidelength", "staggeraxis", "staggerindex",
    "compressionlevel", "parallaxoriginx", "parallaxoriginy", "class", "id", "name", "type", "x", "y", "rotation",
    "gid", "visible", "opacity", "offsetx", "offsety", "parallaxx", "parallaxy", "tintcolor", "locked", "template",
    "encoding", "compression", "firstgid", "source", "columns", "tilecount", "spacing", "margin", "image", "trans",
    "objectalignment", "xOffset", "yOffset", "flippedHorizontally", "flippedVertically", "flippedDiagonally"};

}  // namespace

std::span<const VocabularyEntry> levelVocabulary() { return kVocabulary; }

namespace {

// Each family must be spelled exactly as in the vocabulary table, because the text is all that
// links the two lists. One line answers for the whole family: "tile display" covers nine
// properties of the "tile" kind. When a built-in level starts to use one of these on purpose, its
// line no longer belongs here.
constexpr UnusedFamily kLeftUnused[] = {
    {"debug outlines", "a debugging aid that outlines the physics bodies; a finished level is not shipped with it"},
    {"object display", "a display setting of the map loader that the game's own objects do not need"},
    {"static tile layer", "a display setting of the map loader; the game's tile layers are drawn as they are"},
    {"tile display", "display settings of single tiles that the game's own tile sets do not set"},
    {"force zone pushing on a slant",
     "no built-in puzzle needs a slanted push: the four straight pushes and the heading sector serve them"},
    {"AI up command", "no built-in level moves an AI object up or down: the moving block and the enemies walk"},
    {"AI down command", "no built-in level moves an AI object up or down: the moving block and the enemies walk"},
    {"AI jump command", "no built-in level makes an AI object jump: the moving block and the enemies walk"},
};

}  // namespace

std::span<const UnusedFamily> familiesLeftUnused() { return kLeftUnused; }

// An exact search with letter case, so "offsetx" and "xOffset" are two separate entries. It sees
// the name alone: a property that an author happens to call "name" or "type" counts as an
// attribute as well.
bool isEditorAttribute(std::string_view name) {
  return std::find(std::begin(kEditorAttributes), std::end(kEditorAttributes), name) != std::end(kEditorAttributes);
}

// Collects the matching entries in one pass, in table order, keeping those with a value apart from
// those that take any value. An Orb with hitPoints "5" gets just the "4-9" entry; with "abc" no
// range matches and the plain "hit points" entry answers. The kind is compared exactly, so entries
// of "any object" are not added for an Orb; a caller who wants them must ask for that kind.
std::vector<const VocabularyEntry*> vocabularyFor(std::string_view kind, std::string_view property,
                                                 std::string_view value) {
  std::vector<const VocabularyEntry*> exact, other;
  for (const VocabularyEntry& e : kVocabulary) {
    // An empty property asked for finds the entry of the kind itself, since that entry's property
    // is empty too.
    if (e.kind != kind || !propertyMatches(e.property, property)) continue;
    if (e.value.empty()) {
      // Kept whatever the value is, because a later row may still match exactly and push this one
      // aside; the choice can be made only after the whole table was seen.
      other.push_back(&e);
    } else if (valueMatches(e.value, value)) {
      exact.push_back(&e);
    }
  }
  // One exact match is enough to drop the general entries, so a spriteFile of "cage" counts as a
  // cage and not also as a plain body. The answer is also empty for a known property whose value
  // is unlisted and has no general entry, such as skyGradientDirection "up".
  return exact.empty() ? other : exact;
}

// Goes by the name alone, whatever the kind: "facing" is listed for Button only, yet it is known
// here even if it was read from a Coin. Use vocabularyFor when the kind matters.
bool vocabularyKnows(std::string_view property) {
  // Rows of a kind itself have an empty property; skipping them keeps an empty name from counting
  // as known.
  return std::any_of(std::begin(kVocabulary), std::end(kVocabulary),
                     [&](const VocabularyEntry& e) { return !e.property.empty() && propertyMatches(e.property, property); });
}

}  // namespace glorp::level
