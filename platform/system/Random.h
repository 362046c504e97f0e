#pragma once
// The game's one random source. Seeded, so a recorded run replays exactly.

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  static constexpr uint64_t kDefaultSeed = 20261227;
  explicit Random(uint64_t seed = kDefaultSeed) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }
  // A real number in [0, 1).
  double next01() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }
  // A whole number in [lo, hi] (swapped when hi < lo).
  int64_t between(int64_t lo, int64_t hi) {
    if (hi < lo) std::swap(lo, hi);
    return std::uniform_int_distribution<int64_t>(lo, hi)(gen_);
  }

 private:
  std::mt19937_64 gen_;
};

}  // namespace platform
