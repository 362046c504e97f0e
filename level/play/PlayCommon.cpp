/*
 * Reads and changes the level's shared state for the rest of the play code. The creature's readers
 * build on one another: creature filters out a removed or undisplayed record, creatureDisplay asks
 * creature, and position and body ask creatureDisplay, so they agree on when a creature exists. A
 * reader with nothing to read gives a neutral value such as null, an empty body, (0, 0) or scale
 * 1. setPreviewState and nearbyObjectMoves walk lists of the level and pass over entries whose
 * object is gone.
 */
#include "level/play/PlayCommon.h"

#include "app/SoundBank.h"
#include "platform/engine/Engine.h"
#include "tilemap/Map.h"
#include "tilemap/MapView.h"
#include "tilemap/Object.h"
#include "tilemap/Tile.h"
#include "level/rules/RestTest.h"
#include "level/rules/Tuning.h"

namespace glorp::level::play {

platform::TimeMs now(const LevelScene& level) { return level.engine.runtime().now(); }

GameObject* creature(const LevelScene& level) {
  GameObject* rec = level.object(level.player);
  // A record can outlive the creature's removal, so finding one is not enough: wasRemoved and the
  // display are tested too.
  if (!rec || rec->wasRemoved || !rec->display) return nullptr;
  return rec;
}

platform::DisplayObject* creatureDisplay(const LevelScene& level) {
  GameObject* rec = creature(level);
  return rec ? rec->display.get() : nullptr;
}

// (0, 0) is also a real map point, so a caller that must tell the two cases apart has to ask
// creatureDisplay.
rules::Vec2 creaturePosition(const LevelScene& level) {
  auto* d = creatureDisplay(level);
  return d ? rules::Vec2{d->x(), d->y()} : rules::Vec2{};
}

platform::Body creatureBody(const LevelScene& level) {
  auto* d = creatureDisplay(level);
  if (!d) return {};
  return level.engine.physics().bodyOf(*d);
}

rules::Vec2 viewPosition(const LevelScene& level) {
  if (auto* v = level.visual.get()) return {v->x(), v->y()};
  return {};
}

double mapScale(const LevelScene& level) {
  if (auto* v = level.visual.get()) return v->xScale();
  return 1;
}

rules::Vec2 screenOrigin(const LevelScene& level) {
  return {level.engine.stage().screenOriginX(), level.engine.stage().screenOriginY()};
}

std::optional<rules::Vec2> startPoint(const LevelScene& level, size_t slot) {
  // The bounds test must come before the indexing, and a slot inside the list may still be empty.
  if (slot >= level.playerStartObjects.size() || !level.playerStartObjects[slot]) return std::nullopt;
  platform::Point p = level.playerStartObjects[slot]->getPosition();
  return rules::Vec2{p.x, p.y};
}

rules::Vec2 firstStartPoint(const LevelScene& level) { return startPoint(level, 0).value_or(rules::Vec2{}); }

bool mapFlag(const LevelScene& level, std::string_view name) {
  return level.map && platform::truthy(level.map->field(name));
}

void setAlpha(const platform::Ref<platform::DisplayObject>& object, double alpha) {
  if (auto* o = object.get()) o->setAlpha(alpha);
}

void toFront(platform::DisplayObject* object) {
  if (object && object->parent()) object->parent()->toFront(object);
}

bool armed(const LevelScene& level, std::string_view powerup) {
  auto it = level.powerupActive.find(powerup);
  // Only the value 1 counts as armed. A powerup that was never stored reads as unarmed, and find
  // keeps the question from adding an entry.
  return it != level.powerupActive.end() && it->second == 1;
}

void setArmed(LevelScene& level, std::string_view powerup, bool on) {
  level.powerupActive[std::string(powerup)] = on ? 1 : 0;
}

void setPreviewState(LevelScene& level, TextMode mode) {
  for (GameObjectId id : level.gameObjects) {
    GameObject* rec = level.object(id);
    if (!rec || rec->wasRemoved) continue;
    platform::DisplayObject* o = rec->display.get();
    if (!o) continue;
    // The kind is tested before the cast, because the isText flag alone does not prove that the
    // display object is a TextObject.
    if (rec->isText && o->kind() == platform::ObjectKind::Text) {
      auto* t = static_cast<platform::TextObject*>(o);
      t->setText(mode == TextMode::Preview ? rec->previewText
                 : mode == TextMode::Fling ? rec->flingText
                                           : rec->guideText);
    }
    // Guide skips this, so objects hidden for Fling stay hidden in flight.
    if (rec->showInPreviewOnly && mode != TextMode::Guide) o->setAlpha(mode == TextMode::Preview ? 1 : 0);
  }
  if (mode == TextMode::Guide || !level.map) return;
  for (tilemap::Tile* tile : level.map->getTilesWithProperty("onPreviewOnly")) {
    if (!tile) continue;
    if (mode == TextMode::Preview) {
      tile->show();
    } else {
      tile->hide();
    }
  }
}

platform::Body makeCreatureBody(LevelScene& level, platform::DisplayObject& sprite) {
  std::vector<platform::Point> outline;
  for (const rules::Vec2& p : rules::playerShape) outline.push_back({p.x, p.y});
  const rules::GlorpProperties& g = level.glorpProperties;
  // As a bullet the body gets continuous collision detection, so a fast creature does not pass
  // through thin bodies between two steps. Without sleep it stays simulated even at rest.
  return level.engine.physics().addBody(sprite, platform::BodyDef{
                                                    .type = platform::BodyType::Dynamic,
                                                    .shapes = {platform::ShapeDef::polygon(outline)},
                                                    .density = g.density,
                                                    .friction = g.friction,
                                                    .bounce = g.bounce,
                                                    .filter = {.categoryBits = 1, .maskBits = 1},
                                                    .isBullet = true,
                                                    .isSleepingAllowed = false,
                                                });
}

// A noPanIfMoving object near the creature still moves; removed ones are
// dropped on the way, and the scan stops at the first that moves.
bool nearbyObjectMoves(LevelScene& level, rules::Vec2 creature) {
  auto& list = level.noPanIfMovingObjects;
  // The index rises only past an entry that is kept, because erasing moves the next one into its
  // place: with entry 1 of 3 gone, the old entry 2 is read as entry 1 on the next pass.
  for (size_t i = 0; i < list.size();) {
    platform::DisplayObject* o = list[i].get();
    if (!o) {
      list.erase(list.begin() + static_cast<long>(i));
      continue;
    }
    platform::Body body = level.engine.physics().bodyOf(*o);
    platform::Point v = body.linearVelocity();
    if (rules::holdsTossOpen({o->x(), o->y()}, {v.x, v.y}, creature)) return true;
    ++i;
  }
  return false;
}

// The group above gameGroup that holds the button widgets (the scene's view).
platform::Group* buttonLayer(LevelScene& level) {
  auto* game = level.gameGroup.get();
  return game ? game->parent() : nullptr;
}

// The handler keeps a reference to the level, so the scene must outlive the button that holds it.
// Other phases of the event are ignored.
ui::ButtonHandler onRelease(LevelScene& level, void (*fn)(LevelScene&)) {
  return [&level, fn](const ui::ButtonEvent& e) {
    if (e.phase == "release") fn(level);
  };
}

}  // namespace glorp::level::play
