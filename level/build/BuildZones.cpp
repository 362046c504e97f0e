// The zone listeners: ForceZone, EndZone, ButtonZone and AIZone map objects
// become game zones, invisible rectangles (sensor bodies, except a
// ButtonZone) that play's contact handlers read. Once an error has been
// reported in the visit, every further zone object is passed over.

#include "level/build/BuildZones.h"

#include <cstdio>

#include "level/build/LevelBuild.h"
#include "level/build/LevelResources.h"
#include "level/record/LevelScene.h"
#include "platform/engine/Engine.h"
#include "tilemap/Map.h"
#include "tilemap/Object.h"

namespace glorp::level {

using platform::Value;

namespace {

// A property counts as set when present with a value other than false.
bool isSet(const tilemap::Object& o, const char* name) {
  return o.hasProperty(name) && platform::truthy(o.getPropertyValue(name));
}

// The zone's rectangle over the map object's, with a static sensor body of
// the given filter (none for a ButtonZone). The rectangle lives in the
// level's zone group, never shown.
GameZone& makeZone(LevelScene& scene, const tilemap::Object& o, std::optional<platform::Filter> bodyFilter) {
  // A field the object lacks reads as 0.
  const double x = o.numberField("x").value_or(0), y = o.numberField("y").value_or(0);
  const double w = o.numberField("width").value_or(0), h = o.numberField("height").value_or(0);
  auto rect = platform::RectShape::create(w, h);
  rect->setAlpha(0);
  // The rectangle is placed by its centre, while the zone record below keeps the map's top-left
  // corner: x = 100 with width 60 puts the rectangle at 130 and leaves zone.x at 100.
  rect->setPosition(x + w / 2, y + h / 2);
  rect->name = "zone";
  // The first zone creates the group and later ones share it.
  if (!scene.zoneGroup) scene.zoneGroup = platform::Group::create();
  scene.zoneGroup->insert(rect);
  // The record exists from here on, even if the handler then reports an error. What marks a zone
  // as accepted is its id in gameZones, which each handler appends last.
  GameZoneId id = scene.makeGameZone(rect);
  GameZone& zone = *scene.zone(id);
  zone.x = x;
  zone.y = y;
  zone.width = w;
  zone.height = h;
  // A sensor reports contacts without pushing bodies away, so things can move through the zone.
  if (bodyFilter)
    zone.body = scene.physics.addBody(
        *rect,
        platform::BodyDef{
            .type = platform::BodyType::Static, .isSensor = true, .filter = *bodyFilter, .isSleepingAllowed = true});
  return zone;
}

// A zone sound: loaded by name; the field is set when the bank then has it.
bool readZoneSound(LevelScene& scene, const tilemap::Object& o, const char* property,
                   std::optional<std::string>& into, const char* errorType) {
  // An absent property is fine and leaves the field unset; only a sound that is named but does not
  // load is an error.
  if (!o.hasProperty(property)) return true;
  Value name = o.getPropertyValue(property);
  if (!levelSoundLoads(scene, name)) {
    scene.errorOut(errorType, Value(objectPositionText(o)));
    return false;
  }
  into = *platform::asText(name);
  return true;
}

// The zoneName handling shared by ForceZone and EndZone. exitError null: the
// kind has no exitSound.
bool readZoneName(LevelScene& scene, const tilemap::Object& o, GameZone& zone, const char* emptyError,
                  const char* exitError, const char* enterError) {
  // A zone without a name returns here, so its startInactive and its enter and exit sounds are not
  // read at all.
  if (!o.hasProperty("zoneName")) return true;
  Value name = o.getPropertyValue("zoneName");
  auto text = platform::asText(name);
  // A name given as a number or boolean is accepted in its text form, so the zone can still be
  // matched by name.
  std::string zoneName = text ? *text : platform::toDisplayText(name);
  if (zoneName.empty()) {
    scene.errorOut(emptyError, Value(objectPositionText(o)));
    return false;
  }
  zone.isInactive = isSet(o, "startInactive");
  zone.zoneName = zoneName;
  // EndZone passes null here, so an exitSound on it is ignored and not reported.
  if (exitError && !readZoneSound(scene, o, "exitSound", zone.exitSound, exitError)) return false;
  if (!readZoneSound(scene, o, "enterSound", zone.enterSound, enterError)) return false;
  // Reached only with a non-empty name and sounds that loaded, so a zone on this list can be found
  // by its name.
  scene.buttonZones.push_back(zone.id);
  return true;
}

// Needs a numeric force and angle; the vAngle limits and the name are optional. Every error path
// returns before the zone reaches gameZones.
void onForceZone(LevelScene& scene, tilemap::Object& o) {
  if (scene.errorReported()) return;
  // Category and mask are both bit 1, so the zone meets only bodies that have bit 1 in both as
  // well. AIZone uses bit 2 in the same way, which keeps the two kinds of contact apart.
  GameZone& zone = makeZone(scene, o, platform::Filter{.categoryBits = 1, .maskBits = 1});
  const Value pos(objectPositionText(o));
  // The test below asks whether a number is there, not whether it is zero, so a force or an angle
  // of 0 is accepted.
  auto amount = platform::asNumber(o.getPropertyValue("forceAmount"));
  auto angle = platform::asNumber(o.getPropertyValue("forceAngle"));
  if (!amount || !angle) {
    scene.errorOut("ForceZone_bad_force", pos);
    return;
  }
  zone.forceAmount = amount;
  zone.forceAngle = angle;
  // The two limits come as a pair: both must be there and numeric, or neither. One alone is an
  // error, and with neither the zone takes any angle.
  const bool hasCW = o.hasProperty("vAngleCW"), hasCCW = o.hasProperty("vAngleCCW");
  if (hasCW && hasCCW) {
    auto cw = platform::asNumber(o.getPropertyValue("vAngleCW"));
    auto ccw = platform::asNumber(o.getPropertyValue("vAngleCCW"));
    if (!cw || !ccw) {
      scene.errorOut("ForceZone_bad_vangle", pos);
      return;
    }
    zone.anyVAngle = false;
    zone.vAngleCW = cw;
    zone.vAngleCCW = ccw;
  } else if (hasCW || hasCCW) {
    scene.errorOut("ForceZone_bad_vangle", pos);
    return;
  } else {
    zone.anyVAngle = true;
  }
  if (!readZoneName(scene, o, zone, "ForceZone_empty_zoneName", "ForceZone_bad_exitSound",
                    "ForceZone_bad_enterSound"))
    return;
  scene.gameZones.push_back(zone.id);
}

// The name is optional here too, and an unnamed EndZone still goes into gameZones.
void onEndZone(LevelScene& scene, tilemap::Object& o) {
  if (scene.errorReported()) return;
  GameZone& zone = makeZone(scene, o, platform::Filter{.categoryBits = 1, .maskBits = 1});
  zone.isEndZone = true;
  // Present with any value, false included.
  zone.isPoison = o.hasProperty("isPoison");
  if (!readZoneName(scene, o, zone, "EndZone_empty_zoneName", nullptr, "EndZone_bad_enterSound")) return;
  scene.gameZones.push_back(zone.id);
}

// Has no body, so it makes no physics contacts; it is known by its name, and both removeOnButton
// and a non-empty zoneName are therefore required.
void onButtonZone(LevelScene& scene, tilemap::Object& o) {
  if (scene.errorReported()) return;
  GameZone& zone = makeZone(scene, o, std::nullopt);
  zone.isButtonZone = true;
  const Value pos(objectPositionText(o));
  // Only presence is checked here, the value is read further down: removeOnButton set to false
  // passes and leaves the zone's flag false.
  if (!o.hasProperty("removeOnButton")) {
    scene.errorOut("ButtonZone_bad_action", pos);
    return;
  }
  Value name = o.getPropertyValue("zoneName");
  auto text = platform::asText(name);
  // A missing name is turned into an empty string first, so it ends in the no-name error below and
  // not as the display text of null.
  std::string zoneName = text ? *text : name.is_null() ? std::string() : platform::toDisplayText(name);
  if (zoneName.empty()) {
    scene.errorOut("ButtonZone_no_zoneName", pos);
    return;
  }
  zone.removeOnButton = isSet(o, "removeOnButton");
  zone.zoneName = zoneName;
  scene.buttonZones.push_back(zone.id);
  scene.gameZones.push_back(zone.id);
}

// Checks all the properties before it writes any number to the zone, so a refused zone carries
// none of them.
void onAIZone(LevelScene& scene, tilemap::Object& o) {
  if (scene.errorReported()) return;
  GameZone& zone = makeZone(scene, o, platform::Filter{.categoryBits = 2, .maskBits = 2});
  zone.isAIZone = true;
  const Value pos(objectPositionText(o));
  // Ties a property to its error and to the zone field it fills, so the checking loop and the
  // writing loop below run over the same table.
  struct Command {
    const char* property;
    const char* error;
    std::optional<double>* field;
  };
  const Command numbers[] = {{"walkSpeed", "AIZone_needs_numeric_walkSpeed", &zone.walkSpeed},
                             {"upSpeed", "AIZone_needs_numeric_upSpeed", &zone.upSpeed},
                             {"downSpeed", "AIZone_needs_numeric_downSpeed", &zone.downSpeed},
                             {"jumpForce", "AIZone_needs_numeric_jumpForce", &zone.jumpForce}};
  for (const Command& c : numbers) {
    if (!o.hasProperty(c.property)) continue;
    Value v = o.getPropertyValue(c.property);
    if (!platform::asNumber(v)) {
      scene.errorOut(c.error, pos, v);
      return;
    }
  }
  // Each property present adds 1: upSpeed with jumpForce makes 2 and is refused. walkSpeed is not
  // counted and may go with any one of the three.
  int vertical = o.hasProperty("upSpeed") + o.hasProperty("downSpeed") + o.hasProperty("jumpForce");
  if (vertical >= 2) {
    scene.errorOut("AIZone_only_one_upSpeed_downSpeed_jumpForce", pos);
    return;
  }
  for (const Command& c : numbers)
    if (o.hasProperty(c.property)) *c.field = platform::asNumber(o.getPropertyValue(c.property));
  // Set by a doReverse of any value, false included, or when the zone has neither walkSpeed nor
  // jumpForce. A zone with no properties thus reverses, and so does one with only upSpeed, while
  // jumpForce alone does not.
  zone.doReverse = o.hasProperty("doReverse") ||
                   (!o.hasProperty("walkSpeed") && !o.hasProperty("doReverse") && !o.hasProperty("jumpForce"));
  scene.gameZones.push_back(zone.id);
}

}  // namespace

// Only registers the handlers; zones come into being when the map calls them with its objects. It
// therefore has to run after scene.map is set and before the map hands out its objects. The
// handlers hold a raw pointer to the scene, which must still exist whenever the map calls them.
void registerZoneListeners(LevelScene& scene) {
  tilemap::Map& map = *scene.map;
  LevelScene* s = &scene;
  map.addObjectListener("ForceZone", [s](tilemap::Object& o) { onForceZone(*s, o); });
  map.addObjectListener("EndZone", [s](tilemap::Object& o) { onEndZone(*s, o); });
  map.addObjectListener("ButtonZone", [s](tilemap::Object& o) { onButtonZone(*s, o); });
  map.addObjectListener("AIZone", [s](tilemap::Object& o) { onAIZone(*s, o); });
}

}  // namespace glorp::level
