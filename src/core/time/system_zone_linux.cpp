/*
 * Asks the C library to convert between epoch seconds and local calendar fields, shifting its
 * years since 1900 and zero-based months to the calendar's own numbering.
 */
#include "core/time/system_zone.h"

#include <ctime>

namespace pelu::system_zone {

std::optional<LocalDateTime> toLocal(std::int64_t epochSeconds) {
  const std::time_t tt = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  if (localtime_r(&tt, &tm) == nullptr) return std::nullopt;
  LocalDateTime out;
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  // A leap second can be reported as 60; it is held at 59.
  out.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  out.microsecond = 0;
  out.utcOffsetSeconds = static_cast<int>(tm.tm_gmtoff);
  return out;
}

std::optional<std::int64_t> fromLocal(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // Negative lets mktime decide whether daylight saving applies; 0 would declare standard time.
  tm.tm_isdst = -1;
  const std::time_t tt = mktime(&tm);
  if (tt == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<std::int64_t>(tt);
}

}  // namespace pelu::system_zone
