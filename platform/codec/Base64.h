#pragma once
// Base64 with the standard alphabet.

#include <string>
#include <string_view>

namespace platform {

// Decodes text: characters outside the alphabet (white space, line breaks)
// are skipped and decoding ends at the first "=". A trailing partial group
// yields the whole bytes it holds.
std::string decodeBase64(std::string_view text);

}  // namespace platform
