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

// Steps 4 to 12 for one pair; the cord made is appended to made.
bool makeCord(LevelScene& scene, tilemap::Object* waiting, tilemap::Object* second, std::vector<GameObjectId>& made) {
  // The left end has the smaller x, then the smaller y; on equal positions
  // the end met first (the waiting one).
  End first = endOf(waiting), other = endOf(second);
  const bool otherIsLeft = other.at.x < first.at.x || (other.at.x == first.at.x && other.at.y < first.at.y);
  End left = otherIsLeft ? other : first;
  End right = otherIsLeft ? first : other;
  const double dx = right.at.x - left.at.x, dy = right.at.y - left.at.y;
  const double length = std::hypot(dx, dy);
  const platform::Point mid{(left.at.x + right.at.x) / 2, (left.at.y + right.at.y) / 2};

  // The picture, on top of the object layer.
  std::shared_ptr<platform::DisplayObject> picture;
  std::string flipRotate;
  if (auto file = choose(right, left, "resizeableFile", true)) {
    if (!levelImageExists(scene, "resizeables/", file->value)) {
      scene.errorOut("Cord_bad_resizeableFile", positionOf(*file->end), file->value);
      return false;
    }
    ResizeableImage image = makeResizeableObject(scene, length, kImageHeight, *platform::asText(file->value), "up");
    picture = image.image;
    flipRotate = image.flipRotate;
  } else {
    auto rod = platform::RectShape::create(length, kRodHeight);
    rod->style.fill = platform::Color::rgb255(kRodGrey, kRodGrey, kRodGrey);
    if (platform::Group* group = scene.objectGroup()) group->insert(rod);
    picture = rod;
  }
  picture->setPosition(mid.x, mid.y);
  // 0 points right, 90 down; the body is made in this pose.
  picture->setRotation(std::atan2(dy, dx) * 180 / std::numbers::pi);

  GameObjectId id = scene.makeGameObject(picture);
  GameObject& cord = *scene.object(id);
  cord.flipRotate = flipRotate;
  cord.body =
      scene.physics.addBody(*picture, platform::BodyDef{.type = platform::BodyType::Dynamic,
                                                        .shapes = {platform::ShapeDef::rect(length, kImageHeight)},
                                                        .density = kDensity,
                                                        .friction = kFriction,
                                                        .bounce = kBounce,
                                                        .filter = {.categoryBits = 1, .maskBits = 1},
                                                        .isSleepingAllowed = false});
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
    if (!takeUntilHitSound(scene, cord, "Cord", platform::toDisplayText(positionOf(*loop->end)), loop->value))
      return false;
  } else if (auto hit = choose(right, left, "hitSound")) {
    if (!takeHitSound(scene, cord, "Cord", platform::toDisplayText(positionOf(*hit->end)), hit->value)) return false;
  }

  // The bodies under the ends: each object serves one end at most, the right
  // end first.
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
  if (!right.holder) {
    scene.errorOut("Cord_without_object", positionOf(right));
    return false;
  }
  if (!left.holder) {
    scene.errorOut("Cord_without_object", positionOf(left));
    return false;
  }

  cord.distanceJoint = scene.physics.addJoint(
      right.holder->body, left.holder->body,
      platform::JointDef{.kind = platform::JointKind::Distance, .anchorA = right.at, .anchorB = left.at});
  cord.jointObject = right.holder->id;
  cord.jointOtherEnd = left.holder->id;
  right.holder->cords.push_back(id);
  left.holder->cords.push_back(id);
  if (platform::Group* group = scene.objectGroup()) {
    for (const End* e : {&right, &left})
      if (platform::DisplayObject* d = e->holder->display.get()) group->toFront(d);
  }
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
