#pragma once
// A plain 2-vector for the level rules: a point in px, a velocity in px/s, a
// force or an impulse, as each function says.

namespace glorp::level::rules {

struct Vec2 {
  double x = 0;
  double y = 0;
  friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

}  // namespace glorp::level::rules
