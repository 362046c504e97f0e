// Buttons and the zone-name cross-check: every zone name used in the level
// is pressed by exactly one Button, and every Button presses something.

#include "level/build/Buttons.h"

#include <algorithm>

#include "level/build/Factories.h"
#include "level/build/LevelBuild.h"
#include "level/build/ObjectSounds.h"
#include "level/errors/LevelErrors.h"
#include "level/record/LevelScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "tilemap/Object.h"

namespace glorp::level {

namespace {

constexpr const char* kButtonSpriteSets[] = {"red_button",     "snow_red_button", "invisible_button", "fan_button",
                                             "cave_button",    "lantern_button",  "nozzle_button"};

// Matches the whole name, case included. buildButtons relies on this check before it builds a
// picture name from the set.
bool isButtonSpriteSet(const std::string& name) {
  return std::find(std::begin(kButtonSpriteSets), std::end(kButtonSpriteSets), name) != std::end(kButtonSpriteSets);
}

// Absent, non-text and unknown values all read as "up", so a bad facing never stops the build.
std::string facingOf(const platform::Value& v) {
  auto text = platform::asText(v);
  if (text && (*text == "left" || *text == "down" || *text == "right")) return *text;
  return "up";
}

// The zone name an entry of buttonZones carries, and its position text (a
// zone's top-left corner, an object's centre).
struct TargetInfo {
  // Empty when the target carries no name or its id no longer finds a record.
  std::string zoneName;
  std::string position;
};
// A target is either a zone id or an object id, so when the first test fails the std::get below
// cannot throw. An object whose display is gone still gives its name, with an empty position.
TargetInfo targetInfo(const LevelScene& scene, const ButtonTarget& target) {
  if (const auto* zoneId = std::get_if<GameZoneId>(&target)) {
    const GameZone* zone = scene.zone(*zoneId);
    if (!zone) return {};
    return {zone->zoneName.value_or(""), positionText(zone->x, zone->y)};
  }
  const GameObject* object = scene.object(std::get<GameObjectId>(target));
  if (!object) return {};
  const platform::DisplayObject* display = object->display.weak().lock().get();
  return {object->zoneName.value_or(""), display ? positionText(display->x(), display->y()) : std::string()};
}

// Reports the first target that carries the name, so a name shared by several targets gives one
// report. The answer is false on every path, which lets buildButtons return it directly as its own
// failure.
bool reportUnusedZoneName(LevelScene& scene, const std::string& name) {
  for (const auto& target : scene.buttonZones) {
    TargetInfo info = targetInfo(scene, target);
    if (info.zoneName == name) {
      scene.errorOut("ButtonZone_unused_zoneName", platform::Value(info.position), platform::Value(name));
      return false;
    }
  }
  return false;
}

}  // namespace

// Runs after buttonZones and buttonDepth have been filled; buildSprites does part of the first and
// all of the second. Each Button is checked completely before its picture and body are made, and
// the first error ends the build with the earlier Buttons still in the scene.
bool buildButtons(LevelScene& scene) {
  std::vector<tilemap::Object*> buttons = objectsOfKind(scene, "Button");
  // Without Buttons the level passes only if nothing waits to be pressed; otherwise the first
  // target is the one reported.
  if (buttons.empty()) {
    if (scene.buttonZones.empty()) return true;
    return reportUnusedZoneName(scene, targetInfo(scene, scene.buttonZones.front()).zoneName);
  }

  // The distinct names still waiting for a Button. Targets named "a", "a" and "b" give just "a"
  // and "b", so one Button can serve many targets.
  std::vector<std::string> unclaimed;
  for (const auto& target : scene.buttonZones) {
    std::string name = targetInfo(scene, target).zoneName;
    if (std::find(unclaimed.begin(), unclaimed.end(), name) == unclaimed.end()) unclaimed.push_back(name);
  }

  struct Made {
    std::string zoneName;
    std::string position;
  };
  // Names already taken, with the place of the Button that took each, so that a duplicate report
  // can give both positions.
  std::vector<Made> made;
  // Behind the object that was frontmost before the first Sprite.
  const int depth = std::max(0, scene.buttonDepth - 1);
  for (tilemap::Object* object : buttons) {
    const std::string position = objectPositionText(*object);
    const platform::Value& setValue = object->field("spriteSet");
    if (setValue.is_null()) {
      scene.errorOut("Button_no_spriteSet", platform::Value(position));
      return false;
    }
    auto spriteSet = platform::asText(setValue);
    if (!spriteSet || !isButtonSpriteSet(*spriteSet)) {
      scene.errorOut("Button_bad_spriteSet", platform::Value(position), setValue);
      return false;
    }
    // A number is turned into text here just as buildSprites does for its own zone names, so both
    // sides compare alike.
    const platform::Value& zoneValue = object->field("zoneName");
    std::string zoneName = zoneValue.is_null() ? std::string() : platform::toDisplayText(zoneValue);
    if (zoneName.empty()) {
      scene.errorOut("Button_no_zoneName", platform::Value(position));
      return false;
    }
    // This must come before the search in unclaimed: a name is erased there once taken, so a
    // second Button for it would otherwise be reported as unused instead of duplicate.
    for (const auto& earlier : made) {
      if (earlier.zoneName == zoneName) {
        scene.errorOut("Button_duplicate_zoneName", platform::Value(earlier.position), platform::Value(position));
        return false;
      }
    }
    auto claimed = std::find(unclaimed.begin(), unclaimed.end(), zoneName);
    if (claimed == unclaimed.end()) {
      scene.errorOut("Button_unused_zoneName", platform::Value(position), platform::Value(zoneName));
      return false;
    }
    // Whatever is left in unclaimed after the loop has no Button.
    unclaimed.erase(claimed);
    made.push_back({zoneName, position});

    std::string facing = facingOf(object->field("facing"));
    double width = object->numberField("width").value_or(0);
    double height = object->numberField("height").value_or(0);
    // The facing is part of the picture's name, for example "red_button_left_out", so the picture
    // itself is asked for unturned, as "up".
    ResizeableImage image = makeResizeableObject(scene, width, height, *spriteSet + "_" + facing + "_out", "up", depth);
    image.image->name = "Button";
    // The map gives the top-left corner and the display is placed by its centre: x 100 with width
    // 40 becomes 120. This comes before addBody, which makes the body from the placed display.
    image.image->setPosition(object->numberField("x").value_or(0) + width / 2,
                             object->numberField("y").value_or(0) + height / 2);
    GameObjectId id = scene.makeGameObject(image.image);
    // A sensor reports contacts without pushing what touches it.
    GameObject* rec = scene.object(id);
    rec->body = scene.physics.addBody(*image.image, platform::BodyDef{
                                                        .type = platform::BodyType::Static,
                                                        .shapes = {platform::ShapeDef::rect(width, height)},
                                                        .isSensor = true,
                                                        .filter = {.categoryBits = 1, .maskBits = 1},
                                                        .isSleepingAllowed = false,
                                                    });
    rec->flipRotate = image.flipRotate;
    rec->isButton = true;
    rec->spriteSet = *spriteSet;
    rec->zoneName = zoneName;
    rec->facing = facing;
    scene.gameObjects.push_back(id);

    // At most one sound is taken: when untilHitSound is present, hitSound is not even read.
    const platform::Value& untilHit = object->field("untilHitSound");
    const platform::Value& hit = object->field("hitSound");
    if (!untilHit.is_null()) {
      if (!takeUntilHitSound(scene, *rec, "Button", position, untilHit)) return false;
    } else if (!hit.is_null()) {
      if (!takeHitSound(scene, *rec, "Button", position, hit)) return false;
    }
  }
  // The name reported is the one that entered buttonZones earliest among those left.
  if (!unclaimed.empty()) return reportUnusedZoneName(scene, unclaimed.front());
  return true;
}

}  // namespace glorp::level
