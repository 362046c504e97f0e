#pragma once
// A headless game that plays the level scene: the game's scenes, a level
// opened through the flags, and the fingers and counts the play tests use.

#include "app/Flags.h"
#include "level/errors/LevelErrorScene.h"
#include "level/play/LevelSceneHost.h"
#include "level/play/PlayCommon.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "platform/engine/Engine.h"
#include "screens/Screens.h"
#include "tests/app/game_fixture.h"
#include "tools/script_player/LevelProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace glorp::test {

// What the platform holds at one moment, for leak checks.
struct PlatformCounts {
  int bodies = 0;
  int objects = 0;
  size_t timers = 0, frameListeners = 0, transitions = 0, touchListeners = 0;
  bool operator==(const PlatformCounts&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const PlatformCounts& c) {
  return os << "{bodies " << c.bodies << ", objects " << c.objects << ", timers " << c.timers << ", frame listeners "
            << c.frameListeners << ", transitions " << c.transitions << ", touch listeners " << c.touchListeners
            << "}";
}

class PlayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    game.start({.registerScenes = [](platform::Engine& e, GameServices& s) {
      screens::registerScreens(e, s);
      level::registerLevelScene(e, s);
      level::registerLevelErrorScene(e, s);
    }});
  }

  platform::Engine& engine() { return *game.engine; }

  // Goes to "level" for world 1, level 1 and waits until the first toss is aimed.
  level::LevelScene& openLevel(int world = 1, int levelNum = 1) {
    setFlag("currentWorld", platform::Value(world));
    setFlag("currentLevel", platform::Value(levelNum));
    engine().scenes().gotoScene("level");
    game.runMs(1500);
    level::LevelScene* s = script::loadedLevel(engine());
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(s ? s->gamePhase : -99, level::rules::phase::aiming);
    return *s;
  }

  void touch(platform::TouchPhase phase, int id, double x, double y) {
    engine().touchAtContent(phase, id, x, y);
    engine().runtime().runFrame();
  }

  // The screen point of the first start point.
  platform::Point startOnScreen(const level::LevelScene& s) {
    auto p = level::play::firstStartPoint(s);
    auto v = level::play::viewPosition(s);
    double k = level::play::mapScale(s);
    return {p.x * k + v.x, p.y * k + v.y};
  }

  PlatformCounts counts() {
    return {.bodies = engine().physics().bodyCount(),
            .objects = platform::countObjects(engine().stage().root()),
            .timers = engine().runtime().timerCount(),
            .frameListeners = engine().runtime().frameListenerCount(),
            .transitions = engine().runtime().transitionCount(),
            .touchListeners = engine().input().runtimeListenerCount()};
  }

  GameFixture game;
};

}  // namespace glorp::test
