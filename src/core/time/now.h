#pragma once
// The clock pair and the calendar helpers of the core.
//
// The core never reads a clock on its own: every step is handed a Now. NowSource
// (base/now_source.h) is the one object that makes readings.

#include <chrono>
#include <optional>
#include <string>

#include "core/time/local_time.h"

namespace pelu {

// One clock reading: monotonic time since the NowSource was created, the wall time, and the
// local zone in force at the reading (UTC unless the reading names one). The zone is an input
// like the clocks: the core never looks a zone up on its own.
struct Now {
  Micros mono{0};
  WallTime wall{};
  ZoneRef zone = utcZone();

  const LocalZone& localZone() const { return zone ? *zone : *utcZone(); }

  friend bool operator==(const Now&, const Now&) = default;
  // "Now(mono: 1234ms, wall: 2024-03-05T14:07:09.123456)" (local time), for logs.
  std::string toString() const;
};

// Local midnight of the local date of t.
WallTime startOfDay(WallTime t, const LocalZone& zone);
// Local date of t as "YYYY-MM-DD" (the year padded to at least four digits).
std::string dayKeyOf(WallTime t, const LocalZone& zone);
// Local hour * 60 + local minute (0..1439).
int minuteOfDay(WallTime t, const LocalZone& zone);
// Days from 1970-01-01 to the local date of t; consecutive local dates always differ by 1.
int dayIndexOf(WallTime t, const LocalZone& zone);

// Longest time a suspension can report: one day.
inline constexpr Micros kMaxSuspendGap = std::chrono::seconds(86'400);
// Gaps up to this long are ordinary ticks.
inline constexpr Micros kSuspendThreshold = std::chrono::seconds(30);

// The length of a sleep, suspend or wall-clock jump between two readings, or none:
// the larger of the monotonic and the wall delta when it exceeds 30 s, capped at one day.
std::optional<Micros> suspendGap(const Now& previous, const Now& current);

}  // namespace pelu
