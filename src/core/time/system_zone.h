#pragma once
// The operating system's own zone rules, behind the system local zone (local_time.h).
//
// One implementation per system: system_zone_linux.cpp asks the C library (TZ, localtime_r,
// mktime); system_zone_win32.cpp asks the Windows time-zone functions (the zone's rules for
// the year, then the standard conversions). Both answer none when the system cannot convert
// the instant or the date (out of its range); the caller then falls back to UTC.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/time/local_time.h"

namespace pelu::system_zone {

// The local date and time of an instant (whole seconds since the epoch) in the zone the
// system is set to; `microsecond` is left 0.
std::optional<LocalDateTime> toLocal(std::int64_t epochSeconds);

// The instant (whole seconds since the epoch) of a local date and time in the zone the system
// is set to. Fields out of range are normalised (month 13 is January of the next year, minute
// 60 the next hour); a time that does not exist (a daylight-saving gap) resolves to a nearby
// instant.
std::optional<std::int64_t> fromLocal(int year, int month, int day, int hour, int minute, int second);

#ifdef _WIN32
// A zone of the Windows time-zone database by its key name ("Eastern Standard Time"),
// converting through the same functions as the zone the system is set to; null when the
// system does not know the name. A Windows process cannot switch its own zone the way TZ
// switches the C library's, so this is how a zone is pinned there.
std::shared_ptr<const LocalZone> namedZone(std::u16string_view key);
#endif

}  // namespace pelu::system_zone
