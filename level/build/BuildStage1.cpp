// Stage 1 of the build: the sprite sets every level needs, the creature slots
// with their start points, the AI and cake sprite sets, and the cakes the
// level can yield. On success it runs stage 2.

#include "level/build/BuildStage1.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "app/GameServices.h"
#include "app/Settings.h"
#include "level/build/BuildStage2.h"
#include "level/build/LevelBuild.h"
#include "level/build/Sprites.h"
#include "level/errors/LevelErrors.h"
#include "level/record/LevelScene.h"
#include "tilemap/Map.h"
#include "tilemap/Object.h"
#include "tilemap/ObjectLayer.h"

namespace glorp::level {

using platform::Value;

namespace {

// Upper case, because fillSlots converts the map's name before it searches here. The same spelling
// then forms the sprite key ("OLLY_STAND") and the settings key ("sprite_OLLY").
constexpr const char* kCreatures[] = {"OLLY", "JOZET", "TORK", "FLIP", "FRANKUS", "LOON", "DAZE"};
// Compared before the count is rounded down, so 9 passes and 9.5 is refused.
constexpr int kMaxSlots = 9;
// Used when numGlorpies is absent, is not a number or is below 1; none of these is an error.
constexpr int kDefaultSlots = 2;
constexpr int kMaxCakes = 5;

// The unsigned char parameter matters: toupper is undefined for negative values, which bytes above
// 127 would be where char is signed.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// The name tables may differ in length, hence the template. The joined text goes into the error
// reports, to show which names are allowed.
template <size_t N>
std::string listText(const std::array<std::string_view, N>& names) {
  return spriteSetListText(std::vector<std::string>(names.begin(), names.end()));
}

// A property read as a name: its text, or the text form of another value
// (so a number or a boolean fails the name check instead of stopping).
std::string nameText(const Value& v) { return platform::asText(v).value_or(platform::toDisplayText(v)); }

// Loads each file under its key and stops at the first failure. For the three player sets key and
// file name differ, so a lookup has to use the key.
bool loadFixedSets(LevelScene& scene) {
  const std::pair<const char*, const char*> fixed[] = {{"player_sparkle", "GLORP_SPARKLE"},
                                                       {"player_skull", "GLORP_SKULL"},
                                                       {"player_explosion", "GLORP_EXPLOSION"},
                                                       {"fuse_spark", "fuse_spark"},
                                                       {"puff", "puff"}};
  for (auto [key, file] : fixed)
    if (!loadSprite(scene, key, file)) return false;
  return true;
}

// Handles the slots in order and appends to playerStartObjects and glorpList once per slot, so the
// same index in both lists means the same slot. After an error the entries already appended stay,
// and the start list can be one longer.
bool fillSlots(LevelScene& scene) {
  const tilemap::Map& map = *scene.map;
  Value count = map.getPropertyValue("numGlorpies");
  int slots = kDefaultSlots;
  if (auto n = platform::asNumber(count); n && *n >= 1) {
    if (*n > kMaxSlots) {
      scene.errorOut("too_many_glorpies", count);
      return false;
    }
    // A fraction is rounded down: 3.8 gives 3 slots.
    slots = static_cast<int>(std::floor(*n));
  }
  for (int n = 1; n <= slots; ++n) {
    const Value slot(n);
    Value given = map.getPropertyValue("glorp" + std::to_string(n));
    if (given.is_null()) {
      scene.errorOut("need_glorp", slot);
      return false;
    }
    // Case does not matter: "Olly" becomes "OLLY". The error report gets the value as the map gave
    // it.
    const std::string name = upper(nameText(given));
    if (std::find(std::begin(kCreatures), std::end(kCreatures), name) == std::end(kCreatures)) {
      scene.errorOut("invalid_glorp", slot, given);
      return false;
    }
    tilemap::Object* start = scene.objectLayer->getObject(Value("Player" + std::to_string(n)));
    if (!start) {
      scene.errorOut("need_player_start", slot);
      return false;
    }
    scene.playerStartObjects.push_back(start);
    const double x = start->numberField("x").value_or(0), y = start->numberField("y").value_or(0);
    // Points exactly on the map's edge pass, and a missing coordinate counts as 0.
    if (x < 0 || x > scene.mapWidth || y < 0 || y > scene.mapHeight) {
      scene.errorOut("player_off_edge", Value(objectPositionText(*start)),
                     Value(sizeText(scene.mapWidth, scene.mapHeight)));
      return false;
    }
    // The key uses the creature's name even when an outfit supplies the file, so code that looks
    // up the set needs no knowledge of outfits. Two slots with the same creature load it once.
    const std::string key = name + "_STAND";
    if (!scene.objectSpriteSets.count(key)) {
      // An outfit setting that is absent, empty or not text falls back to the creature's own name.
      auto outfit = platform::asText(scene.services.settings().retrieve("sprite_" + name));
      if (!loadSprite(scene, key, (outfit && !outfit->empty() ? *outfit : name) + "_STAND")) return false;
    }
    scene.glorpList.push_back(name);
  }
  return true;
}

// Checks and loads the sets of the AIObjects one by one; a level without any passes. The name is
// matched without regard to case.
bool loadAISets(LevelScene& scene) {
  const std::string list = listText(rules::aiSpriteSets);
  for (tilemap::Object* o : objectsOfKind(scene, "AIObject")) {
    Value given = o->getPropertyValue("spriteSet");
    if (given.is_null() || given == Value("")) {
      scene.errorOut("AIObject_with_no_spriteSet", Value(list));
      return false;
    }
    const std::string set = upper(nameText(given));
    if (std::find(rules::aiSpriteSets.begin(), rules::aiSpriteSets.end(), set) == rules::aiSpriteSets.end()) {
      scene.errorOut("bad_AIObject_spriteSet", Value(set), Value(list));
      return false;
    }
    // Each set's key is its file's name.
    std::vector<const char*> sets;
    // A name that is in rules::aiSpriteSets but has no branch here would pass the check and load
    // nothing, so a new set needs both.
    if (set == "GOBBLER") sets = {"GOBBLER_WALK", "GOBBLER_STAND"};
    if (set == "SPEARMINT")
      sets = {"SPEARMINT_THROW", "SPEARMINT_WALK", "SPEARMINT_STAND", "SPEARMINT_DIE", "SPEARMINT_BALL", "SPEAR"};
    // The file is turned into a string for the comparison, since comparing two const char* would
    // compare addresses and not text.
    for (const char* file : sets)
      if (!loadSprite(scene, file, file, std::string(file) == "SPEARMINT_DIE" ? "fast" : "")) return false;
  }
  return true;
}

// The coin set loads first, so its failure is reported before cakeSprite is looked at. Unlike
// creature and AI names, the cake name must match in exact case.
bool loadCoinAndCake(LevelScene& scene) {
  const std::string coinKey = "coin", cakeKey = "cake";
  if (!loadSprite(scene, coinKey, "gold_coin")) return false;
  const std::string list = listText(rules::cakeSpriteSets);
  Value given = scene.map->getPropertyValue("cakeSprite");
  if (given.is_null() || given == Value("")) {
    scene.errorOut("no_cakeSprite", Value(list));
    return false;
  }
  auto text = platform::asText(given);
  if (!text || std::find(rules::cakeSpriteSets.begin(), rules::cakeSpriteSets.end(), *text) ==
                   rules::cakeSpriteSets.end()) {
    scene.errorOut("bad_cakeSprite", given, Value(list));
    return false;
  }
  // Whichever cake was chosen is stored under "cake", so later lookups do not depend on the map's
  // choice.
  return loadSprite(scene, cakeKey, *text);
}

// Counts Cake objects plus the breakable bodies that carry spawnCake, then derives the midpoint of
// all of them and the number required to finish.
bool countCakes(LevelScene& scene) {
  double sumX = 0, sumY = 0;
  int cakes = 0;
  // An object without a coordinate still counts as a cake and pulls the mean toward 0.
  auto add = [&](const tilemap::Object& o) {
    sumX += o.numberField("x").value_or(0);
    sumY += o.numberField("y").value_or(0);
    ++cakes;
  };
  for (tilemap::Object* o : objectsOfKind(scene, "Cake")) add(*o);
  // Presence alone decides, so a spawnCake of false also counts. A Polygon is counted once,
  // through its PolygonStart.
  for (const char* kind : {"Orb", "Block", "PolygonStart"})
    for (tilemap::Object* o : objectsOfKind(scene, kind))
      if (o->hasProperty("spawnCake")) add(*o);
  scene.numCakes = cakes;
  // This has to come before the means below, which divide by the count.
  if (cakes == 0) {
    scene.errorOut("no_Cakes");
    return false;
  }
  if (cakes > kMaxCakes) {
    scene.errorOut("too_many_Cakes", Value(cakes));
    return false;
  }
  // The mean, rounded down: cakes at x 100, 205 and 300 give 605 / 3 = 201.67, stored as 201.
  scene.coordinateTos.midCakeX = std::floor(sumX / cakes);
  scene.coordinateTos.midCakeY = std::floor(sumY / cakes);

  // Without the property every cake is required.
  if (!scene.map->hasProperty("numCakesRequired")) {
    scene.numCakesRequired = cakes;
    return true;
  }
  Value given = scene.map->getPropertyValue("numCakesRequired");
  auto n = platform::asNumber(given);
  if (!n || *n < 1) {
    scene.errorOut("need_numeric_numCakesRequired", given);
    return false;
  }
  // Compared before rounding up. With 3 cakes, 3.2 is refused while 2.2 becomes 3; as the count is
  // whole, rounding up cannot pass it.
  if (*n > cakes) {
    scene.errorOut("numCakesRequired_exceeds_numCakes", given, Value(cakes));
    return false;
  }
  // A fraction asks for the next whole cake.
  scene.numCakesRequired = static_cast<int>(std::ceil(*n));
  return true;
}

}  // namespace

// The first step that fails ends the chain, and what earlier steps stored in the scene stays
// there. Stage 2 starts only once the sprite sets are loaded and the cake counts are known.
bool runStage1(LevelScene& scene) {
  if (!loadFixedSets(scene)) return false;
  if (!fillSlots(scene)) return false;
  if (!loadAISets(scene)) return false;
  if (!loadCoinAndCake(scene)) return false;
  if (!countCakes(scene)) return false;
  return runStage2(scene);
}

}  // namespace glorp::level
