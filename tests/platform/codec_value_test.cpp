/*
 * Pins down the helpers around Value: truthiness, typed access, number formatting, JSON parsing,
 * lookup and display text. Failures are reported through empty results or null pointers, so
 * callers test the answer and need no exception handling.
 */
#include "platform/codec/Value.h"

#include <gtest/gtest.h>

#include <string>

using platform::Value;

// Only null and false count as false; zero, the empty string and an empty array are true. The
// accessors do not convert, so the text "3" is no number.
TEST(CodecValue, TruthyAndAccessors) {
  EXPECT_FALSE(platform::truthy(Value()));
  EXPECT_FALSE(platform::truthy(Value(false)));
  for (const Value& v : {Value(true), Value(0), Value(""), Value::array()}) EXPECT_TRUE(platform::truthy(v)) << v;
  EXPECT_EQ(platform::asNumber(Value(3)), 3.0);
  EXPECT_EQ(platform::asNumber(Value("3")), std::nullopt);
  EXPECT_EQ(platform::asText(Value("a")), "a");
  EXPECT_EQ(platform::asText(Value(1)), std::nullopt);
}

// Whole numbers print without a decimal point, negative zero loses its sign, and a third is cut to
// 14 significant digits.
TEST(CodecValue, FormatNumber) {
  EXPECT_EQ(platform::formatNumber(3), "3");
  EXPECT_EQ(platform::formatNumber(0.5), "0.5");
  EXPECT_EQ(platform::formatNumber(-0.0), "0");
  EXPECT_EQ(platform::formatNumber(4294967295.0), "4294967295");
  EXPECT_EQ(platform::formatNumber(1.0 / 3), "0.33333333333333");
}

TEST(CodecValue, ParseJsonNeverThrows) {
  EXPECT_EQ(platform::parseJson("[1,2]"), Value::array({1, 2}));
  // A parsed null is a successful result holding null, distinct from the empty result of a failed
  // parse.
  EXPECT_EQ(platform::parseJson("null"), Value());
  EXPECT_FALSE(platform::parseJson("{"));
  EXPECT_FALSE(platform::parseJson("OLLY"));
  EXPECT_FALSE(platform::parseJson(""));
  // Deep nesting is refused rather than walked.
  EXPECT_FALSE(platform::parseJson(std::string(100000, '[') + std::string(100000, ']')));
  // Brackets inside strings do not count as nesting.
  EXPECT_TRUE(platform::parseJson("\"" + std::string(1000, '[') + "\""));
}

TEST(CodecValue, FindDoesNotInsert) {
  Value rec = {{"a", 1}};
  ASSERT_NE(platform::find(rec, "a"), nullptr);
  EXPECT_EQ(*platform::find(rec, "a"), Value(1));
  EXPECT_EQ(platform::find(rec, "b"), nullptr);
  // Looking up a key in something that is not an object gives null too.
  EXPECT_EQ(platform::find(Value(3), "a"), nullptr);
  EXPECT_EQ(rec.size(), 1u);
}

TEST(CodecValue, DisplayTextSurvivesBadUtf8) {
  EXPECT_EQ(platform::toDisplayText(Value("x")), "x");
  EXPECT_EQ(platform::toDisplayText(Value(2.5)), "2.5");
  EXPECT_NO_THROW(platform::toDisplayText(Value::array({std::string("\xff\xfe")})));
}
