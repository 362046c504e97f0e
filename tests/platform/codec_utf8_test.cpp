// Cutting UTF-8 text: never inside a character, whatever the bytes hold.

#include "platform/codec/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::utf8PrefixBytes;
using platform::utf8PrefixChars;
using platform::utf8Printable;

// "é" is 2 bytes, "€" 3, "😀" 4.
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z: 11 bytes, 5 characters

TEST(Utf8, ByteCutsFallBetweenCharacters) {
  struct Case {
    std::string text;
    size_t maxBytes;
    std::string want;
  };
  const Case cases[] = {
      {kMixed, 100, kMixed},
      {kMixed, 11, kMixed},
      {kMixed, 0, ""},
      {kMixed, 1, "a"},
      {kMixed, 2, "a"},                        // inside é
      {kMixed, 3, "a\xC3\xA9"},
      {kMixed, 4, "a\xC3\xA9"},                // inside €
      {kMixed, 5, "a\xC3\xA9"},
      {kMixed, 6, "a\xC3\xA9\xE2\x82\xAC"},
      {kMixed, 9, "a\xC3\xA9\xE2\x82\xAC"},    // inside 😀
      {kMixed, 10, kMixed.substr(0, 10)},
      // Not UTF-8: stray continuation bytes and a cut-off lead byte are single bytes.
      {"\x80\x80\x80\x80\x80", 3, "\x80\x80\x80"},
      {"ab\xE2\x82", 3, "ab\xE2"},
      {"ab\xE2z", 3, "ab\xE2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.maxBytes) + " of " + std::to_string(c.text.size()));
    EXPECT_EQ(std::string(utf8PrefixBytes(c.text, c.maxBytes)), c.want);
  }
}

TEST(Utf8, CharacterCutsCountCharactersNotBytes) {
  struct Case {
    std::string text;
    size_t maxChars;
    std::string want;
  };
  const Case cases[] = {
      {kMixed, 5, kMixed},
      {kMixed, 4, kMixed.substr(0, 10)},
      {kMixed, 2, "a\xC3\xA9"},
      {kMixed, 0, ""},
      {std::string(300, 'x'), 100, std::string(100, 'x')},
      {"\xC3\xC3\xC3", 2, "\xC3\xC3"},  // broken leads count one each
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.maxChars));
    EXPECT_EQ(std::string(utf8PrefixChars(c.text, c.maxChars)), c.want);
  }
}

TEST(Utf8, PrintableKeepsWellFormedCharactersOnly) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {kMixed, kMixed},
      {"", ""},
      {"a\nb\r\tc\x7f" "d", "abcd"},                // line breaks, tab, DEL
      {"x\xC2\x85y", "xy"},                          // C1 control (U+0085)
      {"\xFF\xFEok\x80", "ok"},                      // bytes that start nothing
      {"\xC0\xAF\xE0\x80\xAF/", "/"},               // overlong slashes
      {"\xED\xA0\x80s", "s"},                        // a surrogate
      {"\xF4\x90\x80\x80t", "t"},                    // beyond U+10FFFF
      {"\xE2\x82z", "z"},                             // a cut-off character, then a good one
      {std::string("a\0b", 3), "ab"},                 // NUL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(utf8Printable(c.text), c.want);
  }
}

}  // namespace
