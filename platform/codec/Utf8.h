#pragma once
// Cutting UTF-8 text to a length without splitting a character. Bytes that
// are not valid UTF-8 count as one character each; a cut never falls inside
// a well-formed multi-byte sequence.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The longest start of text that holds at most maxBytes bytes.
std::string_view utf8PrefixBytes(std::string_view text, size_t maxBytes);
// The start of text that holds at most maxChars characters.
std::string_view utf8PrefixChars(std::string_view text, size_t maxChars);

}  // namespace platform
