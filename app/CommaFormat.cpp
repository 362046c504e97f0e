/*
 * Inserts thousands separators into the leading digits and copies the rest unchanged.
 */
#include "app/CommaFormat.h"

namespace glorp {

std::string commaFormat(const platform::Value& value) {
  std::string text = platform::toDisplayText(value);
  size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  size_t end = start;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  std::string out = text.substr(0, start);
  for (size_t i = start; i < end; ++i) {
    // For "1234567" commas precede i = 1 and i = 4, where 6 and 3 digits remain.
    if (i > start && (end - i) % 3 == 0) out += ',';
    out += text[i];
  }
  out.append(text, end, std::string::npos);
  return out;
}

}  // namespace glorp
