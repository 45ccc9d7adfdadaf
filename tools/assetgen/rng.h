#pragma once
// The generators' own seeded integer generator (splitmix64), so every run paints the same bytes.

#include <cstdint>

namespace pelu::assetgen {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // Roughly normal, mean 0, deviation 1.
  double gauss() { return (unit() + unit() + unit() + unit() - 2.0) * 1.7320508; }

 private:
  std::uint64_t state_;
};

}  // namespace pelu::assetgen
