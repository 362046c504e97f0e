#pragma once
// Thousands separators for the numbers the screens show (scores, prices,
// coin balances).

#include <string>

#include "platform/codec/Value.h"

namespace glorp {

// A number or numeric text with a comma before each group of three digits of
// its leading whole part: 12345678 -> "12,345,678", "-1234.5" -> "-1,234.5".
// A sign and a fraction pass unchanged; numbers print as formatNumber does;
// a text without leading digits comes back as it is, any other value as its
// display text.
std::string commaFormat(const platform::Value& value);

}  // namespace glorp
