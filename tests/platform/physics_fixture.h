#pragma once
// A small scene for physics tests: one group holding the bodies' objects,
// one running world with the default settings.

#include <gtest/gtest.h>

#include <memory>

#include "platform/display/Display.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform::test {

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : layer(Group::create()) { world.start(); }

  // A w x h rectangle object centred at (x, y) with a body of its own box.
  std::shared_ptr<RectShape> box(double x, double y, double w, double h, BodyDef def = {}) {
    auto r = layer->insert(RectShape::create(w, h));
    r->setPosition(x, y);
    if (def.shapes.empty()) def.shapes.push_back(ShapeDef::rect(w, h));
    last = world.addBody(*r, def);
    return r;
  }
  std::shared_ptr<CircleShape> ball(double x, double y, double radius, BodyDef def = {}) {
    auto c = layer->insert(CircleShape::create(radius));
    c->setPosition(x, y);
    if (def.shapes.empty()) def.shapes.push_back(ShapeDef::circle(radius));
    last = world.addBody(*c, def);
    return c;
  }
  // The static floor most tests drop things on: top edge at y = 600.
  std::shared_ptr<RectShape> floor(BodyDef def = {}) {
    def.type = BodyType::Static;
    return box(480, 620, 960, 40, def);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step();
  }

  std::shared_ptr<Group> layer;
  PhysicsWorld world;
  Body last;  // the body the last helper made
};

}  // namespace platform::test
