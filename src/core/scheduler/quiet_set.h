#pragma once
// A set of quiet reasons. Kept as a bit mask, so copies are free, equality ignores insertion
// order and iteration follows the declared order of QuietReason.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/scheduler/enums.h"

namespace pelu {

class QuietSet {
 public:
  constexpr QuietSet() = default;
  constexpr QuietSet(std::initializer_list<QuietReason> reasons) {
    for (QuietReason r : reasons) bits_ |= bit(r);
  }

  constexpr bool empty() const { return bits_ == 0; }
  constexpr bool contains(QuietReason r) const { return (bits_ & bit(r)) != 0; }
  constexpr void insert(QuietReason r) { bits_ |= bit(r); }
  constexpr void erase(QuietReason r) { bits_ &= static_cast<std::uint8_t>(~bit(r)); }
  int size() const { return __builtin_popcount(bits_); }
  constexpr std::uint8_t bits() const { return bits_; }

  // The reasons in declared order.
  std::vector<QuietReason> toVector() const {
    std::vector<QuietReason> out;
    for (QuietReason r : enumValues<QuietReason>())
      if (contains(r)) out.push_back(r);
    return out;
  }
  // The names of the reasons in declared order.
  nlohmann::ordered_json toJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (QuietReason r : enumValues<QuietReason>())
      if (contains(r)) out.push_back(std::string(enumName(r)));
    return out;
  }

  friend constexpr bool operator==(QuietSet, QuietSet) = default;

 private:
  static constexpr std::uint8_t bit(QuietReason r) { return static_cast<std::uint8_t>(1u << static_cast<int>(r)); }
  std::uint8_t bits_ = 0;
};

}  // namespace pelu

template <>
struct std::hash<pelu::QuietSet> {
  std::size_t operator()(pelu::QuietSet s) const noexcept { return std::hash<int>{}(s.bits()); }
};
