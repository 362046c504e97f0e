#include "tilemap/Property.h"

#include "tilemap/RandomValue.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace tilemap {

namespace {

std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// A JSON number with a fraction or an exponent and nothing around it, as the
// JSON reader reads it (the nearest double); nothing for any other text or a
// number too large for a double.
std::optional<double> plainDecimal(std::string_view text) {
  size_t i = 0, n = text.size();
  auto digits = [&] {
    size_t from = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < n && text[i] == '-') ++i;
  size_t whole = digits();
  if (whole == 0 || (whole > 1 && text[i - whole] == '0')) return std::nullopt;
  bool decimal = false;
  if (i < n && text[i] == '.') {
    ++i;
    if (digits() == 0) return std::nullopt;
    decimal = true;
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
    decimal = true;
  }
  if (!decimal || i != n) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + n, value);
  if (ec != std::errc() || end != text.data() + n || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

Value decodeText(std::string_view text) {
  // Most level texts are plain words: a text that cannot start a JSON value
  // and holds no escape or quote reads as itself, as the string rule would give.
  size_t first = text.find_first_not_of(" \t\r\n");
  bool mayBeJson = first != std::string_view::npos &&
                   std::string_view("-0123456789[{\"tfn").find(text[first]) != std::string_view::npos;
  if (!mayBeJson && text.find_first_of("\\\"") == std::string_view::npos) return Value(std::string(text));
  // Whole numbers and the three words, the other common case, without the JSON reader.
  if (text == "true") return Value(true);
  if (text == "false") return Value(false);
  if (text == "null") return Value();
  std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (!digits.empty() && digits.size() <= 15 && (digits[0] != '0' || digits.size() == 1) &&
      digits.find_first_not_of("0123456789") == std::string_view::npos) {
    int64_t n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return Value(text[0] == '-' ? -n : n);
  }
  if (auto d = plainDecimal(text)) return Value(*d);
  if (auto v = platform::parseJson(text)) return std::move(*v);
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('"');
  quoted.append(text);
  quoted.push_back('"');
  if (auto v = platform::parseJson(quoted); v && v->is_string()) return std::move(*v);
  return Value(std::string(text));
}

Value decodeWithSeed(std::string_view text, platform::Random* random) {
  if (random && text.starts_with("seed:")) {
    auto pieces = split(text, ':');
    std::vector<std::string> args;
    if (pieces.size() >= 3)
      for (auto a : split(pieces[2], ',')) args.emplace_back(a);
    if (auto v = seedValue(pieces[1], args, *random)) return std::move(*v);
    return Value(std::string(text));
  }
  return decodeText(text);
}

std::shared_ptr<Property> Property::create(std::string name, const Value& raw, platform::Random* random) {
  Value value = raw.is_string() ? decodeWithSeed(raw.get_ref<const std::string&>(), random) : raw;
  return std::make_shared<Property>(std::move(name), std::move(value));
}

void Property::setValue(const Value& raw) {
  value = raw.is_string() ? decodeText(raw.get_ref<const std::string&>()) : raw;
}

}  // namespace tilemap
