#pragma once
// ISO-8601 date-times as the history lines write them: local time with its offset,
// "2024-03-05T14:07:09.123+01:00" (never "Z").

#include <optional>
#include <string>
#include <string_view>

#include "core/time/local_time.h"

namespace pelu {

// The local date and time of `t` in `zone` with millisecond precision (microseconds are
// dropped) and the zone's offset at that instant as "+HH:MM" / "-HH:MM".
std::string formatLocalIso8601(WallTime t, const LocalZone& zone);

// Reads an ISO-8601 date-time. Accepted forms:
//   YYYY-MM-DD
//   YYYY-MM-DD(T| )HH:MM[:SS[(.|,)fraction]][zone]
// where zone is "Z", "z", "+HH:MM", "+HHMM" or "+HH" (or with "-"). Without a zone the text
// is a local time of `zone`. Years 0000..9999, offsets up to 23:59 and real
// calendar dates only; digits past microseconds are ignored. Anything else gives nothing.
// Never throws.
std::optional<WallTime> parseIso8601(std::string_view text, const LocalZone& zone) noexcept;

}  // namespace pelu
