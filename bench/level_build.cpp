// Building a level the way the level scene's will-enter does: the file read
// and decoded, its display world and bodies made, the map checked, the HUD
// made and both stages run (W1L1 of the resource root). The tear-down after
// each build is not timed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/StartUp.h"
#include "level/build/LevelBuild.h"
#include "level/play/LevelPlay.h"
#include "level/record/LevelScene.h"
#include "platform/engine/Engine.h"
#include "tilemap/Zarn.h"

namespace {

// A set but empty GLORP_ASSETS counts as unset, so the default root is used then too.
std::filesystem::path resourceRoot() {
  if (const char* env = std::getenv("GLORP_ASSETS"); env && *env) return env;
  return platform::System::defaultResourceRoot(nullptr);
}

void BM_BuildW1L1(benchmark::State& state) {
  // mkdtemp writes the folder's name over the X's in place, so this must be a writable array, and
  // docs points into it. If it fails, docs is null: /tmp is used instead, and the removal at the
  // end is skipped so that /tmp itself is not deleted.
  char tmpl[] = "/tmp/glorp-bench-level-XXXXXX";
  const char* docs = mkdtemp(tmpl);
  platform::EngineOptions opts;
  opts.resourceRoot = resourceRoot();
  opts.documentsDir = docs ? docs : "/tmp";
  platform::Engine engine(opts);
  auto services = glorp::startUp(engine);
  // buildLevel gets no level number as an argument; these flags carry the choice and are set once,
  // before the first build.
  services->flags().set("currentWorld", platform::Value(1));
  services->flags().set("currentLevel", platform::Value(1));
  tilemap::Zarn zarn({.system = &engine.system(),
                      .random = &engine.random(),
                      .runtime = &engine.runtime(),
                      .stage = &engine.stage(),
                      .physics = &engine.physics()});
  // One owner serves all iterations, so what it holds is cancelled after each build.
  const platform::OwnerId owner = engine.runtime().newOwner();

  int64_t objects = 0;
  for (auto _ : state) {
    // Making the groups and the scene record is timed along with buildLevel.
    auto view = platform::Group::create();
    engine.stage().root().insert(view);
    auto game = platform::Group::create();
    view->insert(game);
    auto scene = std::make_unique<glorp::level::LevelScene>(engine, *services, zarn);
    scene->owner = owner;
    scene->sceneView = view;
    scene->gameGroup = game;

    const bool built = glorp::level::buildLevel(*scene);

    state.PauseTiming();
    if (!built) {
      state.SkipWithError(("W1L1 did not build: " + scene->errors.reportedType()).c_str());
      break;
    }
    // Counted before the tear-down; the counter shows the last build's number.
    objects = static_cast<int64_t>(scene->gameObjects.size());
    glorp::level::tearDownLevel(*scene);
    engine.runtime().cancelOwner(owner);
    scene.reset();
    // Takes the game group off the stage too, as its child.
    view->removeSelf();
    state.ResumeTiming();
  }
  state.counters["gameObjects"] = static_cast<double>(objects);
  services.reset();
  if (docs) std::filesystem::remove_all(docs);
}
BENCHMARK(BM_BuildW1L1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
