/*
 * Steps a 32-bit xorshift state and reduces its output to a range; the state alone determines what
 * follows, so saving seed() is enough to resume.
 */
#include "core/exercises/rng.h"

#include <stdexcept>
#include <string>

namespace pelu {

Xorshift32::Xorshift32(std::int64_t seed) {
  // Two's-complement conversion to uint32 is exactly the non-negative remainder modulo 2^32.
  const auto s = static_cast<std::uint32_t>(static_cast<std::uint64_t>(seed));
  // Zero would stay zero through every shift and xor, and the generator would never leave it.
  state_ = s == 0 ? kDefaultSeed : s;
}

std::uint32_t Xorshift32::nextUint32() {
  std::uint32_t x = state_;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  state_ = x;
  return x;
}

int Xorshift32::nextInt(int max) {
  if (max <= 0) throw std::invalid_argument("Invalid argument (max): must be > 0: " + std::to_string(max));
  return static_cast<int>(nextUint32() % static_cast<std::uint32_t>(max));
}

nlohmann::ordered_json Xorshift32::toJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["seed"] = state_;
  return j;
}

}  // namespace pelu
