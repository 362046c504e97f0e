#pragma once
// A headless game started straight at one menu screen, with settings put in
// place first, and fingers that press and release at chosen frames.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Config.h"
#include "app/Settings.h"
#include "platform/engine/Engine.h"
#include "screens/Screens.h"
#include "tests/app/game_fixture.h"

namespace glorp::test {

class MenuSceneTest : public ::testing::Test {
 protected:
  // Starts the game at `scene` on a box holding the defaults plus what
  // `before` stores (and saves).
  void startAt(const std::string& scene, std::function<void()> before = {}, GameOptions o = {}) {
    o.registerScenes = [](platform::Engine& e, GameServices& s) { screens::registerScreens(e, s); };
    g.start(o);
    initConfig();
    if (before) before();
    saveSettings();
    beginGame(*g.engine, scene);
    g.engine->runtime().runFrame();
  }
  platform::Runtime& rt() { return g.engine->runtime(); }
  platform::Scene* scene() { return g.engine->scenes().current(); }

  void press(double x, double y) {
    held_ = ++finger_;
    g.engine->touchAtContent(platform::TouchPhase::Began, held_, x, y);
    rt().runFrame();
    heldAt_ = {x, y};
  }
  // Ends the held touch on the frame that falls at `atMs` (a frame time
  // after now), or on the next frame.
  void release(platform::TimeMs atMs = -1) {
    while (atMs >= 0 && rt().nextFrameTime() < atMs) rt().runFrame();
    g.engine->touchAtContent(platform::TouchPhase::Ended, held_, heldAt_.x, heldAt_.y);
    rt().runFrame();
    if (atMs >= 0) {
      EXPECT_EQ(rt().now(), atMs);
    }
  }
  void tap(double x, double y) {
    press(x, y);
    release();
  }
  // A touch that begins now and is held (another finger's tap may follow).
  int hold(double x, double y) {
    int id = ++finger_;
    g.engine->touchAtContent(platform::TouchPhase::Began, id, x, y);
    rt().runFrame();
    return id;
  }
  void letGo(int id, double x, double y) {
    g.engine->touchAtContent(platform::TouchPhase::Ended, id, x, y);
    rt().runFrame();
  }

  std::vector<std::string> gotos() const {
    std::vector<std::string> out;
    for (auto& t : g.trace)
      if (t.rfind("goto ", 0) == 0) out.push_back(t);
    return out;
  }
  std::string lastGoto() const {
    auto all = gotos();
    return all.empty() ? std::string() : all.back();
  }
  // The live object of that name in the current scene, or null.
  platform::DisplayObject* named(const std::string& name) {
    platform::DisplayObject* found = nullptr;
    platform::forEachObject(scene()->view(), [&](platform::DisplayObject& o) {
      if (!found && o.name == name && !o.isRemoved()) found = &o;
    });
    return found;
  }
  std::vector<std::string> images() {
    std::vector<std::string> out;
    platform::forEachObject(scene()->view(), [&](platform::DisplayObject& o) {
      if (o.kind() == platform::ObjectKind::Image && !o.isRemoved())
        out.push_back(static_cast<platform::ImageObject&>(o).path);
    });
    return out;
  }
  bool hasImage(const std::string& path) {
    for (auto& i : images())
      if (i == path) return true;
    return false;
  }
  // The index among the view's children of the object named `name`.
  int depthOf(const std::string& name) {
    auto* o = named(name);
    return o ? scene()->view().indexOf(o) : -1;
  }
  std::string textOf(const std::string& name) {
    auto* o = named(name);
    if (!o || o->kind() != platform::ObjectKind::Text) return "<none>";
    return static_cast<platform::TextObject*>(o)->text();
  }

  GameFixture g;
  int finger_ = 0;
  int held_ = 0;
  platform::Point heldAt_{};
};

}  // namespace glorp::test
