#pragma once
// A headless game with the level scene and the level-error screen: levels
// are opened the way the game opens them (the flags, then "level"), either a
// built-in level of the resource root or a fixture file played as a
// community level (world 0, from the documents folder).

#include "app/Flags.h"
#include "app/Settings.h"
#include "level/errors/LevelErrorScene.h"
#include "level/play/LevelSceneHost.h"
#include "tests/app/game_fixture.h"
#include "tools/script_player/LevelProbe.h"

#include <filesystem>
#include <memory>
#include <string>

namespace glorp::test {

inline std::filesystem::path levelFixture(const std::string& name) {
  return std::filesystem::path(GLORP_TEST_FIXTURES) / "level" / (name + ".tmx");
}

class LevelHarness {
 public:
  // The id under which fixtures are played as a community level.
  static constexpr int kCommunityId = 77;

  LevelHarness() {
    struct Blank : platform::Scene {};
    game.start({.registerScenes = [](platform::Engine& e, GameServices& s) {
      level::registerLevelScene(e, s);
      level::registerLevelErrorScene(e, s);
      for (const char* name : {"levelmenu", "communitymenu", "interLevel"})
        e.scenes().registerScene(name, [] { return std::make_unique<Blank>(); });
    }});
  }

  // Opens a built-in level and runs the scene change.
  void openBuiltIn(int world, int levelNum) {
    setFlag("currentWorld", platform::Value(world));
    setFlag("currentLevel", platform::Value(levelNum));
    open();
  }

  // Copies a fixture into the documents folder under the community file name
  // and opens it as community level kCommunityId.
  void openFixture(const std::string& name) { openFile(levelFixture(name)); }

  // The same for any level file.
  void openFile(const std::filesystem::path& path) {
    const std::string file = "com.glorp.toss.W0L" + std::to_string(kCommunityId) + ".tmx";
    std::error_code ec;
    std::filesystem::copy_file(path, game.docs.path() / file, std::filesystem::copy_options::overwrite_existing, ec);
    storeSettings("world_0_" + std::to_string(kCommunityId) + "_map", platform::Value(file));
    setFlag("currentWorld", platform::Value(0));
    setFlag("currentLevel", platform::Value(kCommunityId));
    open();
  }

  void open() {
    game.engine->scenes().gotoScene("level");
    game.engine->runtime().runFrame();
  }

  level::LevelScene* record() { return script::loadedLevel(*game.engine); }
  std::string sceneName() { return game.engine->scenes().currentName(); }
  void runMs(int64_t ms) { game.runMs(ms); }

  // The message of the level-error screen once it shows (empty when another
  // scene is current).
  std::string errorPage() {
    auto* page = dynamic_cast<level::LevelErrorScene*>(game.engine->scenes().current());
    if (!page || !page->pageText()) return {};
    return page->pageText()->text();
  }

  GameFixture game;
};

}  // namespace glorp::test
