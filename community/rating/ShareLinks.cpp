/*
 * Builds the tweet page's address: tweetText() makes the sentence, encodeTweetText() escapes it,
 * and tweetAddress() appends it as the text parameter.
 */
#include "community/rating/ShareLinks.h"

namespace glorp::community {

std::string tweetText(std::string_view title) {
  return "I'm playing " + std::string(title) + " on Glorp Zida";
}

std::string encodeTweetText(std::string_view text) {
  static constexpr std::string_view kReserved = "&=+?$#,/:;@";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Bytes from 0x80 up would be negative in a signed char, pass the control test and index kHex
    // out of range.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || kReserved.find(c) != std::string_view::npos) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else if (c == ' ') {
      // A real plus sign is escaped above, so the two stay distinct: "A+B c" becomes "A%2BB+c".
      out += '+';
    } else {
      out += c;
    }
  }
  return out;
}

std::string tweetAddress(std::string_view tweetPage, std::string_view title) {
  return std::string(tweetPage) + "?text=" + encodeTweetText(tweetText(title));
}

}  // namespace glorp::community
