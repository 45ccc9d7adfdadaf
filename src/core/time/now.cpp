#include "core/time/now.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/util/json_duration.h"

namespace pelu {
namespace {

// a - b without overflow (saturating at the 64-bit range).
std::int64_t saturatingSub(std::int64_t a, std::int64_t b) {
  std::int64_t out;
  if (__builtin_sub_overflow(a, b, &out))
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return out;
}

}  // namespace

std::string Now::toString() const {
  return "Now(mono: " + std::to_string(wholeMillis(mono)) + "ms, wall: " + localText(wall, localZone()) + ")";
}

WallTime startOfDay(WallTime t, const LocalZone& zone) {
  const LocalDateTime l = zone.toLocal(t);
  return zone.fromLocal(l.year, l.month, l.day, 0, 0, 0, 0);
}

namespace {

std::string formatDayKey(int year, int month, int day) {
  std::string out;
  out.reserve(11);
  if (year < 0) out += '-';
  const std::string y = std::to_string(year < 0 ? -static_cast<long long>(year) : year);
  if (y.size() < 4) out.append(4 - y.size(), '0');
  out += y;
  out += '-';
  out += static_cast<char>('0' + month / 10);
  out += static_cast<char>('0' + month % 10);
  out += '-';
  out += static_cast<char>('0' + day / 10);
  out += static_cast<char>('0' + day % 10);
  return out;
}

// The scheduler asks for the day key on every tick; the local day it falls in is remembered
// (per thread, per zone and revision of its rules) so that a tick does not convert the time
// again.
struct DayKeyCache {
  std::uint64_t zone = 0;
  std::uint64_t revision = 0;
  WallTime from{};
  WallTime to{};
  std::string key;
};

}  // namespace

std::string dayKeyOf(WallTime t, const LocalZone& zone) {
  thread_local DayKeyCache cache;
  const std::uint64_t revision = zone.revision();
  if (cache.zone == zone.id() && cache.revision == revision && t >= cache.from && t < cache.to) return cache.key;
  const LocalDateTime l = zone.toLocal(t);
  std::string key = formatDayKey(l.year, l.month, l.day);
  // Local midnight of this date and of the next (mktime normalises day + 1); only a sane,
  // non-empty range is remembered.
  const WallTime from = zone.fromLocal(l.year, l.month, l.day, 0, 0, 0, 0);
  const WallTime to = zone.fromLocal(l.year, l.month, l.day + 1, 0, 0, 0, 0);
  if (from <= t && t < to && to - from <= std::chrono::hours(26)) {
    cache.zone = zone.id();
    cache.revision = revision;
    cache.from = from;
    cache.to = to;
    cache.key = key;
  }
  return key;
}

int minuteOfDay(WallTime t, const LocalZone& zone) {
  const LocalDateTime l = zone.toLocal(t);
  return l.hour * 60 + l.minute;
}

int dayIndexOf(WallTime t, const LocalZone& zone) {
  const LocalDateTime l = zone.toLocal(t);
  // The civil date's own day number: no zone offset or DST change enters.
  return static_cast<int>(daysFromCivil(l.year, l.month, l.day));
}

std::optional<Micros> suspendGap(const Now& previous, const Now& current) {
  const std::int64_t monoDelta = saturatingSub(current.mono.count(), previous.mono.count());
  const std::int64_t wallDelta =
      saturatingSub(current.wall.time_since_epoch().count(), previous.wall.time_since_epoch().count());
  const Micros gap(std::max(monoDelta, wallDelta));
  if (gap <= kSuspendThreshold) return std::nullopt;
  return std::min(gap, kMaxSuspendGap);
}

}  // namespace pelu
