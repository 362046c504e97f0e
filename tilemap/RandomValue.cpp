/*
 * Turns the argument texts of a seed into a random whole number when one or two are given and all
 * parse, and into a real in every other case.
 */
#include "tilemap/RandomValue.h"

#include "platform/system/Random.h"

#include <cmath>
#include <cstdlib>

namespace tilemap {

namespace {

// A whole-number argument within the range where doubles count exactly.
std::optional<int64_t> wholeArgument(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* begin = text.c_str();
  char* end = nullptr;
  double d = std::strtod(begin, &end);
  while (*end == ' ') ++end;
  if (end == begin || *end != '\0' || !std::isfinite(d)) return std::nullopt;
  constexpr double kLimit = 9007199254740992.0;  // 2^53
  if (d > kLimit || d < -kLimit) return std::nullopt;
  // Fractions round down, not towards zero: "2.7" gives 2 and "-2.5" gives -3.
  return static_cast<int64_t>(std::floor(d));
}

}  // namespace

platform::Value randomValue(const std::vector<std::string>& args, platform::Random& random) {
  if (args.size() == 1 || args.size() == 2) {
    auto a = wholeArgument(args[0]);
    auto b = args.size() == 2 ? wholeArgument(args[1]) : std::optional<int64_t>(1);
    if (a && b) {
      // A single argument is the upper end: "6" gives lo 1 and hi 6, while "3" and "8" give 3 and
      // 8.
      int64_t lo = args.size() == 2 ? *a : 1, hi = args.size() == 2 ? *b : *a;
      return platform::Value(random.between(lo, hi));
    }
  }
  return platform::Value(random.next01());
}

std::optional<platform::Value> seedValue(std::string_view generator, const std::vector<std::string>& args,
                                         platform::Random& random) {
  if (generator == "randomValue") return randomValue(args, random);
  return std::nullopt;
}

}  // namespace tilemap
