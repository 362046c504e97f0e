#pragma once
// The store and bios screens run headless on their own: the scene under test
// plus a stand-in "mainmenu", a settings box seeded by the test, fingers that
// tap by button name.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "platform/engine/Engine.h"
#include "screens/BioMenuScene.h"
#include "screens/StoreMenuScene.h"
#include "tests/app/game_fixture.h"

namespace glorp::test {

class MenuScreenTest : public ::testing::Test {
 protected:
  class StubScene final : public platform::Scene {};

  // Starts the game with `seed` stored, then goes to `scene`.
  void open(const std::string& scene, std::function<void()> seed = {}, GameOptions o = {}) {
    o.registerScenes = [](platform::Engine& e, GameServices& s) {
      e.scenes().registerScene("storemenu", [&] { return std::make_unique<screens::StoreMenuScene>(e, s); });
      e.scenes().registerScene("biomenu", [&] { return std::make_unique<screens::BioMenuScene>(e, s); });
      e.scenes().registerScene("mainmenu", [] { return std::make_unique<StubScene>(); });
    };
    g.start(o);
    storeSettings("isSoundOn", true);
    if (seed) seed();
    g.engine->scenes().gotoScene(scene);
    g.runMs(100);
  }

  platform::Scene* scene(const std::string& name) { return g.engine->scenes().find(name); }

  // The live object of the current scene with that name, or null.
  platform::DisplayObject* named(const std::string& name) {
    platform::DisplayObject* found = nullptr;
    auto* s = g.engine->scenes().find(g.engine->scenes().currentName());
    if (!s) return nullptr;
    platform::forEachObject(s->view(), [&](platform::DisplayObject& o) {
      if (!found && o.name == name && !o.isRemoved()) found = &o;
    });
    return found;
  }
  std::vector<platform::DisplayObject*> all(platform::ObjectKind kind) {
    std::vector<platform::DisplayObject*> out;
    auto* s = g.engine->scenes().find(g.engine->scenes().currentName());
    platform::forEachObject(s->view(), [&](platform::DisplayObject& o) {
      if (o.kind() == kind && !o.isRemoved()) out.push_back(&o);
    });
    return out;
  }
  std::vector<std::string> images() {
    std::vector<std::string> out;
    for (auto* o : all(platform::ObjectKind::Image)) out.push_back(static_cast<platform::ImageObject*>(o)->path);
    return out;
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (auto* o : all(platform::ObjectKind::Text)) out.push_back(static_cast<platform::TextObject*>(o)->text());
    return out;
  }
  bool hasImage(const std::string& path) {
    auto im = images();
    return std::find(im.begin(), im.end(), path) != im.end();
  }
  bool hasText(const std::string& text) {
    auto t = texts();
    return std::find(t.begin(), t.end(), text) != t.end();
  }

  void tapAt(double x, double y) {
    ++finger_;
    g.engine->touchAtContent(platform::TouchPhase::Began, finger_, x, y);
    g.engine->runtime().runFrame();
    g.engine->touchAtContent(platform::TouchPhase::Ended, finger_, x, y);
    g.engine->runtime().runFrame();
  }
  // Taps the middle of the named object; false when there is none.
  bool tap(const std::string& name) {
    auto* o = named(name);
    if (!o) return false;
    auto b = o->contentBounds();
    tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    g.runMs(50);
    return true;
  }

  GameFixture g;
  int finger_ = 0;
};

}  // namespace glorp::test
