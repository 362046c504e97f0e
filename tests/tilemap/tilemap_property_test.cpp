/*
 * Feeds texts through decodeText and decodeWithSeed and compares the results with expected values,
 * mostly in tables of cases run by one loop. The first tests pin what counts as a value and what
 * stays text. The next ones hand in a random generator, which turns on the seed rule, and then
 * check that rule through Property objects and a loaded map. The last two leave decoding for
 * memory: records that outlive their map, and pooled names whose addresses must stay put.
 */
#include "tilemap/LoadContext.h"
#include "tilemap/Property.h"
#include "tilemap/RandomValue.h"
#include "TestLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using platform::Value;
using tilemap::decodeText;
using tilemap::decodeWithSeed;

// Text that is not a complete value comes back unchanged: 01.5 has a leading zero, 1e999 is too
// large for a double, and 50,000 open brackets never close. Escapes are decoded even without
// quotes around the text, but one bad escape leaves the whole text as it was.
TEST(PropertyDecoding, TableOfTexts) {
  struct Case {
    std::string text;
    Value expected;
  } cases[] = {
      {"12", Value(12)},
      {"-0.5", Value(-0.5)},
      {"1.5e3", Value(1500.0)},
      {"0.1", Value(0.1)},
      {"01.5", Value("01.5")},
      {"2.", Value("2.")},
      {"1e999", Value("1e999")},
      {" 1.5", Value(1.5)},
      {"true", Value(true)},
      {"false", Value(false)},
      {"null", Value()},
      {"True", Value("True")},
      {"#FFFFFF", Value("#FFFFFF")},
      {"OLLY", Value("OLLY")},
      {"", Value("")},
      {"[1,2]", Value::array({1, 2})},
      {R"({"a":1,"b":[true]})", Value{{"a", 1}, {"b", Value::array({true})}}},
      {R"("quoted")", Value("quoted")},
      {R"(line\nbreak)", Value("line\nbreak")},
      {R"(tab\there)", Value("tab\there")},
      {R"(She said "hi")", Value(R"(She said "hi")")},
      {R"(bad \q escape)", Value(R"(bad \q escape)")},
      {"12abc", Value("12abc")},
      {"[1,2", Value("[1,2")},
      {std::string(50000, '['), Value(std::string(50000, '['))},
      {"seed:randomValue:6", Value("seed:randomValue:6")},  // no seed rule without a generator source
  };
  for (const auto& c : cases) {
    Value got = decodeText(c.text);
    // The message is cut to 40 characters because one row is 50,000 characters long.
    EXPECT_EQ(got, c.expected) << "text: " << c.text.substr(0, 40);
    EXPECT_EQ(got.is_string(), c.expected.is_string()) << "text: " << c.text.substr(0, 40);
  }
}

// Lists of plain numbers are read without the JSON reader; they must come
// out as it reads them, down to each number's kind.
TEST(PropertyDecoding, NumberListsAsTheJsonReaderReadsThem) {
  // The texts cover spaces around numbers, empty lists, negative zero, a nested list, and
  // 18446744073709551616, which is one more than an unsigned 64-bit integer can hold.
  for (const char* text : {"[0,0,64,0,64,32,0,32]", " [ -3 , 1.5,2e3 ]\n", "[]", "[ ]", "[-0]", "[0.1,-0.0,1E-2]",
                           "[123456789012345]", "[1234567890123456789]", "[18446744073709551616]", "[-12,[3]]"}) {
    SCOPED_TRACE(text);
    Value got = decodeText(text);
    auto want = platform::parseJson(text);
    ASSERT_TRUE(want);
    // Stopping here on a mismatch also keeps the indexing below within got, since equal lists have
    // equal length.
    ASSERT_EQ(got, *want);
    for (size_t i = 0; i < want->size(); ++i) EXPECT_EQ(got[i].type(), (*want)[i].type()) << i;
  }
  // One malformed element or trailing character makes the whole list text; no part of it is kept
  // as a list.
  for (const char* text : {"[1,]", "[,1]", "[01]", "[1 2]", "[1,2]x", "[-]", "[1e]", "[.5]", "[1,,2]"})
    EXPECT_EQ(decodeText(text), Value(text)) << text;
}

TEST(PropertyDecoding, SeedValues) {
  platform::Random random(11);
  // One number n gives 1 to n, two give a range in either order, and other arguments fall back to
  // a fraction from 0 up to 1. Text after a further colon is ignored, so 3:ignored acts as 3.
  struct Case {
    const char* text;
    // Both ends are inclusive, so the fraction rows use 0.999999999 to keep 1 out.
    double lo, hi;
    bool whole;
  } cases[] = {
      {"seed:randomValue:6", 1, 6, true},
      {"seed:randomValue:5,10", 5, 10, true},
      {"seed:randomValue:10,5", 5, 10, true},
      {"seed:randomValue", 0, 0.999999999, false},
      {"seed:randomValue:", 0, 0.999999999, false},
      {"seed:randomValue:1,2,3", 0, 0.999999999, false},
      {"seed:randomValue:abc", 0, 0.999999999, false},
      {"seed:randomValue:1e300", 0, 0.999999999, false},
      {"seed:randomValue:3:ignored", 1, 3, true},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 200; ++i) {
      Value v = decodeWithSeed(c.text, &random);
      // Must stop here on a text, because the next line reads the value as a number.
      ASSERT_TRUE(v.is_number()) << c.text;
      double n = v.get<double>();
      EXPECT_GE(n, c.lo) << c.text;
      EXPECT_LE(n, c.hi) << c.text;
      if (c.whole) {
        EXPECT_EQ(n, std::floor(n)) << c.text;
      }
    }
  }
  // Every value of a small range comes up.
  std::set<double> seen;
  // With three evenly drawn values, 300 draws miss one with a chance of about 3 * (2/3)^300, which
  // is practically nil.
  for (int i = 0; i < 300; ++i) seen.insert(decodeWithSeed("seed:randomValue:5,7", &random).get<double>());
  EXPECT_EQ(seen, (std::set<double>{5, 6, 7}));

  // The prefix is matched with its case, and an unknown or absent generator name leaves the text
  // alone.
  for (const char* text : {"Seed:randomValue:6", "seed:noSuchGenerator:6", "seed", "seed:"})
    EXPECT_EQ(decodeWithSeed(text, &random), Value(text)) << text;
}

TEST(PropertyDecoding, SetValueSkipsTheSeedRuleAndKeepsNonTexts) {
  platform::Random random(3);
  auto p = tilemap::Property::create("roll", Value("seed:randomValue:6"), &random);
  EXPECT_TRUE(p->getValue().is_number());
  // The same text that create turned into a number is stored here as it stands.
  p->setValue(Value("seed:randomValue:6"));
  EXPECT_EQ(p->getValue(), Value("seed:randomValue:6"));
  p->setValue(Value::array({1, 2}));
  EXPECT_EQ(p->getValue(), Value::array({1, 2}));
  EXPECT_EQ(tilemap::Property::create("n", Value(), &random)->getValue(), Value());
}

TEST(PropertyDecoding, SeedValueIsComputedOnceAtLoad) {
  tmtest::TestLoader loader;
  auto map = loader.fixture("levelobjects/W1L1.tmx");
  auto* zone = map->getObjectLayer("Physics")->getObject("zone");
  ASSERT_TRUE(zone);
  Value roll = zone->getPropertyValue("roll");
  ASSERT_TRUE(roll.is_number());
  EXPECT_GE(roll.get<double>(), 1);
  EXPECT_LE(roll.get<double>(), 6);
  EXPECT_EQ(zone->field("roll"), roll);
  EXPECT_EQ(zone->getPropertyValue("roll"), roll);
  // Property names differ by case: Roll is a second property, and its capital S keeps the seed
  // rule from applying.
  EXPECT_EQ(zone->getPropertyValue("Roll"), Value("Seed:randomValue:6"));
}

// The loader makes a map's records in blocks of its own; a record that level
// code keeps must outlive the map, the tiles sharing it and those blocks' other records.
TEST(PropertyDecoding, ARecordKeptPastItsMapStaysWhole) {
  // Declared outside the block so that they are still held after the map and the loader are
  // destroyed.
  std::shared_ptr<tilemap::Property> kept, sharedWithTiles;
  {
    tmtest::TestLoader loader;
    auto map = loader.fromText(R"(<map version="1.0" orientation="orthogonal" width="2" height="1" tilewidth="32" tileheight="32">
 <tileset firstgid="1" name="ground" tilewidth="32" tileheight="32"><image source="g.png" width="64" height="32"/>
  <tile id="0"><properties><property name="kind" value="stone"/></properties></tile></tileset>
 <layer name="L" width="2" height="1"><data encoding="csv">1,1</data></layer>
 <objectgroup name="O"><object name="crate" x="1" y="2"><properties><property name="points" value="[1,2,3]"/>
  <property name="label" value="a label longer than the short-string room"/></properties></object></objectgroup>
</map>)");
    loader.zarn.createVisual(*map);
    kept = map->objectLayers[0]->objects[0]->getProperty("label");
    // Both cells hold gid 1, which is tile id 0 of the tileset, so this record comes from the
    // tileset and not from a single cell.
    sharedWithTiles = map->tileLayers[0]->tileAtEntry(1)->getProperty("kind");
    ASSERT_TRUE(kept && sharedWithTiles);
  }
  EXPECT_EQ(kept->name, "label");
  EXPECT_EQ(kept->value, Value("a label longer than the short-string room"));
  kept->value = Value::array({1, 2});
  EXPECT_EQ(kept->value, Value::array({1, 2}));
  EXPECT_EQ(sharedWithTiles->value, Value("stone"));
  // Letting go of one record must not take the other with it.
  kept.reset();
  EXPECT_EQ(sharedWithTiles->getName(), "kind");
}

// Names alike in length and in their first, middle and last letters meet in
// the pool's table of recent names: each must still answer its own name,
// kept once, and stay where it is as more names come.
TEST(PropertyDecoding, TheNamePoolKeepsEachNameOnce) {
  tilemap::NamePool pool;
  // The first four share length 5, a, m and z; the last adds a trailing space and must not be
  // taken for the first.
  const std::vector<std::string> alike = {"a1m2z", "a9m8z", "abmcz", "a_m_z", "a1m2z "};
  std::vector<const std::string*> first;
  for (const auto& name : alike) first.push_back(pool.keep(name));
  // The second round asks for each name again after its look-alikes have been looked up in
  // between.
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < alike.size(); ++i) {
      SCOPED_TRACE(alike[i]);
      EXPECT_EQ(*pool.keep(alike[i]), alike[i]);
      EXPECT_EQ(pool.keep(alike[i]), first[i]);
    }
  // A thousand more names make the pool grow; the old pointer is then read directly, so a moved
  // string would show.
  for (int i = 0; i < 1000; ++i) pool.keep("n" + std::to_string(i));
  EXPECT_EQ(*first[0], "a1m2z");
  // A default string_view has a null data pointer, yet must give the same entry as an empty
  // literal.
  EXPECT_EQ(pool.keep(""), pool.keep(std::string_view()));
  // A moved pool keeps its names where they are; the one moved from starts over.
  tilemap::NamePool moved(std::move(pool));
  EXPECT_EQ(moved.keep("a9m8z"), first[1]);
  EXPECT_EQ(*pool.keep("a9m8z"), "a9m8z");
}
