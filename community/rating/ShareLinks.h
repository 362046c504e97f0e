#pragma once
// The addresses the community browser's sharing buttons open.

#include <string>
#include <string_view>

namespace glorp::community {

// "I'm playing <title> on Glorp Zida".
std::string tweetText(std::string_view title);
// The tweet page's encoding: & = + ? $ # , / : ; @ and every control
// character become "%" and two upper-case hex digits, then each space
// becomes "+"; everything else (the apostrophe included) passes unchanged.
std::string encodeTweetText(std::string_view text);
// The tweet page's address followed by "?text=" and the encoded tweet text
// for the level of that title.
std::string tweetAddress(std::string_view tweetPage, std::string_view title);

}  // namespace glorp::community
