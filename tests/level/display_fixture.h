#pragma once
// A headless game with the "level" and "levelError" scenes, opening fixture
// level files as community levels (the file in the documents folder, named
// by the setting world_0_<id>_map), for the tests of the level's display:
// collectables, texts, enemies, decorative sprites, Buttons, camera and sky.

#include "app/Flags.h"
#include "level/errors/LevelErrorScene.h"
#include "level/errors/LevelErrors.h"
#include "level/play/LevelSceneHost.h"
#include "level/record/LevelScene.h"
#include "tests/app/game_fixture.h"
#include "tilemap/Map.h"
#include "tools/script_player/LevelProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace glorp::level::test {

class DisplayLevel : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { leave(); }

  // Starts the game in a window of that size (wider than 960 x 640: letterbox).
  void start(int windowWidth = 960, int windowHeight = 640) {
    leave();
    game.start({.windowWidth = windowWidth,
                .windowHeight = windowHeight,
                .registerScenes = [](platform::Engine& e, GameServices& s) {
                  registerLevelScene(e, s);
                  registerLevelErrorScene(e, s);
                  e.scenes().registerScene("blank", [] { return std::make_unique<platform::Scene>(); });
                }});
    engine = game.engine.get();
  }
  // The level leaves (and is removed) while the game's services still exist.
  void leave() {
    if (!engine) return;
    engine->scenes().gotoScene("blank");
    runMs(100);
    engine->scenes().removeAll();
    scene = nullptr;
  }

  // Goes to "level" with the fixture as community level 1 and runs the
  // frame in which it is built and entered. Answers the visit's record.
  LevelScene* open(const std::string& fixture) {
    std::filesystem::copy_file(std::filesystem::path(GLORP_TEST_FIXTURES) / "level" / fixture,
                               game.docs.path() / fixture, std::filesystem::copy_options::overwrite_existing);
    game.services->settings().store("world_0_1_map", platform::Value(fixture));
    game.services->flags().set("currentWorld", platform::Value(0));
    game.services->flags().set("currentLevel", platform::Value(1));
    engine->scenes().gotoScene(kLevelSceneName);
    engine->runtime().runFrame();
    scene = script::loadedLevel(*engine);
    EXPECT_NE(scene, nullptr) << fixture;
    return scene;
  }

  void runMs(int64_t ms) { engine->runtime().advanceWithFrames(ms); }

  // The game objects built, in build order.
  std::vector<GameObject*> built() const {
    std::vector<GameObject*> out;
    for (GameObjectId id : scene->gameObjects) out.push_back(scene->object(id));
    return out;
  }
  // The live object layer group.
  platform::Group& objectGroup() const { return *scene->objectGroup(); }
  // The view: the map's world group position and scale.
  platform::Point view() const { return {scene->visual->x(), scene->visual->y()}; }

  // The message the level-error screen shows once it has opened, or "" when
  // it has not.
  std::string screenMessage() {
    runMs(1200);
    auto* screen = dynamic_cast<LevelErrorScene*>(engine->scenes().current());
    if (!screen || !screen->pageText()) return "";
    return screen->pageText()->text();
  }

  glorp::test::GameFixture game;
  platform::Engine* engine = nullptr;
  LevelScene* scene = nullptr;
};

}  // namespace glorp::level::test
