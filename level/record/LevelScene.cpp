#include "level/record/LevelScene.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "tilemap/Map.h"
#include "tilemap/ObjectLayer.h"

namespace glorp::level {

namespace {

// A body's tag names what it stands for: the kind in the top two bits, then
// the record's index (30 bits) and generation (32 bits).
constexpr uint64_t kTagKind = 3ull << 62;
constexpr uint64_t kTagObject = 1ull << 62;
constexpr uint64_t kTagZone = 2ull << 62;
constexpr uint64_t kTagNeither = 3ull << 62;
constexpr uint32_t kTagIndexLimit = 1u << 30;

template <class T>
uint64_t tagOf(uint64_t kind, Handle<T> id) {
  if (id.index >= kTagIndexLimit) return 0;  // not kept: looked up each time
  return kind | static_cast<uint64_t>(id.index) << 32 | id.generation;
}

template <class T>
Handle<T> handleOfTag(uint64_t tag) {
  return {static_cast<uint32_t>(tag >> 32) & (kTagIndexLimit - 1), static_cast<uint32_t>(tag)};
}

// A record made for a display object that already has a body: the body's
// tag (kept from before, if any) no longer tells.
void forgetTag(platform::PhysicsWorld& physics, const platform::DisplayObject* display) {
  if (display) physics.bodyOf(*display).setTag(0);
}

}  // namespace

// The map (and with it the layers and bodies it made) goes with the record.
LevelScene::LevelScene(platform::Engine& engine, GameServices& services, tilemap::Zarn& zarn)
    : engine(engine), services(services), zarn(zarn), physics(engine.physics()) {}

LevelScene::~LevelScene() = default;

GameObjectId LevelScene::makeGameObject(const std::shared_ptr<platform::DisplayObject>& display) {
  GameObjectId id = objects.make();
  GameObject* rec = objects.get(id);
  rec->display = display;
  if (display) objectByDisplay_[display.get()] = id;
  forgetTag(physics, display.get());
  return id;
}

GameZoneId LevelScene::makeGameZone(const std::shared_ptr<platform::RectShape>& display) {
  GameZoneId id = zones.make();
  GameZone* rec = zones.get(id);
  rec->display = display;
  if (display) zoneByDisplay_[display.get()] = id;
  forgetTag(physics, display.get());
  return id;
}

GameObject* LevelScene::objectFor(const platform::DisplayObject* display) const {
  if (!display) return nullptr;
  auto it = objectByDisplay_.find(display);
  if (it == objectByDisplay_.end()) return nullptr;
  GameObject* rec = objects.get(it->second);
  // An address reused by a newer object is not this record's.
  if (!rec || rec->display.weak().lock().get() != display) return nullptr;
  return rec;
}

GameZone* LevelScene::zoneFor(const platform::DisplayObject* display) const {
  if (!display) return nullptr;
  auto it = zoneByDisplay_.find(display);
  if (it == zoneByDisplay_.end()) return nullptr;
  GameZone* rec = zones.get(it->second);
  if (!rec || rec->display.weak().lock().get() != display) return nullptr;
  return rec;
}

LevelScene::BodyRecords LevelScene::recordsFor(platform::DisplayObject* d, const platform::Body& body) const {
  if (!d) return {};
  // A tag holds for the body's whole life: the body keeps its carrier, and a
  // record keeps the display object it was made for.
  const uint64_t tag = body.tag();
  switch (tag & kTagKind) {
    case kTagObject:
      if (GameObject* o = objects.get(handleOfTag<GameObject>(tag))) return {.display = d, .object = o, .zone = nullptr};
      break;
    case kTagZone:
      if (GameZone* z = zones.get(handleOfTag<GameZone>(tag))) return {.display = d, .object = nullptr, .zone = z};
      break;
    case kTagNeither:
      return {.display = d, .object = nullptr, .zone = nullptr};
    default:
      break;
  }
  BodyRecords r;
  r.display = d;
  r.object = objectFor(d);
  r.zone = r.object ? nullptr : zoneFor(d);
  if (r.object) {
    body.setTag(tagOf(kTagObject, r.object->id));
  } else if (r.zone) {
    body.setTag(tagOf(kTagZone, r.zone->id));
  } else if (d) {
    body.setTag(kTagNeither);
  }
  return r;
}

platform::Group* LevelScene::objectGroup() const {
  if (!objectLayer || !objectLayer->group || objectLayer->group->isRemoved()) return nullptr;
  return objectLayer->group.get();
}

}  // namespace glorp::level
