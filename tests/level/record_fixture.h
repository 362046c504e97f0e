#pragma once
// The parts a level scene record is made of, for tests that build part of a
// level by hand: a running engine and the game's services (both outlive the
// parts), and a tile-map loader of the parts' own.

#include "app/Flags.h"
#include "app/GameServices.h"
#include "level/errors/LevelErrorReporter.h"
#include "level/record/LevelScene.h"
#include "platform/engine/Engine.h"
#include "tilemap/Zarn.h"

#include <memory>

namespace glorp::test {

struct RecordParts {
  RecordParts(platform::Engine& e, GameServices& s)
      : engine(e),
        services(s),
        zarn(tilemap::ZarnSetup{.system = &e.system(),
                                .random = &e.random(),
                                .runtime = &e.runtime(),
                                .stage = &e.stage(),
                                .physics = &e.physics()}) {}

  // A fresh record whose errorOut writes the hand-over flags to `flags` (the
  // services' own when none are given).
  std::unique_ptr<level::LevelScene> newRecord(Flags* flags = nullptr) {
    auto record = std::make_unique<level::LevelScene>(engine, services, zarn);
    record->errors =
        level::LevelErrorReporter({.flags = flags ? flags : &services.flags(), .runtime = &engine.runtime()});
    return record;
  }

  platform::Engine& engine;
  GameServices& services;
  tilemap::Zarn zarn;
};

}  // namespace glorp::test
