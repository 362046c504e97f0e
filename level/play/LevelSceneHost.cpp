/*
 * Runs one visit to the level, from building it to taking it apart. willEnter makes a fresh
 * record, wires its error reporting and builds the level into it; enter and exit then handle the
 * start and the removal of the controls. didExit, destroy, the destructor and the next willEnter
 * all go through tearDown, and loaded_ lets it act once per build. The record outlives the
 * tear-down and is freed by destroy, by the next willEnter or with the host.
 */
#include "level/play/LevelSceneHost.h"

#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/ui/Button.h"
#include "level/build/LevelBuild.h"
#include "level/play/LevelPlay.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "level/view/Camera.h"
#include "platform/display/RemoveAndReset.h"
#include "tilemap/Map.h"
#include "tilemap/Zarn.h"

#include <cstdio>

namespace glorp::level {

LevelSceneHost::LevelSceneHost(platform::Engine& engine, GameServices& services, tilemap::Zarn& zarn)
    : engine_(engine), services_(services), zarn_(zarn) {}

LevelSceneHost::~LevelSceneHost() { tearDown(); }

void LevelSceneHost::willEnter() {
  // If the last visit never reached did-exit, its level must come down before the record is
  // replaced, because its listeners point into the old one.
  tearDown();
  scene_ = std::make_unique<LevelScene>(engine_, services_, zarn_);
  LevelScene& s = *scene_;
  LevelScene* sp = scene_.get();
  // The visit's own timers, transitions and listeners: cancelled when the
  // level is torn down, so none reads a map that is gone. The level-error
  // hand-over stays with the scene: it must still fire after a stopped level.
  s.owner = engine_.runtime().newOwner();
  s.errors = LevelErrorReporter({
      .flags = &services_.flags(),
      .stopLevel =
          [sp] {
            sp->gamePhase = rules::phase::stopped;
            // Stops play and its handlers but dismantles nothing; the objects and the map stay
            // until tearDown.
            stopPhysicsEngine(*sp);
            onExit(*sp);
          },
      .goToLevelError = [sp] { goToLevelError(*sp); },
      .runtime = &engine_.runtime(),
      .owner = owner(),
      .trace = [this](const std::string& line) { engine_.trace(line); },
  });
  s.sceneView = viewShared();
  auto game = platform::Group::create();
  game->name = "gameGroup";
  view().insert(game);
  s.gameGroup = game;
  // Being set before the build also means that a level left half built is still torn down.
  loaded_ = true;  // the build marks the level loaded first thing
  buildLevel(s);
}

void LevelSceneHost::enter() {
  if (!scene_) return;
  LevelScene* sp = scene_.get();
  if (sp->options.loadCameraAnimation) {
    // Cleared before the tour starts, so one request gives one tour.
    sp->options.loadCameraAnimation = false;
    showNextCamera(*sp);
  }
  engine_.scenes().removeAll();
  // Registered under the visit's owner, so leaving within that millisecond cancels the timer
  // before it can use a record that has been freed.
  engine_.runtime().addTimer(
      1,
      [this, sp] {
        engine_.system().collectGarbage();
        sp->options.startupComplete = true;
      },
      1, sp->owner);
}

void LevelSceneHost::exit() {
  if (!scene_) return;
  LevelScene& s = *scene_;
  for (auto& entry : s.powerupString) platform::removeAndReset(entry);
  platform::removeAndReset(s.achievementBlock, s.achievementIcon, s.achievementText);
  platform::removeAndReset(s.pauseButton, s.helpButton, s.replayButton, s.startButton);
  if (s.endScreenScores.buttonAlpha)
    for (auto& [name, button] : s.endScreenButtons) platform::removeAndReset(button);
}

void LevelSceneHost::didExit() { tearDown(); }

void LevelSceneHost::destroy() {
  tearDown();
  scene_.reset();
}

void LevelSceneHost::tearDown() {
  if (!scene_ || !loaded_) return;
  // Cleared first, so a call that arrives during the tear-down returns at once.
  loaded_ = false;
  tearDownLevel(*scene_);
  // Comes after tearDownLevel, which still removes listeners by their own ids; this drops the
  // timers and transitions that remain under the owner.
  engine_.runtime().cancelOwner(scene_->owner);
}

void registerLevelScene(platform::Engine& engine, GameServices& services) {
  auto zarn = std::make_shared<tilemap::Zarn>(tilemap::ZarnSetup{.system = &engine.system(),
                                                                 .random = &engine.random(),
                                                                 .runtime = &engine.runtime(),
                                                                 .stage = &engine.stage(),
                                                                 .physics = &engine.physics()});
  engine.scenes().registerScene(kLevelSceneName, [&engine, &services, zarn] {
    // Each scene holds the loader too, so it outlives every map it loaded.
    struct Host : LevelSceneHost {
      // The base is constructed before the member, so it takes its reference from z before z is
      // moved. The move passes on the pointer and leaves the loader where it is, so the reference
      // stays good.
      Host(platform::Engine& e, GameServices& s, std::shared_ptr<tilemap::Zarn> z)
          : LevelSceneHost(e, s, *z), zarn(std::move(z)) {}
      std::shared_ptr<tilemap::Zarn> zarn;
    };
    return std::make_unique<Host>(engine, services, zarn);
  });
}

}  // namespace glorp::level
