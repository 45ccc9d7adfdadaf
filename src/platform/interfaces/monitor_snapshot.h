#pragma once
// The Android monitor's state as the program reads it.

#include <functional>
#include <optional>
#include <string>

#include "core/scheduler/enums.h"
#include "core/scheduler/quiet_set.h"
#include "core/time/local_time.h"

namespace pelu {

struct MonitorSnapshot {
  bool running = false;
  Micros micro{0};                   // micro active time
  Micros short_{0};                  // hourly-rest active time ("short")
  std::optional<Micros> next;        // time to the next break
  std::optional<BreakKind> pending;  // the break now due
  QuietSet quiet;                    // equality and hash ignore insertion order

  // "MonitorSnapshot(running: false, micro: 0:00:00.000000, short: 0:00:00.000000,
  // next: null, pending: null, quiet: {})"; the quiet reasons as "{QuietReason.call, ...}".
  std::string toString() const;
  friend bool operator==(const MonitorSnapshot&, const MonitorSnapshot&) = default;
};

}  // namespace pelu

template <>
struct std::hash<pelu::MonitorSnapshot> {
  std::size_t operator()(const pelu::MonitorSnapshot& s) const noexcept;
};
