// A Button press: its sound and pressed image, then every zone and object
// that carries its zone name, each acted on once (the entry leaves
// buttonZones), and the tiles under its removing ButtonZones.

#include "level/play/PlayButtons.h"

#include <variant>

#include "level/build/Factories.h"
#include "level/play/PlayContacts.h"
#include "level/play/PlayEffects.h"
#include "level/record/LevelScene.h"
#include "level/rules/Contacts.h"
#include "platform/engine/Engine.h"
#include "tilemap/Map.h"

namespace glorp::level {

namespace {

// The tile sprites under a ButtonZone, in every tile layer.
void gatherTiles(LevelScene& level, const GameZone& zone) {
  tilemap::Map* map = level.map.get();
  if (!map) return;
  auto widthTiles = static_cast<long long>(map->numberField("width").value_or(0));
  auto heightTiles = static_cast<long long>(map->numberField("height").value_or(0));
  // The zone's rectangle becomes a list of tile entries, worked out once and used for each layer.
  // A missing width or height property goes in as 0.
  std::vector<long long> indices = rules::buttonZoneTileIndices(zone.x, zone.y, zone.width, zone.height, map->tileWidth(),
                                                                map->tileHeight(), widthTiles, heightTiles);
  for (auto& layer : map->tileLayers) {
    for (long long index : indices) {
      tilemap::Tile* tile = layer->tileAtEntry(static_cast<int>(index));
      // Empty cells (gid 0) and tiles without a sprite leave nothing to destroy.
      if (!tile || tile->gid() == 0 || !tile->sprite()) continue;
      level.tilesToDelete.push_back(platform::Ref<platform::DisplayObject>(tile->sprite()));
    }
  }
}

void destroyGatheredTiles(LevelScene& level) {
  std::vector<platform::Ref<platform::DisplayObject>> tiles;
  // Swapping the list out first leaves tilesToDelete empty, so the loop walks a vector that
  // nothing else can change, and tiles gathered later wait for their own timer.
  tiles.swap(level.tilesToDelete);
  for (auto& ref : tiles) {
    platform::DisplayObject* sprite = ref.get();
    if (!sprite) continue;
    // The map is asked which Tile owns the sprite, so a known tile is destroyed as a tile and only
    // a sprite without one is taken off directly.
    tilemap::Tile* tile = level.map ? level.map->bodyOwner(*sprite).tile : nullptr;
    if (tile) {
      tile->destroy();
    } else {
      sprite->removeSelf();
    }
  }
}

// What a press does to one entry of buttonZones.
void actOn(LevelScene& level, const ButtonTarget& target) {
  if (const GameZoneId* zid = std::get_if<GameZoneId>(&target)) {
    GameZone* z = level.zone(*zid);
    if (!z || z->wasRemoved) return;
    // Force and end zones are switched, not removed: one that starts inactive becomes active, and
    // the reverse. This test comes first, so such a zone has no tiles gathered even when
    // removeOnButton is set.
    if (z->forceAmount || z->isEndZone) {
      z->isInactive = !z->isInactive;
    } else if (z->isButtonZone && z->removeOnButton) {
      gatherTiles(level, *z);
    }
    return;
  }
  GameObject* g = level.object(std::get<GameObjectId>(target));
  if (!g || g->wasRemoved) return;
  platform::DisplayObject* d = g->display.get();
  // The first match wins, so an explode or rotate action hides any actionOnButton. The burst is
  // only queued here, because a press can come inside the physics step.
  if (g->onZoneName && g->onZoneName->action == "explode") {
    level.toPop.push_back(g->id);
    playLevelSound(level, g->breakSound.value_or("poof"));
  } else if (g->onZoneName && g->onZoneName->action == "rotate") {
    if (d) {
      level.engine.runtime().addTransition(g->display,
                                           {.time = 1000, .rotation = g->onZoneName->amount, .owner = level.owner});
    }
  } else if (g->actionOnButton == "hide") {
    if (d) d->setAlpha(0);
  } else if (g->actionOnButton == "show") {
    if (d) d->setAlpha(1);
  }
}

}  // namespace

void pressButton(LevelScene& level, GameObject& button) {
  removeSoundSustainer(level, button);
  if (button.hitSound) playLevelSound(level, *button.hitSound);
  level.toRemove.push_back(button.id);

  // The pressed image takes the Button's place, just below it (the Button
  // goes on the next frame).
  if (platform::DisplayObject* d = button.display.get()) {
    platform::Point size = ownSize(*d);
    // A spriteSet "red" facing "left" gives the image name "red_left_in".
    ResizeableImage pressed = makeResizeableObject(level, size.x, size.y, button.spriteSet + "_" + button.facing + "_in",
                                                   "up", depthOf(level, d));
    if (pressed.image) pressed.image->setPosition(d->x(), d->y());
  }

  // Entries are sorted into two lists before any is acted on, so buttonZones does not change while
  // it is walked and has already lost the named entries when actOn runs.
  std::vector<ButtonTarget> kept;
  std::vector<ButtonTarget> named;
  for (const ButtonTarget& t : level.buttonZones) {
    const std::optional<std::string>* name = nullptr;
    if (const GameZoneId* zid = std::get_if<GameZoneId>(&t)) {
      if (GameZone* z = level.zone(*zid)) name = &z->zoneName;
    } else if (GameObject* g = level.object(std::get<GameObjectId>(t))) {
      name = &g->zoneName;
    }
    // Both sides need a name: a Button without one matches nothing, and an entry whose record is
    // gone or has no zoneName stays in the list.
    if (name && *name && button.zoneName && **name == *button.zoneName) {
      named.push_back(t);
    } else {
      kept.push_back(t);
    }
  }
  level.buttonZones.swap(kept);
  for (const ButtonTarget& t : named) actOn(level, t);

  // One timer serves all zones of this press, since their tiles share one list. The delay moves
  // the destruction out of the physics step that may have caused the press.
  level.engine.runtime().addTimer(
      1, [&level] { destroyGatheredTiles(level); }, 1, level.owner);
}

}  // namespace glorp::level
