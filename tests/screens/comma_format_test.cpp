// commaFormat: separators in the leading whole part only.

#include <gtest/gtest.h>

#include "app/CommaFormat.h"

using platform::Value;

TEST(CommaFormat, GroupsTheLeadingWholePartInThrees) {
  // Numbers and strings are both accepted. The sign is no digit, so "-100" gets no comma, and
  // digits after the point or after a letter stay ungrouped: "12ab3456" has only 12 as its leading
  // part.
  const std::vector<std::pair<Value, std::string>> cases = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {12000, "12,000"},
      {12345678, "12,345,678"},
      {-1234567, "-1,234,567"},
      {1234.5, "1,234.5"},
      {"1234567", "1,234,567"},
      {"+1234.125", "+1,234.125"},
      {"-100", "-100"},
      {"12ab3456", "12ab3456"},
      {"", ""},
      {"abc", "abc"},
      {".5", ".5"},
  };
  for (auto& [in, want] : cases) EXPECT_EQ(glorp::commaFormat(in), want) << in.dump();
}
