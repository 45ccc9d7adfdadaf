/*
 * Converts between instants, held as microseconds since the Unix epoch, and calendar fields, and
 * renders instants and durations as text. An instant is split into whole seconds and a microsecond
 * remainder; the seconds go through the zone conversion while the microseconds are carried around
 * it and put back. The system zone asks the operating system first and falls back to the UTC
 * arithmetic that fixed-offset zones use. Two process-wide counters supply zone ids and the
 * revision of the system's rules, the keys under which callers remember results.
 */
#include "core/time/local_time.h"

#include <atomic>
#include <cstdio>
#include <limits>

#include "core/time/system_zone.h"
#include "core/util/floor_mod.h"

namespace pelu {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

// Counting starts at 1, so a day-key cache that still holds its initial zone 0 matches no real
// zone.
std::atomic<std::uint64_t> nextZoneId{1};
std::atomic<std::uint64_t> systemRules{1};

void split(WallTime t, std::int64_t& seconds, int& micros) {
  const std::int64_t us = t.time_since_epoch().count();
  // Flooring keeps the remainder in 0..999999 before 1970 too: -1 us becomes second -1 plus 999999
  // us.
  seconds = floorDiv<std::int64_t>(us, kMicrosPerSecond);
  micros = static_cast<int>(floorMod<std::int64_t>(us, kMicrosPerSecond));
}

// The instant `seconds` + `micros` after the epoch, saturating at the ends of the range (a
// local date far outside it, e.g. the day around the earliest instant, stays ordered).
WallTime wallFromSeconds(std::int64_t seconds, std::int64_t micros) {
  std::int64_t us;
  if (__builtin_mul_overflow(seconds, kMicrosPerSecond, &us) || __builtin_add_overflow(us, micros, &us))
    us = seconds < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  return WallTime(Micros(us));
}

// `localSeconds` must already include the offset; `offset` is only recorded in the result.
LocalDateTime fromUtcSeconds(std::int64_t localSeconds, int micros, int offset) {
  LocalDateTime out;
  const std::int64_t days = floorDiv<std::int64_t>(localSeconds, 86400);
  const std::int64_t rest = floorMod<std::int64_t>(localSeconds, 86400);
  civilFromDays(days, out.year, out.month, out.day);
  out.hour = static_cast<int>(rest / 3600);
  out.minute = static_cast<int>((rest / 60) % 60);
  out.second = static_cast<int>(rest % 60);
  out.microsecond = micros;
  out.utcOffsetSeconds = offset;
  return out;
}

}  // namespace

std::int64_t daysFromCivil(int year, int month, int day) {
  // Howard Hinnant's days_from_civil.
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  const std::int64_t era = floorDiv<std::int64_t>(y, 400);
  const std::int64_t yoe = y - era * 400;
  // Years are counted from March, which puts the leap day last, so no month length depends on the
  // year.
  const std::int64_t mp = (month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the days in 400 years, 719468 the days from 0000-03-01 to the epoch. 1970-01-01
  // gives era 4 and doe 135080, hence 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = floorDiv<std::int64_t>(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing by 365. On the last day of an era, 146096, this gives
  // (146096 - 100 + 4 - 1) / 365 = 399; without the final term it would spill into year 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

LocalDateTime SystemLocalZone::toLocal(WallTime t) const {
  std::int64_t seconds;
  int micros;
  split(t, seconds, micros);
  auto out = system_zone::toLocal(seconds);
  // Out of the system's range: the instant is shown as UTC.
  if (!out) return fromUtcSeconds(seconds, micros, 0);
  out->microsecond = micros;
  return *out;
}

WallTime SystemLocalZone::fromLocal(int year, int month, int day, int hour, int minute, int second,
                                    int microsecond) const {
  const auto seconds = system_zone::fromLocal(year, month, day, hour, minute, second);
  // Out of the system's range: the local time is taken as UTC.
  if (!seconds) return FixedOffsetZone(0).fromLocal(year, month, day, hour, minute, second, microsecond);
  return wallFromSeconds(*seconds, microsecond);
}

LocalDateTime FixedOffsetZone::toLocal(WallTime t) const {
  std::int64_t seconds;
  int micros;
  split(t, seconds, micros);
  return fromUtcSeconds(seconds + offset_, micros, offset_);
}

WallTime FixedOffsetZone::fromLocal(int year, int month, int day, int hour, int minute, int second,
                                    int microsecond) const {
  // Normalise the month first so that month 13 or 0 behave like mktime.
  const int m0 = month - 1;
  // Month 0 gives m0 = -1, so December of the year before; month 13 gives January of the next.
  const int y = year + floorDiv(m0, 12);
  const int m = floorMod(m0, 12) + 1;
  // Days and times are added as plain counts from the first of the month, so January 32 carries
  // into February 1. The offset is local minus UTC, hence subtracted.
  const std::int64_t seconds =
      daysFromCivil(y, m, 1) * 86400 + (day - 1) * 86400LL + hour * 3600LL + minute * 60LL + second - offset_;
  return wallFromSeconds(seconds, microsecond);
}

LocalZone::LocalZone() : id_(nextZoneId.fetch_add(1, std::memory_order_relaxed)) {}

// Clears nothing itself: remembered results carry the older revision and stop matching at their
// next lookup.
void SystemLocalZone::rulesChanged() { systemRules.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t SystemLocalZone::rulesRevision() { return systemRules.load(std::memory_order_relaxed); }

const ZoneRef& utcZone() {
  static const ZoneRef zone = std::make_shared<FixedOffsetZone>(0);
  return zone;
}

// Floored, so -1 us is millisecond -1, not 0.
std::int64_t epochMillis(WallTime t) { return floorDiv<std::int64_t>(t.time_since_epoch().count(), 1000); }

WallTime fromEpochMillis(std::int64_t ms) { return WallTime(Micros(ms * 1000)); }

std::string utcText(WallTime t) { return localText(t, *utcZone()); }

std::string localText(WallTime t, const LocalZone& zone) {
  const LocalDateTime l = zone.toLocal(t);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06d", l.year, l.month, l.day, l.hour, l.minute,
                l.second, l.microsecond);
  return buf;
}

std::string formatDuration(Micros d) {
  const std::int64_t us = d.count();
  // Work on the magnitude as unsigned so that the most negative value has one too.
  const std::uint64_t mag = us < 0 ? 0 - static_cast<std::uint64_t>(us) : static_cast<std::uint64_t>(us);
  const std::uint64_t micros = mag % 1'000'000;
  const std::uint64_t totalSeconds = mag / 1'000'000;
  char buf[64];
  // Hours do not wrap into days: 90000 s prints as "25:00:00.000000".
  std::snprintf(buf, sizeof buf, "%s%llu:%02llu:%02llu.%06llu", us < 0 ? "-" : "",
                static_cast<unsigned long long>(totalSeconds / 3600),
                static_cast<unsigned long long>((totalSeconds / 60) % 60),
                static_cast<unsigned long long>(totalSeconds % 60), static_cast<unsigned long long>(micros));
  return buf;
}

}  // namespace pelu
