// The tweet page's address: the tweet text and its encoding.

#include <gtest/gtest.h>

#include <string>

#include "community/rating/ShareLinks.h"

namespace glorp::community {
namespace {

TEST(ShareLinks, TweetAddressEncodesTitleSpacesAndColonButKeepsTheApostrophe) {
  EXPECT_EQ(tweetAddress("https://social.example/intent/tweet", "Sky Fort: Part 2"),
            "https://social.example/intent/tweet?text=I'm+playing+Sky+Fort%3A+Part+2+on+Glorp+Zida");
}

TEST(ShareLinks, EncodingOfEachReservedAndControlCharacter) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"&=+?$#,/:;@", "%26%3D%2B%3F%24%23%2C%2F%3A%3B%40"},
      {std::string("a\nb\tc\x01") + '\x7F', "a%0Ab%09c%01%7F"},
      {"a  b", "a++b"},  // a plus sign from a space stays a plus, an original one is encoded
      {"'\"!*()%~_-.", "'\"!*()%~_-."},
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(encodeTweetText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace glorp::community
