#include "platform/codec/Utf8.h"

#include <cstdint>

namespace platform {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the character starting at i: its lead byte's length when the
// continuation bytes are all there, else 1.
size_t charLength(std::string_view text, size_t i) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
  if (i + n > text.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if (!isContinuation(static_cast<unsigned char>(text[i + k]))) return 1;
  return n;
}

}  // namespace

std::string_view utf8PrefixBytes(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // Step back from the cut over at most three continuation bytes to the lead
  // byte of the character the cut falls in, and keep that character only
  // when it ends at or before the cut.
  size_t start = maxBytes;
  for (int back = 0; back < 3 && start > 0 && isContinuation(static_cast<unsigned char>(text[start])); ++back) --start;
  if (start < maxBytes && start + charLength(text, start) > maxBytes) return text.substr(0, start);
  return text.substr(0, maxBytes);
}

std::string_view utf8PrefixChars(std::string_view text, size_t maxChars) {
  size_t i = 0;
  for (size_t chars = 0; i < text.size() && chars < maxChars; ++chars) i += charLength(text, i);
  return text.substr(0, i);
}

std::string utf8Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > text.size()) {
      ++i;
      continue;
    }
    uint32_t cp = n == 1 ? lead : n == 2 ? (lead & 0x1Fu) : n == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
    bool ok = true;
    for (size_t k = 1; k < n && ok; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[i + k]);
      ok = isContinuation(c);
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (!ok) {
      ++i;  // the lead byte goes; what follows it is looked at again
      continue;
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool wellFormed = cp >= kLeast[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
    if (wellFormed && !control) out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace platform
