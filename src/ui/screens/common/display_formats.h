#pragma once
// The short texts the screens show for durations and times of day. Pure: no state, no settings,
// no locale; English with plain ASCII digits.
//
// In their own namespace: the core's formatDuration is the "1:05:00.000000" text form of values.

#include <string>

#include "core/time/local_time.h"

namespace pelu::display {

// "0 s" .. "59 s" below a minute (whole seconds, truncated); then the seconds counted up to the
// next whole minute: "1 min" .. "59 min", "1 h", "1 h 1 min", "25 h". Negative counts as zero.
std::string formatDuration(Micros duration);

// The hour and minute fields of `time` as "HH:MM" (24-hour clock).
std::string formatClock(const LocalDateTime& time);

// Minutes since midnight as "HH:MM".
std::string formatMinuteOfDay(int minutes);

}  // namespace pelu::display
