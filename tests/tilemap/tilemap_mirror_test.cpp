// The mirror field of each element kind: when it follows setProperty and removeProperty.
#include "TestLoader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using platform::Value;
using namespace tilemap;

namespace {

const char* kAllKinds = R"(<map version="1.0" orientation="orthogonal" width="2" height="1" tilewidth="32" tileheight="32">
 <tileset firstgid="1" name="ground" tilewidth="32" tileheight="32"><image source="g.png" width="64" height="32"/>
  <tile id="0"><properties><property name="kind" value="tile"/></properties></tile></tileset>
 <layer name="L" width="2" height="1"><data encoding="csv">1,1</data></layer>
 <objectgroup name="O"><object name="o" x="1" y="2"/></objectgroup>
</map>)";

}  // namespace

TEST(MirrorRules, EachKindsFieldOnSetAndRemove) {
  tmtest::TestLoader loader;
  auto map = loader.fromText(kAllKinds);
  loader.zarn.createVisual(*map);
  struct Case {
    const char* kind;
    Element* element;
    bool followsSet;
    bool clearedOnRemove;
  } cases[] = {
      {"map", map.get(), true, true},
      {"tileSet", map->tileSets[0].get(), false, false},
      {"tileLayer", map->tileLayers[0].get(), false, false},
      {"objectLayer", map->objectLayers[0].get(), false, false},
      {"object", map->objectLayers[0]->objects[0].get(), false, false},
      {"tile", &map->tileLayers[0]->tileAtEntry(1)->element(), true, false},
  };
  for (const auto& c : cases) {
    Element& e = *c.element;
    SCOPED_TRACE(c.kind);
    // A new property: full decoding, seed rule included, and the field set.
    auto p = e.setProperty("speed", Value("seed:randomValue:4,4"));
    EXPECT_EQ(p->getValue(), Value(4));
    EXPECT_EQ(e.field("speed"), Value(4));
    // Again: re-decoded without the seed rule.
    auto again = e.setProperty("speed", Value("seed:randomValue:4,4"));
    EXPECT_EQ(again, p);
    EXPECT_EQ(e.getPropertyValue("speed"), Value("seed:randomValue:4,4"));
    EXPECT_EQ(e.field("speed"), c.followsSet ? Value("seed:randomValue:4,4") : Value(4));
    // addProperty always sets the field.
    e.addProperty(std::make_shared<Property>("speed", Value(9)));
    EXPECT_EQ(e.field("speed"), Value(9));
    e.removeProperty("speed");
    EXPECT_FALSE(e.hasProperty("speed"));
    EXPECT_EQ(e.getPropertyValue("speed"), Value());
    EXPECT_EQ(e.field("speed"), c.clearedOnRemove ? Value() : Value(9));
  }
}

TEST(MirrorRules, FromTheLevelFile) {
  tmtest::TestLoader loader;
  auto map = loader.fixture("levelobjects/W1L1.tmx");
  // A map property named like an attribute wins in both places.
  EXPECT_EQ(map->field("width"), Value(7));
  EXPECT_EQ(map->getPropertyValue("width"), Value(7));
  EXPECT_EQ(*map->getHeaderValue("width"), "6");
  // An object property named like an attribute: the property changes, the field keeps the attribute.
  auto* zone = map->getObjectLayer("Physics")->getObject("zone");
  EXPECT_EQ(zone->getPropertyValue("x"), Value(1));
  EXPECT_EQ(zone->field("x"), Value(64));
  // Tiles share their tile set's Property records.
  loader.zarn.createVisual(*map);
  auto* layer = map->getTileLayer("Ground");
  Tile* a = layer->tileAtEntry(1);
  Tile* b = layer->tileAtEntry(2);
  ASSERT_TRUE(a->hasProperty("HasBody"));
  EXPECT_EQ(a->getProperty("bodyType"), b->getProperty("bodyType"));
}

// The table keeps names in the order they come and lists them in name order;
// beyond a couple of dozen names it looks them up through an index, which
// removals (the last name moves into the freed place) must keep right. The
// map's own properties from the file all start with other letters.
TEST(MirrorRules, ManyNamesListInNameOrderThroughAddsAndRemoves) {
  for (int count : {9, 80}) {
    SCOPED_TRACE(count);
    tmtest::TestLoader loader;
    auto map = loader.fromText(kAllKinds);
    const size_t kFileProperties = map->getPropertyCount();
    Element& e = *map;  // the map rule: a removed property takes its field along
    std::map<std::string, int> expected;
    for (int i = 0; i < count; ++i) {
      const int n = (i * 37) % count;  // a scrambled order
      const std::string name = "p" + std::to_string(n);
      e.setProperty(name, Value(std::to_string(n)));
      expected[name] = n;
    }
    e.setField("onlyAField", Value(1));
    for (int n = 0; n < count; n += 3) {
      e.removeProperty("p" + std::to_string(n));
      expected.erase("p" + std::to_string(n));
    }
    e.setProperty("p0", Value("100"));
    expected["p0"] = 100;
    e.clearField("p1");  // a field cleared while its property stays

    // Looked up by name before and after the listing (which puts the table in order).
    auto lookUpEach = [&] {
      for (int n = 0; n < count; ++n) {
        const std::string name = "p" + std::to_string(n);
        SCOPED_TRACE(name);
        const bool kept = expected.count(name) > 0;
        EXPECT_EQ(e.hasProperty(name), kept);
        EXPECT_EQ(e.getPropertyValue(name), kept ? Value(expected[name]) : Value());
        EXPECT_EQ(e.field(name), n == 1 || !kept ? Value() : Value(expected[name]));
      }
    };
    lookUpEach();
    std::vector<std::pair<std::string, Value>> listed;
    for (const auto& [name, p] : e.getProperties())
      if (name.starts_with('p')) listed.emplace_back(name, p->value);
    std::vector<std::pair<std::string, Value>> want;
    for (const auto& [name, n] : expected) want.emplace_back(name, Value(n));
    EXPECT_EQ(listed, want);
    EXPECT_EQ(e.getPropertyCount(), expected.size() + kFileProperties);
    EXPECT_EQ(e.getProperties().size(), expected.size() + kFileProperties);

    lookUpEach();
    EXPECT_EQ(e.field("onlyAField"), Value(1));
    EXPECT_FALSE(e.hasProperty("onlyAField"));
  }
}
