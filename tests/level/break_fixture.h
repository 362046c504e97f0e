#pragma once
// A level scene record wired to a headless game (engine, services with a
// recording audio backend, the tile-map loader) for the breakable bodies and
// the collision rules: load a small map, run stage 2's breakable steps, make
// game objects with bodies by hand, and hand synthetic contact events to the
// handlers.

#include "app/Flags.h"
#include "level/build/Breakables.h"
#include "level/errors/LevelErrorReporter.h"
#include "level/errors/LevelErrors.h"
#include "level/record/LevelScene.h"
#include "tests/app/game_fixture.h"
#include "tests/level/record_fixture.h"
#include "tilemap/Map.h"
#include "tilemap/ObjectLayer.h"
#include "tilemap/Zarn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace glorp::level::test {

class BreakFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    game.trace.clear();
    game.timedTrace.clear();
    game.start();
    engine = game.engine.get();
    parts = std::make_unique<glorp::test::RecordParts>(*engine, *game.services);
    zarn = &parts->zarn;
    scene = parts->newRecord();
    // As the build runs the world: without continuous collision.
    engine->physics().setContinuous(false);
    engine->physics().start();
  }

  void TearDown() override {
    if (scene && scene->map) scene->map->destroy();
    scene.reset();
    parts.reset();
  }

  // A map of 48 x 24 tiles of 32 px (no tile set) with the object layer
  // "Physics" holding objects.
  static std::string mapXml(const std::string& objects, const std::string& mapProperties = "") {
    return "<map version=\"1.0\" orientation=\"orthogonal\" width=\"48\" height=\"24\" tilewidth=\"32\" "
           "tileheight=\"32\">" +
           (mapProperties.empty() ? "" : "<properties>" + mapProperties + "</properties>") +
           "<objectgroup name=\"Physics\">" + objects + "</objectgroup></map>";
  }

  // An object element: type, rectangle, properties ("name=value" pairs as XML).
  static std::string object(const std::string& type, double x, double y, double w, double h,
                            const std::string& properties = "") {
    std::ostringstream s;
    s << "<object type=\"" << type << "\" x=\"" << x << "\" y=\"" << y << "\"";
    if (w > 0 || h > 0) s << " width=\"" << w << "\" height=\"" << h << "\"";
    s << ">";
    if (!properties.empty()) s << "<properties>" << properties << "</properties>";
    s << "</object>";
    return s.str();
  }
  static std::string prop(const std::string& name, const std::string& value) {
    return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
  }

  // Loads the map text, makes its display and bodies and finds "Physics".
  bool loadText(const std::string& xml) {
    std::string error;
    scene->map = zarn->loadMapFromText(xml, "levelobjects/test.tmx", engine->system().resourceRoot(), nullptr, &error);
    EXPECT_TRUE(scene->map) << error;
    if (!scene->map) return false;
    auto world = zarn->createVisual(*scene->map);
    zarn->buildPhysical(*scene->map);
    if (world) engine->stage().root().insert(world);
    scene->visual = world;
    scene->objectLayer = scene->map->getObjectLayer(platform::Value("Physics"));
    EXPECT_NE(scene->objectLayer, nullptr);
    return scene->objectLayer != nullptr;
  }
  bool loadFixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(GLORP_TEST_FIXTURES) / "level" / name);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << name;
    return loadText(text.str());
  }

  // Stage 2's steps 3 to 6.
  bool buildBreakables() {
    return buildNoPanIfMovingTiles(*scene) && buildOrbs(*scene) && buildBlocks(*scene) && buildPolygons(*scene);
  }

  // The error reported (type, a, b as the hand-over flags hold them) and the
  // message the level-error screen shows for it.
  std::string reportedType() const { return scene->errors.reportedType(); }
  platform::Value flag(const char* key) const { return game.services->flags().get(key); }
  std::string reportedMessage() const {
    return levelErrorMessage(reportedType(), flag(kLevelErrorParamAFlag), flag(kLevelErrorParamBFlag));
  }

  GameObject& rec(GameObjectId id) { return *scene->object(id); }

  // The game objects built from the map, in build order.
  std::vector<GameObject*> built() {
    std::vector<GameObject*> out;
    for (GameObjectId id : scene->gameObjects) out.push_back(scene->object(id));
    return out;
  }

  // How many times the recording backend played the sound name.
  int plays(const std::string& sound) const { return game.count("sound " + sound); }

  glorp::test::GameFixture game;
  platform::Engine* engine = nullptr;
  std::unique_ptr<glorp::test::RecordParts> parts;
  tilemap::Zarn* zarn = nullptr;
  std::unique_ptr<LevelScene> scene;
};

}  // namespace glorp::level::test
