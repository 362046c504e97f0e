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

struct KindCase {
  const char* kind;
  Element* element;
  bool followsSet;
  bool clearedOnRemove;
};

// The five kinds read from the file's elements (a tile's element is made on need).
std::vector<KindCase> fileKinds(Map& map) {
  return {
      {"map", &map, true, true},
      {"tileSet", map.tileSets[0].get(), false, false},
      {"tileLayer", map.tileLayers[0].get(), false, false},
      {"objectLayer", map.objectLayers[0].get(), false, false},
      {"object", map.objectLayers[0]->objects[0].get(), false, false},
  };
}

}  // namespace

TEST(MirrorRules, EachKindsFieldOnSetAndRemove) {
  tmtest::TestLoader loader;
  auto map = loader.fromText(kAllKinds);
  loader.zarn.createVisual(*map);
  auto cases = fileKinds(*map);
  cases.push_back({"tile", &map->tileLayers[0]->tileAtEntry(1)->element(), true, false});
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

// Properties read from the file get their records only when asked for; until
// then the field stands for the value. Whatever is asked first, each kind's
// rule must hold as for a property with its record.
TEST(MirrorRules, PropertiesFromTheFileKeepTheRulesWhateverIsAskedFirst) {
  const char* text = R"(<map version="1.0" orientation="orthogonal" width="2" height="1" tilewidth="32" tileheight="32" a="one" b="[1,2]" c="true">
 <tileset firstgid="1" name="ground" tilewidth="32" tileheight="32" a="one" b="[1,2]" c="true"><image source="g.png" width="64" height="32"/></tileset>
 <layer name="L" width="2" height="1" a="one" b="[1,2]" c="true"><data encoding="csv">1,1</data></layer>
 <objectgroup name="O" a="one" b="[1,2]" c="true"><object name="o" x="1" y="2" a="one" b="[1,2]">
  <properties><property name="c" value="true"/></properties></object></objectgroup>
</map>)";
  tmtest::TestLoader loader;
  auto map = loader.fromText(text);
  const Value list = Value::array({1, 2});
  for (const auto& c : fileKinds(*map)) {
    Element& e = *c.element;
    SCOPED_TRACE(c.kind);
    std::map<std::string, Value> walked;
    e.forEachPropertyValue([&](const std::string& name, const Value& value) { walked[name] = value; });
    EXPECT_EQ(walked.size(), e.getPropertyCount());
    EXPECT_EQ(walked["a"], Value("one"));
    EXPECT_EQ(walked["b"], list);

    // a: the field moved on its own, then the record asked for and changed in place.
    e.setField("a", Value(77));
    EXPECT_EQ(e.getPropertyValue("a"), Value("one"));
    auto a = e.getProperty("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getName(), "a");
    EXPECT_EQ(a->getValue(), Value("one"));
    EXPECT_EQ(e.getProperty("a"), a);
    a->value = Value("direct");
    EXPECT_EQ(e.field("a"), Value(77));
    e.clearField("a");
    EXPECT_TRUE(e.hasProperty("a"));
    EXPECT_EQ(e.getPropertyValue("a"), Value("direct"));

    // b: set again and removed without its record asked for.
    e.setProperty("b", Value("5"));
    EXPECT_EQ(e.getPropertyValue("b"), Value(5));
    EXPECT_EQ(e.field("b"), c.followsSet ? Value(5) : list);
    e.removeProperty("b");
    EXPECT_FALSE(e.hasProperty("b"));
    EXPECT_EQ(e.field("b"), c.clearedOnRemove ? Value() : (c.followsSet ? Value(5) : list));

    // c: asked for first, then listed: the listing hands out the same records.
    auto c0 = e.getProperty("c");
    ASSERT_TRUE(c0);
    EXPECT_EQ(c0->getName(), "c");
    EXPECT_EQ(c0->getValue(), Value(true));
    for (const auto& [name, p] : e.getProperties()) {
      EXPECT_EQ(p->getName(), name);
      EXPECT_EQ(e.getProperty(name), p);
    }
    e.setField("c", Value(false));
    EXPECT_EQ(e.getProperty("c"), c0);
    walked.clear();
    e.forEachPropertyValue([&](const std::string& name, const Value& value) { walked[name] = value; });
    EXPECT_EQ(walked["c"], Value(true));
    EXPECT_EQ(walked["a"], Value("direct"));
    EXPECT_EQ(walked.count("b"), 0u);
  }
}
