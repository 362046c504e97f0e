// Sprite sets: loading frame files into the record's three sprite maps, the
// creature's outfit sprites and sprite swaps, and the creatures on deck.

#include "level/build/Sprites.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/GameServices.h"
#include "level/build/Factories.h"
#include "level/play/PlayCommon.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Breaking.h"
#include "level/rules/Phases.h"
#include "platform/display/FrameFile.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/system/MissingAssets.h"
#include "platform/system/Paths.h"
#include "tilemap/Object.h"
#include "platform/system/Log.h"

namespace glorp::level {

namespace {

constexpr int kCycleMs = 1000;
constexpr int kFastCycleMs = 500;
constexpr double kSkullFadeRate = 0.08;
// The upper end of the random wait before an icon on deck starts to play.
constexpr int kDelayedPlayMaxFrames = 100;

// Why a frame file cannot give a sprite set, or nothing when it can.
std::optional<std::string> readSpriteSet(const platform::System& system, const std::string& fileName,
                                         const std::string& variant, SpriteSet& out) {
  auto xmlPath = system.resourcePath("sprites/" + fileName + ".xml");
  auto pngPath = system.resourcePath("sprites/" + fileName + ".png");
  if (!xmlPath || !pngPath) return "name refused by the resolver";
  auto text = platform::readFile(*xmlPath);
  if (!text) return "no frame file " + xmlPath->string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*pngPath, ec)) return "no picture " + pngPath->string();
  auto read = platform::readSheetFrames(*text);
  if (read.fault == platform::FrameFileFault::NotXml) return "frame file is not XML: " + xmlPath->string();
  if (read.fault == platform::FrameFileFault::NoFrames) return "frame file has no frames: " + xmlPath->string();
  if (read.fault)
    return "frame " + std::to_string(read.badFrame) + " has no usable rectangle: " + xmlPath->string();
  std::vector<platform::SheetFrame> frames = std::move(read.frames);
  // The frames are turned round before the sheet is made, so the sequence below can count upwards
  // for every variant.
  if (variant == "backward") std::reverse(frames.begin(), frames.end());
  // Counted now, because the frames are moved into the sheet on the next line.
  int n = static_cast<int>(frames.size());
  out.sheet = platform::ImageSheet::fromFrames(pngPath->string(), std::move(frames));
  out.sequence = platform::SpriteSequence{};
  out.sequence.name = "default";
  out.sequence.timeMs = variant == "fast" ? kFastCycleMs : kCycleMs;
  // Sequence frames are numbered from 1: a file of three frames gives 1, 2, 3.
  for (int i = 1; i <= n; ++i) out.sequence.frames.push_back(i);
  return std::nullopt;
}

}  // namespace

// Replaces whatever the key held. The old set is dropped before the new file is read, so after a
// failure the key has no set at all; the three maps are filled only once the read succeeded.
bool loadSprite(LevelScene& scene, const std::string& key, const std::string& fileName, const std::string& variant) {
  if (auto old = scene.objectSpriteSheets.find(key); old != scene.objectSpriteSheets.end()) {
    if (old->second) old->second->dispose();
    scene.objectSpriteSheets.erase(old);
    scene.objectSpriteSets.erase(key);
    scene.objectSpriteFrameCounts.erase(key);
  }
  SpriteSet set;
  std::optional<std::string> why = readSpriteSet(scene.engine.system(), fileName, variant, set);
  if (why) {
    platform::log("level", std::string("sprite file \"") + fileName + "\" not loaded: " + why->c_str());
    platform::reportMissingAsset("sprites/" + fileName + ".xml");
    scene.errorOut("bad_spriteFile", platform::Value(fileName));
    return false;
  }
  scene.objectSpriteSheets[key] = set.sheet;
  scene.objectSpriteFrameCounts[key] = set.sheet->frameCount();
  // The move comes last because the two lines above still read from set.
  scene.objectSpriteSets[key] = std::move(set);
  return true;
}

// Loads five sets from four files, as the backward roll reuses the roll file. The first failure
// ends the loading, and the sets loaded before it stay in the maps.
bool loadPlayerSprites(LevelScene& scene) {
  // The creature's own name is the outfit unless the settings hold a text for it, so a creature
  // "abc" with nothing stored loads "abc_ROLL", "abc_STAND" and so on.
  std::string outfit = scene.glorpName;
  platform::Value stored = scene.services.settings().retrieve("sprite_" + scene.glorpName);
  if (auto text = platform::asText(stored)) outfit = *text;
  const std::pair<const char*, const char*> sets[] = {
      {"player_roll", "_ROLL"}, {"player_stand", "_STAND"}, {"player_fly", "_FLY"}, {"player_drag", "_DRAG"}};
  if (!loadSprite(scene, sets[0].first, outfit + sets[0].second)) return false;
  if (!loadSprite(scene, "player_roll_back", outfit + "_ROLL", "backward")) return false;
  for (size_t i = 1; i < std::size(sets); ++i) {
    if (!loadSprite(scene, sets[i].first, outfit + sets[i].second)) return false;
  }
  scene.playerSpriteFramesRemaining = 0;
  return true;
}

void switchPlayerSprite(LevelScene& scene, const std::string& key, std::optional<std::string> nextKey,
                        bool makeStatic) {
  GameObject* old = scene.objects.live(scene.player);
  platform::DisplayObject* oldSprite = old ? old->display.get() : nullptr;
  platform::Group* group = scene.objectGroup();
  if (!oldSprite || !group) return;
  auto sprite = newSprite(scene, key);
  if (!sprite) return;
  scene.playerSprite = key;
  group->insert(sprite);
  // The body definition below holds no place or angle, so the sprite must stand right before
  // addBody gets it.
  sprite->setPosition(oldSprite->x(), oldSprite->y());
  sprite->setRotation(oldSprite->rotation());

  std::vector<platform::Point> outline;
  for (const auto& p : rules::playerShape) outline.push_back({p.x, p.y});
  platform::Body oldBody = old->body ? old->body : scene.physics.bodyOf(*oldSprite);
  platform::BodyDef def{
      .type = makeStatic ? platform::BodyType::Static : platform::BodyType::Dynamic,
      .shapes = {platform::ShapeDef::polygon(std::move(outline))},
      .density = scene.glorpProperties.density,
      .friction = scene.glorpProperties.friction,
      .bounce = scene.glorpProperties.bounce,
      .filter = {.categoryBits = 1, .maskBits = 1},
      .isBullet = true,
      .isSleepingAllowed = false,
  };
  // Speed is read while the old body still exists and carries over only to a moving body, so a
  // creature in flight keeps its course through the swap.
  if (!makeStatic) {
    def.linearVelocity = oldBody.linearVelocity();
    def.angularVelocity = oldBody.angularVelocity();
  }
  platform::Body body = scene.physics.addBody(*sprite, def);

  GameObjectId id = scene.makeGameObject(sprite);
  GameObject* rec = scene.object(id);
  rec->body = body;
  rec->isPlayer = true;
  // The old sprite goes, and its body with it.
  old = scene.object(scene.player);
  // The record was fetched again above, since the first pointer dates from before makeGameObject
  // added a record. It is marked while scene.player still names it.
  old->wasRemoved = true;
  oldSprite->removeSelf();
  scene.player = id;
  sprite->setSequence("default");
  sprite->play(play::now(scene));
  auto frames = scene.objectSpriteFrameCounts.find(key);
  // Only the presence of nextKey counts, not its text: it starts a countdown from the set's number
  // of frames, and without it the countdown is 0.
  scene.playerSpriteFramesRemaining = nextKey && frames != scene.objectSpriteFrameCounts.end() ? frames->second : 0;
}

// Does nothing outside the flying phase, so a late call cannot put a moving creature back after
// the flight ended.
void switchPlayerSpriteRoll(LevelScene& scene) {
  if (scene.gamePhase == rules::phase::flying) switchPlayerSprite(scene, "player_roll", std::nullopt, false);
}

void switchPlayerSpriteRollBack(LevelScene& scene) {
  if (scene.gamePhase == rules::phase::flying) switchPlayerSprite(scene, "player_roll_back", std::nullopt, false);
}

void switchPlayerSpriteSparkle(LevelScene& scene) {
  switchPlayerSprite(scene, "player_sparkle", "player_sparkle", true);
}

void switchPlayerSpriteSkull(LevelScene& scene) {
  GameObjectId before = scene.player;
  switchPlayerSprite(scene, "player_skull", "player_skull", true);
  // The same id means the swap was refused; going on would tint and fade the old sprite.
  if (scene.player == before) return;
  GameObject* rec = scene.objects.live(scene.player);
  platform::DisplayObject* display = rec ? rec->display.get() : nullptr;
  // The tint belongs to SpriteObject, so the kind must be checked before the cast.
  if (!display || display->kind() != platform::ObjectKind::Sprite) return;
  static_cast<platform::SpriteObject*>(display)->tint = platform::Color::rgb255(scene.textColorR, scene.textColorG, scene.textColorB);
  scene.fadingObjects.push_back({.object = rec->display, .rate = kSkullFadeRate});
}

void switchPlayerSpritePuff(LevelScene& scene) {
  GameObjectId before = scene.player;
  switchPlayerSprite(scene, "player_explosion", "player_explosion", true);
  if (scene.player == before) return;
  // A sensor still notices contacts but pushes nothing, so the puff blocks no other body.
  if (GameObject* rec = scene.objects.live(scene.player)) rec->body.setSensor(true);
}

// Removes the icons of an earlier call first, so it can be called again. Creatures and start
// points are paired by index.
void showOnDeckGlorpies(LevelScene& scene) {
  for (auto& icon : scene.glorpStandbyIcons) safeRemove(scene, icon.get());
  scene.glorpStandbyIcons.clear();
  platform::Group* world = scene.visual.get();
  for (size_t i = 0; i < scene.glorpList.size(); ++i) {
    // The first missing start point ends the loop, while a sprite that cannot be made only skips
    // its own creature.
    if (!world || i >= scene.playerStartObjects.size() || !scene.playerStartObjects[i]) break;
    auto sprite = newSprite(scene, scene.glorpList[i] + "_STAND");
    if (!sprite) continue;
    const tilemap::Object& start = *scene.playerStartObjects[i];
    world->insert(sprite);
    sprite->setPosition(start.numberField("x").value_or(0), start.numberField("y").value_or(0));
    scene.glorpStandbyIcons.push_back(sprite);
    // Each icon draws its own wait from 1 to 100, so the standing animations need not run in step.
    scene.delayedPlays.push_back(
        {.sprite = sprite, .time = static_cast<int>(scene.engine.random().between(1, kDelayedPlayMaxFrames))});
  }
  showPowerupsAndStartingButtons(scene);
}

// Gives one character for any count: 7 is "7", 10 is "+", -1 is "-", and no count is "0".
std::string oneDigitDisplay(std::optional<int> count) {
  if (!count) return "0";
  if (*count > 9) return "+";
  if (*count < 0) return "-";
  return std::to_string(*count);
}

}  // namespace glorp::level
