#pragma once
// The one dynamic value type: decoded level-file properties, settings values,
// flags and JSON replies. JSON null is "nothing". Read values through these
// helpers, never through operator[] (which inserts) or implicit conversions.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

using Value = nlohmann::json;

// Present and not false (0, "" and empty lists count as true).
bool truthy(const Value& v);
// The number, when v holds one.
std::optional<double> asNumber(const Value& v);
// The text, when v holds one.
std::optional<std::string> asText(const Value& v);
// A number printed with %.14g: 3 -> "3", 0.5 -> "0.5".
std::string formatNumber(double n);
// Parses one whole JSON document. Nothing on a syntax error or when the text
// nests lists/records deeper than maxDepth (so later recursive walks stay
// bounded). Never throws.
std::optional<Value> parseJson(std::string_view text, int maxDepth = 64);
// The member key of a record, or null when v is no record or has no such key.
// Never inserts. The pointer lives as long as v is unchanged.
const Value* find(const Value& v, std::string_view key);
// The text form used by logs and tools: texts as they are, numbers with
// formatNumber, everything else as compact JSON.
std::string toDisplayText(const Value& v);

}  // namespace platform
