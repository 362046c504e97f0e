#pragma once
// A loader over the tile-map fixtures, with a seeded random source.

#include "tilemap/Zarn.h"

#include "platform/system/Random.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tmtest {

inline const std::filesystem::path kFixtures = std::filesystem::path(GLORP_TEST_FIXTURES) / "tilemap";

struct TestLoader {
  platform::System system{kFixtures, kFixtures};
  platform::Random random{7};
  tilemap::Zarn zarn{tilemap::ZarnSetup{.system = &system, .random = &random}};

  // A map from its XML text, as if read from "levelobjects/test.tmx".
  std::unique_ptr<tilemap::Map> fromText(const std::string& xml) {
    std::string error;
    auto map = zarn.loadMapFromText(xml, "levelobjects/test.tmx", kFixtures, nullptr, &error);
    EXPECT_TRUE(map) << error;
    return map;
  }
  std::unique_ptr<tilemap::Map> fixture(const std::string& name) {
    std::string error;
    auto map = zarn.loadMap(name, kFixtures, &error);
    EXPECT_TRUE(map) << name << ": " << error;
    return map;
  }
};

// A one-tile-set orthogonal map of 32 x 32 cells around the given children.
inline std::string mapXml(const std::string& children, const std::string& attrs = "width=\"4\" height=\"2\"") {
  return "<map version=\"1.0\" orientation=\"orthogonal\" " + attrs +
         " tilewidth=\"32\" tileheight=\"32\">"
         "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" tileheight=\"32\">"
         "<image source=\"ground.png\" width=\"256\" height=\"128\"/></tileset>" +
         children + "</map>";
}

}  // namespace tmtest
