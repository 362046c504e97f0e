/*
 * Reads, parses and prints JSON values without throwing on a type mismatch, since the type is
 * tested before a value is taken out. Parsing measures the nesting on the raw text first, so text
 * that is too deep is refused before the library builds a tree from it.
 */
#include "platform/codec/Value.h"

#include <cmath>
#include <cstdio>

namespace platform {

bool truthy(const Value& v) { return !v.is_null() && !(v.is_boolean() && !v.get<bool>()); }

std::optional<double> asNumber(const Value& v) {
  if (!v.is_number()) return std::nullopt;
  return v.get<double>();
}

std::optional<std::string> asText(const Value& v) {
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

std::string formatNumber(double n) {
  if (n == 0) n = 0;  // no "-0"
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14g", n);
  return buf;
}

namespace {

// Deepest nesting of [ and { outside strings.
int nestingDepth(std::string_view text) {
  // Brackets are counted, not matched; text with unbalanced ones may get a wrong depth here, but
  // the parser then rejects it.
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Steps over the escaped character, so \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    else if (c == ']' || c == '}') --depth;
  }
  return deepest;
}

}  // namespace

std::optional<Value> parseJson(std::string_view text, int maxDepth) {
  if (nestingDepth(text) > maxDepth) return std::nullopt;
  // With false the library reports a syntax error as a discarded value instead of throwing.
  Value v = Value::parse(text.begin(), text.end(), nullptr, false);
  if (v.is_discarded()) return std::nullopt;
  return v;
}

const Value* find(const Value& v, std::string_view key) {
  if (!v.is_object()) return nullptr;
  auto it = v.find(key);
  if (it == v.end()) return nullptr;
  return &*it;
}

std::string toDisplayText(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return formatNumber(v.get<double>());
  // Invalid UTF-8 is printed as U+FFFD; the default handler would throw.
  return v.dump(-1, ' ', false, Value::error_handler_t::replace);
}

}  // namespace platform
