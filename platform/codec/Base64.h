#pragma once
// Base64 with the standard alphabet.

#include <string>
#include <string_view>

namespace platform {

// Decodes text: characters outside the alphabet (white space, line breaks)
// are skipped and decoding ends at the first "=". A trailing partial group
// yields the whole bytes it holds.
std::string decodeBase64(std::string_view text);
// Encodes bytes, padded with "=" to whole groups of four.
std::string encodeBase64(std::string_view bytes);

}  // namespace platform
