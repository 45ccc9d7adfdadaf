#pragma once
// The checks a schedule configuration must pass before the settings screens may save it, and
// the whole-number ranges their sliders offer.

#include <string>
#include <vector>

#include "core/scheduler/schedule_config.h"

namespace pelu {

// A slider's inclusive range. `canBeOff` marks the two intervals that can be switched off.
struct IntRange {
  int min = 0;
  int max = 0;
  bool canBeOff = false;

  bool contains(int value) const { return value >= min && value <= max; }
  friend bool operator==(const IntRange&, const IntRange&) = default;
};

// The six ranges of the settings sliders; they match validateConfig.
namespace settings_ranges {
inline constexpr IntRange kMicroEveryMin{10, 60, false};
inline constexpr IntRange kMicroDurationSec{20, 60, false};
inline constexpr IntRange kShortEveryMin{30, 120, true};
inline constexpr IntRange kShortDurationMin{3, 10, false};
inline constexpr IntRange kLongEveryMin{90, 240, true};
inline constexpr IntRange kLongDurationMin{10, 15, false};
}  // namespace settings_ranges

// The messages of every failed check, in the checks' fixed order; empty when the
// configuration is valid.
std::vector<std::string> validateConfig(const ScheduleConfig& config);

}  // namespace pelu
