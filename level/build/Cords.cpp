// Stage 2, step 8: cords. Two Cord objects with the same cordName are the two
// ends of one rod drawn and simulated between the bodies that hold them: a
// pivot joint (turn locked) at each end and a distance joint between the two
// bodies. The cords join gameObjects after the last Cord object, in the order
// they were made; each end body lists the cords it holds.

#include "level/build/Cords.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "level/build/Factories.h"
#include "level/build/LevelBuild.h"
#include "level/build/LevelResources.h"
#include "level/build/ObjectSounds.h"
#include "level/build/Welds.h"
#include "level/errors/LevelErrors.h"
#include "level/record/LevelScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "tilemap/Object.h"

namespace glorp::level {

using platform::Value;

namespace {

constexpr double kImageHeight = 15;  // a cord's picture and its body
constexpr double kRodHeight = 25;    // the grey rod drawn without a picture
constexpr int kRodGrey = 169;
constexpr double kDensity = 0.01, kFriction = 0.01, kBounce = 0.01;

struct End {
  tilemap::Object* object = nullptr;
  platform::Point at{};
  GameObject* holder = nullptr;  // the body under this end, once found
};

End endOf(tilemap::Object* o) {
  return {.object = o, .at = {o->numberField("x").value_or(0), o->numberField("y").value_or(0)}};
}

Value positionOf(const End& e) { return Value(positionText(e.at.x, e.at.y)); }

// The cord's name: a non-empty text, or a number (a name like any other).
// Anything else (absent, empty, nothing, a boolean, a list) is no name.
std::optional<std::string> cordNameOf(const tilemap::Object& o) {
  Value v = o.getPropertyValue("cordName");
  if (auto text = platform::asText(v)) return text->empty() ? std::nullopt : text;
  if (auto n = platform::asNumber(v)) return platform::formatNumber(*n);
  return std::nullopt;
}

// A property of the pair: the right end's value when it has one, else the
// left end's, with the end that gave it. With emptyIsAbsent an empty text
// counts as no value.
struct Chosen {
  Value value;
  const End* end = nullptr;
};
std::optional<Chosen> choose(const End& right, const End& left, std::string_view property,
                             bool emptyIsAbsent = false) {
  for (const End* e : {&right, &left}) {
    if (!e->object->hasProperty(property)) continue;
    Value v = e->object->getPropertyValue(property);
    if (v.is_null()) continue;
    if (emptyIsAbsent && v.is_string() && v.get_ref<const std::string&>().empty()) continue;
    return Chosen{std::move(v), e};
  }
  return std::nullopt;
}

platform::Joint lockedPivot(LevelScene& scene, const GameObject& cord, const End& end) {
  return scene.physics.addJoint(cord.body, end.holder->body,
                                platform::JointDef{.kind = platform::JointKind::Pivot,
                                                   .anchorA = end.at,
                                                   .limitsEnabled = true,
                                                   .lowerAngle = 0,
                                                   .upperAngle = 0});
}

// The two ends of a pair in order: the left end has the smaller x, then the
// smaller y; on equal positions the end met first (the waiting one).
struct CordLine {
  End left, right;
  double dx = 0, dy = 0;  // from the left end to the right one
  double length = 0;
  platform::Point mid{};
};

CordLine lineBetween(tilemap::Object* waiting, tilemap::Object* second) {
  End first = endOf(waiting), other = endOf(second);
  const bool otherIsLeft = other.at.x < first.at.x || (other.at.x == first.at.x && other.at.y < first.at.y);
  CordLine line{.left = otherIsLeft ? other : first, .right = otherIsLeft ? first : other};
  line.dx = line.right.at.x - line.left.at.x;
  line.dy = line.right.at.y - line.left.at.y;
  line.length = std::hypot(line.dx, line.dy);
  line.mid = {(line.left.at.x + line.right.at.x) / 2, (line.left.at.y + line.right.at.y) / 2};
  return line;
}

// The cord's picture, on top of the object layer: the pair's resizeableFile
// stretched along the cord, or a grey rod without one. Nothing after a
// Cord_bad_resizeableFile report.
struct CordPicture {
  std::shared_ptr<platform::DisplayObject> display{};
  std::string flipRotate{};
};
std::optional<CordPicture> makeCordPicture(LevelScene& scene, const CordLine& line) {
  if (auto file = choose(line.right, line.left, "resizeableFile", true)) {
    if (!levelImageExists(scene, "resizeables/", file->value)) {
      scene.errorOut("Cord_bad_resizeableFile", positionOf(*file->end), file->value);
      return std::nullopt;
    }
    ResizeableImage image =
        makeResizeableObject(scene, line.length, kImageHeight, *platform::asText(file->value), "up");
    return CordPicture{.display = image.image, .flipRotate = image.flipRotate};
  }
  auto rod = platform::RectShape::create(line.length, kRodHeight);
  rod->style.fill = platform::Color::rgb255(kRodGrey, kRodGrey, kRodGrey);
  if (platform::Group* group = scene.objectGroup()) group->insert(rod);
  return CordPicture{.display = rod};
}

// The cord's game object: its picture laid along the line and a dynamic body
// made in that pose.
GameObjectId makeCordObject(LevelScene& scene, const CordPicture& picture, const CordLine& line) {
  platform::DisplayObject& display = *picture.display;
  display.setPosition(line.mid.x, line.mid.y);
  // 0 points right, 90 down; the body is made in this pose.
  display.setRotation(std::atan2(line.dy, line.dx) * 180 / std::numbers::pi);

  GameObjectId id = scene.makeGameObject(picture.display);
  GameObject& cord = *scene.object(id);
  cord.flipRotate = picture.flipRotate;
  cord.body =
      scene.physics.addBody(display, platform::BodyDef{.type = platform::BodyType::Dynamic,
                                                       .shapes = {platform::ShapeDef::rect(line.length, kImageHeight)},
                                                       .density = kDensity,
                                                       .friction = kFriction,
                                                       .bounce = kBounce,
                                                       .filter = {.categoryBits = 1, .maskBits = 1},
                                                       .isSleepingAllowed = false});
  return id;
}

// What the pair's properties make of the cord: metal, its fuse, its sounds.
// False after reporting the first bad one.
bool readCordProperties(LevelScene& scene, GameObject& cord, const CordLine& line) {
  const End &left = line.left, &right = line.right;
  // `metal` counts by its presence on either end, whatever its value.
  cord.isMetal = left.object->hasProperty("metal") || right.object->hasProperty("metal");

  if (auto fuse = choose(right, left, "fuseTimer")) {
    auto ms = platform::asNumber(fuse->value);
    if (!ms) {
      scene.errorOut("Cord_needs_numeric_fuseTimer", positionOf(*fuse->end), fuse->value);
      return false;
    }
    cord.fuseTimer = *ms;
  }

  if (auto loop = choose(right, left, "untilHitSound")) {
    return takeUntilHitSound(scene, cord, "Cord", platform::toDisplayText(positionOf(*loop->end)), loop->value);
  }
  if (auto hit = choose(right, left, "hitSound")) {
    return takeHitSound(scene, cord, "Cord", platform::toDisplayText(positionOf(*hit->end)), hit->value);
  }
  return true;
}

// The bodies under the ends, each pinned to the cord by a locked pivot: each
// object serves one end at most, the right end first. False after a
// Cord_without_object report naming the end that found none.
bool pinCordEnds(LevelScene& scene, GameObject& cord, CordLine& line) {
  End &left = line.left, &right = line.right;
  if (scene.gameObjects.empty()) {
    scene.errorOut("Cord_without_object", positionOf(right));
    return false;
  }
  for (GameObjectId candidateId : scene.gameObjects) {
    GameObject* candidate = scene.object(candidateId);
    if (!candidate) continue;
    if (!right.holder && holdsPoint(*candidate, right.at)) {
      right.holder = candidate;
      cord.nearJoint = lockedPivot(scene, cord, right);
    } else if (!left.holder && holdsPoint(*candidate, left.at)) {
      left.holder = candidate;
      cord.farJoint = lockedPivot(scene, cord, left);
    }
  }
  for (const End* e : {&right, &left}) {
    if (!e->holder) {
      scene.errorOut("Cord_without_object", positionOf(*e));
      return false;
    }
  }
  return true;
}

// The distance joint between the two holders, which list the cord and come
// to the front of the object layer.
void tieCordHolders(LevelScene& scene, GameObject& cord, const CordLine& line) {
  const End &left = line.left, &right = line.right;
  cord.distanceJoint = scene.physics.addJoint(
      right.holder->body, left.holder->body,
      platform::JointDef{.kind = platform::JointKind::Distance, .anchorA = right.at, .anchorB = left.at});
  cord.jointObject = right.holder->id;
  cord.jointOtherEnd = left.holder->id;
  right.holder->cords.push_back(cord.id);
  left.holder->cords.push_back(cord.id);
  if (platform::Group* group = scene.objectGroup()) {
    for (const End* e : {&right, &left})
      if (platform::DisplayObject* d = e->holder->display.get()) group->toFront(d);
  }
}

// Steps 4 to 12 for one pair; the cord made is appended to made.
bool makeCord(LevelScene& scene, tilemap::Object* waiting, tilemap::Object* second, std::vector<GameObjectId>& made) {
  CordLine line = lineBetween(waiting, second);
  std::optional<CordPicture> picture = makeCordPicture(scene, line);
  if (!picture) return false;
  GameObjectId id = makeCordObject(scene, *picture, line);
  GameObject& cord = *scene.object(id);
  if (!readCordProperties(scene, cord, line)) return false;
  if (!pinCordEnds(scene, cord, line)) return false;
  tieCordHolders(scene, cord, line);
  made.push_back(id);
  return true;
}

}  // namespace

bool buildCords(LevelScene& scene) {
  std::vector<std::pair<std::string, tilemap::Object*>> waiting;  // in the order they began to wait
  std::set<std::string> used;
  std::vector<GameObjectId> made;
  for (tilemap::Object* o : objectsOfKind(scene, "Cord")) {
    const Value position(objectPositionText(*o));
    auto name = cordNameOf(*o);
    if (!name) {
      scene.errorOut("Cord_needs_cordName", position);
      return false;
    }
    if (used.count(*name)) {
      scene.errorOut("Cord_cordName_overused", position, o->getPropertyValue("cordName"));
      return false;
    }
    auto it = std::find_if(waiting.begin(), waiting.end(), [&](const auto& w) { return w.first == *name; });
    if (it == waiting.end()) {
      waiting.emplace_back(*name, o);
      continue;
    }
    tilemap::Object* first = it->second;
    waiting.erase(it);
    if (!makeCord(scene, first, o, made)) return false;
    used.insert(*name);
  }
  if (!waiting.empty()) {
    tilemap::Object* alone = waiting.front().second;
    scene.errorOut("Cord_without_other_end", Value(objectPositionText(*alone)), alone->getPropertyValue("cordName"));
    return false;
  }
  scene.gameObjects.insert(scene.gameObjects.end(), made.begin(), made.end());
  return true;
}

}  // namespace glorp::level
