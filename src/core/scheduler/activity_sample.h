#pragma once
// One reading of the user's activity, fed to the scheduler once a second.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/scheduler/quiet_set.h"

namespace pelu {

struct ActivitySample {
  std::optional<std::chrono::microseconds> inputIdle;  // none: could not be read
  bool screenOn = true;
  bool locked = false;           // away from the session
  bool displayRequired = false;  // the system is asked to keep the display on
  QuietSet quiet;                // the quiet reasons in force

  // The same sample with another set of quiet reasons.
  ActivitySample copyWith(QuietSet reasons) const {
    ActivitySample s = *this;
    s.quiet = reasons;
    return s;
  }

  // {"inputIdleMs", "screenOn", "locked", "displayRequired", "quiet"}.
  nlohmann::ordered_json toJson() const;
  // "ActivitySample(" + the JSON object + ")".
  std::string toString() const;

  friend bool operator==(const ActivitySample&, const ActivitySample&) = default;
};

}  // namespace pelu

template <>
struct std::hash<pelu::ActivitySample> {
  std::size_t operator()(const pelu::ActivitySample& s) const noexcept;
};
