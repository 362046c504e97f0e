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

// The text's well-formed characters that are not control characters (C0,
// DEL, C1), in order: ill-formed bytes, overlong forms, surrogates and code
// points beyond U+10FFFF are dropped, and so are tabs and line breaks.
std::string utf8Printable(std::string_view text);

}  // namespace platform
