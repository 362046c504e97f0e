// The level scene's will-enter build, step by step. The first failed check
// reports through errorOut and the build returns at once: no later step, no
// zoom, no phase 0, no play handler.

#include "level/build/LevelBuild.h"

#include <cmath>
#include <cstdlib>

#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/Settings.h"
#include "level/build/BuildHud.h"
#include "level/build/BuildStage1.h"
#include "level/build/BuildZones.h"
#include "level/build/LevelCaps.h"
#include "level/build/LevelResources.h"
#include "level/errors/LevelErrors.h"
#include "level/play/LevelPlay.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "level/view/Camera.h"
#include "level/view/Sky.h"
#include "platform/engine/Engine.h"
#include "tilemap/Map.h"
#include "tilemap/ObjectLayer.h"
#include "tilemap/Zarn.h"
#include "platform/system/Log.h"

namespace glorp::level {

using platform::Value;

namespace {

constexpr double kMinMapWidth = 1281;
constexpr double kMinMapHeight = 721;
constexpr const char* kTutorialFolder = "levelobjects/";
constexpr const char* kPowerupReminder = "tut_jozet2";

int inventory(SettingsStore& settings, const char* powerup) {
  auto n = platform::asNumber(settings.retrieve(std::string("inventory_") + powerup));
  return n ? static_cast<int>(*n) : 0;
}

// A header attribute of the map element read as a number (0 when not one).
double headerNumber(const tilemap::Map& map, const char* name) {
  const std::string* v = map.getHeaderValue(name);
  if (!v) return 0;
  char* end = nullptr;
  double d = std::strtod(v->c_str(), &end);
  return end != v->c_str() && std::isfinite(d) ? d : 0;
}

// Step 3: the record's will-enter values that come from the flags, the
// settings and the platform (the rest are the record's defaults).
void resetRecord(LevelScene& scene) {
  GameServices& services = scene.services;
  Flags& flags = services.flags();
  SettingsStore& settings = services.settings();
  const platform::Stage& stage = scene.engine.stage();

  scene.screenWidth = platform::Stage::kContentWidth - 2 * stage.screenOriginX();
  scene.screenHeight = platform::Stage::kContentHeight - 2 * stage.screenOriginY();
  if (scene.engine.system().info().name == "Android") scene.buttonFontName = "DISTROB";

  scene.worldNum = static_cast<int>(platform::asNumber(flags.get("currentWorld")).value_or(0));
  scene.levelNum = platform::asNumber(flags.get("currentLevel")).value_or(0);

  scene.options.isMusicOn = platform::truthy(settings.retrieve("isMusicOn"));
  scene.options.isSoundOn = platform::truthy(settings.retrieve("isSoundOn"));
  // Both flags count when set to anything, false included; they are consumed.
  scene.options.skipModal = !flags.get("skipModal").is_null();
  scene.options.skipPan = !flags.get("skipPan").is_null();
  flags.set("skipModal", Value());
  flags.set("skipPan", Value());

  for (const char* p : kPowerups) {
    int n = inventory(settings, p);
    scene.powerupsStarting[p] = n;
    scene.powerupsRemaining[p] = n;
    scene.powerupActive[p] = 0;
  }
}

// Step 4: the map, or a bad_levelFile report naming the file.
bool loadLevelMap(LevelScene& scene) {
  std::string error;
  const platform::System& system = scene.engine.system();
  if (scene.worldNum == 0) {
    const std::string key = "world_0_" + platform::formatNumber(scene.levelNum) + "_map";
    auto file = platform::asText(scene.services.settings().retrieve(key));
    if (!file || file->empty()) {
      platform::log("level", std::string("community level ") + platform::formatNumber(scene.levelNum) +
                                 " has no file (setting " + key + " absent)");
      scene.errorOut(kBadLevelFile, Value(key));
      return false;
    }
    tilemap::CustomMapOptions options{.tilesetBaseDirectory = system.resourceRoot(),
                                      .tilesetRootDirectory = std::string(kTutorialFolder)};
    scene.map = scene.zarn.loadCustomMap(*file, system.documentsDir(), options, &error);
    if (!scene.map) {
      platform::log("level", std::string("cannot load community level file ") + file->c_str() + ": " + error);
      scene.errorOut(kBadLevelFile, Value(*file));
      return false;
    }
  } else {
    const std::string file = builtInLevelFile(scene.worldNum, scene.levelNum);
    scene.map = scene.zarn.loadMap(file, std::nullopt, &error);
    if (!scene.map) {
      platform::log("level", std::string("cannot load level file ") + file + ": " + error);
      scene.errorOut(kBadLevelFile, Value(file));
      return false;
    }
  }
  for (const auto& p : scene.map->context().problems)
    platform::log("level", std::string(scene.map->filename) + ": " + p);
  return true;
}

// A colour map property (default when absent) checked into three components.
bool readColour(LevelScene& scene, const char* property, const char* fallback, const char* errorType, int& r, int& g,
                int& b) {
  Value v = scene.map->hasProperty(property) ? scene.map->getPropertyValue(property) : Value(fallback);
  auto c = parseColour(v);
  if (!c) {
    scene.errorOut(errorType, v);
    return false;
  }
  r = c->r;
  g = c->g;
  b = c->b;
  return true;
}

// Steps 7 to 10: text colour, sky, sky colours and direction.
bool readColoursAndSky(LevelScene& scene) {
  if (!readColour(scene, "textColor", "#FFFFFF", "bad_textColor", scene.textColorR, scene.textColorG,
                  scene.textColorB))
    return false;
  makeSky(scene);
  if (!readColour(scene, "skyGradientStart", "#00FFFF", "bad_sky_gradient_start", scene.skyStartR, scene.skyStartG,
                  scene.skyStartB))
    return false;
  if (!readColour(scene, "skyGradientEnd", "#00FFFF", "bad_sky_gradient_end", scene.skyEndR, scene.skyEndG,
                  scene.skyEndB))
    return false;
  Value dir = scene.map->hasProperty("skyGradientDirection") ? scene.map->getPropertyValue("skyGradientDirection")
                                                             : Value("down");
  auto d = platform::asText(dir);
  if (!d || (*d != "down" && *d != "right")) {
    scene.errorOut("bad_sky_gradient_direction", dir);
    return false;
  }
  scene.skyGradientDirection = *d;
  if (auto* sky = scene.sky.get())
    if (auto* group = scene.gameGroup.get()) group->toBack(sky);
  return true;
}

// Step 11: the tutorial picture, or the powerup reminder on a third replay.
bool chooseTutorial(LevelScene& scene) {
  SettingsStore& settings = scene.services.settings();
  auto replayCount = platform::asNumber(scene.services.flags().get("replayCount"));
  auto nagged = platform::asNumber(settings.retrieve("count_nagged"));
  bool hidePowerups = platform::truthy(scene.map->getPropertyValue("hidePowerups"));
  if (replayCount && *replayCount == 3 && (!nagged || *nagged < 3) && !hidePowerups) {
    scene.modalGraphics = {kPowerupReminder};
    settings.store("count_nagged", Value(nagged ? *nagged + 1 : 1));
    settings.save();
    scene.options.skipModal = false;
    return true;
  }
  if (scene.map->hasProperty("tutorialModal")) {
    Value name = scene.map->getPropertyValue("tutorialModal");
    if (!levelImageExists(scene, kTutorialFolder, name)) {
      scene.errorOut("nonexistent_tutorialModal", name);
      return false;
    }
    scene.modalGraphics = {*platform::asText(name)};
  }
  return true;
}

// Step 12: the map's size in px, at least 1281 x 721.
bool checkMapSize(LevelScene& scene) {
  const double cols = headerNumber(*scene.map, "width"), rows = headerNumber(*scene.map, "height");
  const double tw = scene.map->tileWidth(), th = scene.map->tileHeight();
  scene.mapWidth = cols * tw;
  scene.mapHeight = rows * th;
  if (scene.mapWidth < kMinMapWidth || scene.mapHeight < kMinMapHeight) {
    // A tile size of 0 cannot make any map big enough: no least size exists.
    Value least = tw > 0 && th > 0 ? Value(sizeText(std::ceil(kMinMapWidth / tw), std::ceil(kMinMapHeight / th)))
                                   : Value();
    scene.errorOut("map_too_small", Value(sizeText(cols, rows)), least);
    return false;
  }
  return true;
}

// Step 13: one of the two required star scores.
bool readStarScore(LevelScene& scene, const char* property, const char* missing, const char* notNumber,
                   double& into) {
  if (!scene.map->hasProperty(property)) {
    scene.errorOut(missing);
    return false;
  }
  Value v = scene.map->getPropertyValue(property);
  auto n = platform::asNumber(v);
  if (!n) {
    scene.errorOut(notNumber, v);
    return false;
  }
  into = *n;
  return true;
}

// Steps 14 and 15: extra powerups for this visit and the magnet strength.
bool readExtrasAndMagnet(LevelScene& scene) {
  const std::pair<const char*, const char*> extras[] = {
      {"extraMagnets", "magnet"}, {"extraBombs", "bomb"}, {"extraSmashes", "smash"}, {"extraSlices", "slice"}};
  for (auto [property, powerup] : extras)
    if (auto n = platform::asNumber(scene.map->getPropertyValue(property)))
      scene.powerupsRemaining[powerup] += static_cast<int>(*n);
  if (scene.map->hasProperty("magnetStrength")) {
    Value v = scene.map->getPropertyValue("magnetStrength");
    auto n = platform::asNumber(v);
    if (!n) {
      scene.errorOut("magnetStrength_must_be_number", v);
      return false;
    }
    scene.magnetizationStrength = *n;
  }
  return true;
}

// Step 17: the required object layer "Physics" and the optional "Background".
bool findLayers(LevelScene& scene) {
  scene.objectLayer = scene.map->getObjectLayer(Value("Physics"));
  if (!scene.objectLayer) {
    scene.errorOut("no_physics_layer");
    return false;
  }
  scene.backgroundLayer = scene.map->getTileLayer(Value("Background"));
  return true;
}

}  // namespace

std::string builtInLevelFile(int worldNum, double levelNum) {
  return "levelobjects/W" + std::to_string(worldNum) + "L" + platform::formatNumber(levelNum) + ".tmx";
}

bool buildLevel(LevelScene& scene) {
  platform::PhysicsWorld& physics = scene.physics;
  // 1. The physics world runs without continuous collision.
  physics.setContinuous(false);
  physics.start();
  // 2. Stopped while building; the level counts as loaded from here on.
  scene.gamePhase = rules::phase::stopped;
  scene.services.levelIsLoaded = true;
  // 3. The record's will-enter values.
  resetRecord(scene);
  // 4. The map.
  if (!loadLevelMap(scene)) return false;
  if (!checkObjectCaps(scene)) return false;
  // 5 and 6. Zones, display world, bodies (none past the cap).
  registerZoneListeners(scene);
  std::shared_ptr<platform::Group> world = scene.zarn.createVisual(*scene.map);
  const bool bodiesFit = checkMapBodyCap(scene);
  if (bodiesFit) scene.zarn.buildPhysical(*scene.map);
  if (world)
    if (auto* group = scene.gameGroup.get()) {
      group->insert(world);
      scene.visual = world;
    }
  if (!bodiesFit || scene.errorReported()) return false;
  // 7 to 10. Colours and sky.
  if (!readColoursAndSky(scene)) return false;
  // 11. Tutorial picture.
  if (!chooseTutorial(scene)) return false;
  // 12. Map size.
  if (!checkMapSize(scene)) return false;
  // 13. Star scores.
  if (!readStarScore(scene, "twoStarScore", "no_twoStarScore", "twoStarScore_must_be_number", scene.twoStarScore))
    return false;
  if (!readStarScore(scene, "threeStarScore", "no_threeStarScore", "threeStarScore_must_be_number",
                     scene.threeStarScore))
    return false;
  // 14 and 15. Extras and magnet strength.
  if (!readExtrasAndMagnet(scene)) return false;
  // 16. The HUD, hidden.
  buildHud(scene);
  // 17. Layers.
  if (!findLayers(scene)) return false;
  // 18. Stage 1, which runs stage 2; then no more bodies or joints than a
  // level may have.
  if (!runStage1(scene)) return false;
  if (!checkWorldCaps(scene)) return false;
  // 19 and 20. Camera and zoom.
  setUpCamera(scene);
  if (scene.errorReported()) return false;
  doZoom(scene);
  // 21 and 22. Ready, and listening.
  scene.gamePhase = rules::phase::built;
  registerPlayHandlers(scene);
  return true;
}

std::optional<Rgb> parseColour(const Value& value) {
  std::string text = platform::asText(value).value_or(platform::toDisplayText(value));
  if (text.size() != 7) return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    int hi = hex(text[1 + 2 * i]), lo = hex(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[i] = hi * 16 + lo;
  }
  return Rgb{parts[0], parts[1], parts[2]};
}

std::vector<tilemap::Object*> objectsOfKind(const LevelScene& scene, const std::string& kind) {
  if (!scene.objectLayer) return {};
  auto byType = scene.objectLayer->getObjectsWithType(Value(kind));
  if (!byType.empty()) return byType;
  return scene.objectLayer->getObjectsWithName(Value(kind));
}

std::string objectPositionText(const tilemap::Object& object) {
  return positionText(object.numberField("x").value_or(0), object.numberField("y").value_or(0));
}

}  // namespace glorp::level
