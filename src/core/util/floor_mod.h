#pragma once

#include <concepts>

namespace pelu {

// Remainder with the sign of the divisor: floorMod(-1, 7) == 6. The divisor must be > 0.
template <std::integral T>
constexpr T floorMod(T value, T divisor) {
  const T r = value % divisor;
  return r < 0 ? r + divisor : r;
}

// Quotient rounded toward negative infinity. The divisor must be > 0.
template <std::integral T>
constexpr T floorDiv(T value, T divisor) {
  const T q = value / divisor;
  return (value % divisor < 0) ? q - 1 : q;
}

}  // namespace pelu
