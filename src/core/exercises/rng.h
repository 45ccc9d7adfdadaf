#pragma once
// The picker's seeded 32-bit xorshift generator (shifts 13, 17, 5). Its sequence is part of
// the stored format: the same seed gives the same picks on every platform.

#include <cstdint>

#include <nlohmann/json.hpp>

namespace pelu {

class Xorshift32 {
 public:
  // Replaces a zero state; the state is never 0.
  static constexpr std::uint32_t kDefaultSeed = 0x92D68CA2u;  // 2463534242

  // A stored seed is taken modulo 2^32 (a non-negative remainder); 0 becomes kDefaultSeed.
  explicit Xorshift32(std::int64_t seed);

  std::uint32_t nextUint32();
  // 0 <= result < max. Throws std::invalid_argument for max <= 0 without advancing.
  int nextInt(int max);

  std::uint32_t seed() const { return state_; }
  // {"seed": state}
  nlohmann::ordered_json toJson() const;

  friend bool operator==(const Xorshift32&, const Xorshift32&) = default;

 private:
  std::uint32_t state_;
};

}  // namespace pelu
