#pragma once
// A loader wired to its own physics world, runtime and stage, as the level
// scene wires one to the engine's.

#include "tilemap/Zarn.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Runtime.h"
#include "platform/system/Random.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tmtest {

struct PhysicsLoader {
  explicit PhysicsLoader(int windowWidth = 960, int windowHeight = 640) {
    stage.setWindowSize(windowWidth, windowHeight);
  }
  platform::System system{std::filesystem::path(GLORP_TEST_FIXTURES) / "tilemap",
                          std::filesystem::path(GLORP_TEST_FIXTURES) / "tilemap"};
  platform::Random random{7};
  platform::PhysicsWorld world;
  platform::Runtime runtime;
  platform::Stage stage;
  tilemap::Zarn zarn{tilemap::ZarnSetup{
      .system = &system, .random = &random, .runtime = &runtime, .stage = &stage, .physics = &world}};

  std::unique_ptr<tilemap::Map> fromText(const std::string& xml) {
    std::string error;
    auto map = zarn.loadMapFromText(xml, "levelobjects/test.tmx", system.resourceRoot(), nullptr, &error);
    EXPECT_TRUE(map) << error;
    return map;
  }
  // Loaded, displayed and built, as the level scene does it.
  std::unique_ptr<tilemap::Map> built(const std::string& xml) {
    auto map = fromText(xml);
    if (map) {
      zarn.createVisual(*map);
      zarn.buildPhysical(*map);
    }
    return map;
  }
};

// An orthogonal map of 32 x 32 cells with one tile set ("ground", 8 x 4
// tiles) around the given children.
inline std::string worldXml(const std::string& children, int width = 8, int height = 4,
                            const std::string& tileProperties = "") {
  return "<map version=\"1.0\" orientation=\"orthogonal\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) +
         "\" tilewidth=\"32\" tileheight=\"32\">"
         "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" tileheight=\"32\">"
         "<image source=\"ground.png\" width=\"256\" height=\"128\"/>" +
         tileProperties + "</tileset>" + children + "</map>";
}

}  // namespace tmtest
