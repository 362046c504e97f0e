#include "tilemap/Property.h"

#include "tilemap/RandomValue.h"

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

}  // namespace

Value decodeText(std::string_view text) {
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
