#pragma once
// Hash combining for value types.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace pelu {

inline void hashCombine(std::size_t& seed, std::size_t value) {
  // 64-bit variant of the usual golden-ratio mix.
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <typename T>
void hashAdd(std::size_t& seed, const T& value) {
  hashCombine(seed, std::hash<T>{}(value));
}

}  // namespace pelu
