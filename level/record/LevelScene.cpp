#include "level/record/LevelScene.h"

#include "platform/engine/Engine.h"
#include "tilemap/Map.h"
#include "tilemap/ObjectLayer.h"

namespace glorp::level {

// The map (and with it the layers and bodies it made) goes with the record.
LevelScene::LevelScene(platform::Engine& engine, GameServices& services, tilemap::Zarn& zarn)
    : engine(engine), services(services), zarn(zarn), physics(engine.physics()) {}

LevelScene::~LevelScene() = default;

GameObjectId LevelScene::makeGameObject(const std::shared_ptr<platform::DisplayObject>& display) {
  GameObjectId id = objects.make();
  GameObject* rec = objects.get(id);
  rec->display = display;
  if (display) objectByDisplay_[display.get()] = id;
  return id;
}

GameZoneId LevelScene::makeGameZone(const std::shared_ptr<platform::RectShape>& display) {
  GameZoneId id = zones.make();
  GameZone* rec = zones.get(id);
  rec->display = display;
  if (display) zoneByDisplay_[display.get()] = id;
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

platform::Group* LevelScene::objectGroup() const {
  if (!objectLayer || !objectLayer->group || objectLayer->group->isRemoved()) return nullptr;
  return objectLayer->group.get();
}

}  // namespace glorp::level
