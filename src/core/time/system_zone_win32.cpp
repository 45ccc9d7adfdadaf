// The Windows time-zone functions: the zone's rules for a year (GetTimeZoneInformationForYear,
// which knows the years in which a zone's daylight-saving dates changed), then the standard
// conversions between UTC and local system times.
#include "core/time/system_zone.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <mutex>

#include "core/util/floor_mod.h"

namespace pelu::system_zone {

namespace {

// The years a SYSTEMTIME can hold.
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;
constexpr std::int64_t kDay = 86400;

std::int64_t secondsOf(const SYSTEMTIME& t) {
  return daysFromCivil(t.wYear, t.wMonth, t.wDay) * kDay + t.wHour * 3600LL + t.wMinute * 60LL + t.wSecond;
}

std::optional<SYSTEMTIME> systemTimeOf(std::int64_t seconds) {
  const std::int64_t days = floorDiv(seconds, kDay);
  const std::int64_t rest = floorMod(seconds, kDay);
  int year = 0;
  int month = 0;
  int day = 0;
  civilFromDays(days, year, month, day);
  if (year < kFirstYear || year > kLastYear) return std::nullopt;
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDayOfWeek = static_cast<WORD>(floorMod<std::int64_t>(days + 4, 7));  // 1970-01-01 was a Thursday
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(rest / 3600);
  t.wMinute = static_cast<WORD>((rest / 60) % 60);
  t.wSecond = static_cast<WORD>(rest % 60);
  return t;
}

// One zone's rules, year by year. The rules of a year are asked once and kept (a conversion
// would otherwise read the registry); for the zone the system is set to they are asked again
// after SystemLocalZone::rulesChanged, as the C library reads TZ again after tzset.
class ZoneRules {
 public:
  // No zone: the zone the system is set to.
  explicit ZoneRules(std::optional<DYNAMIC_TIME_ZONE_INFORMATION> zone) : zone_(zone) {}

  std::optional<LocalDateTime> toLocal(std::int64_t epochSeconds) const {
    const auto utc = systemTimeOf(epochSeconds);
    if (!utc) return std::nullopt;
    const auto rules = forYear(utc->wYear);
    if (!rules) return std::nullopt;
    SYSTEMTIME local{};
    if (!SystemTimeToTzSpecificLocalTime(&*rules, &*utc, &local)) return std::nullopt;
    LocalDateTime out;
    out.year = local.wYear;
    out.month = local.wMonth;
    out.day = local.wDay;
    out.hour = local.wHour;
    out.minute = local.wMinute;
    out.second = local.wSecond;
    out.utcOffsetSeconds = static_cast<int>(secondsOf(local) - epochSeconds);
    return out;
  }

  std::optional<std::int64_t> fromLocal(int year, int month, int day, int hour, int minute, int second) const {
    const int m0 = month - 1;
    const std::int64_t localSeconds = daysFromCivil(year + floorDiv(m0, 12), floorMod(m0, 12) + 1, 1) * kDay +
                                      (day - 1) * kDay + hour * 3600LL + minute * 60LL + second;
    const auto local = systemTimeOf(localSeconds);
    if (!local) return std::nullopt;
    const auto rules = forYear(local->wYear);
    if (!rules) return std::nullopt;
    SYSTEMTIME utc{};
    if (!TzSpecificLocalTimeToSystemTime(&*rules, &*local, &utc)) return std::nullopt;
    const std::int64_t seconds = secondsOf(utc);
    // A local time that a daylight-saving change skips has no instant. Windows answers with
    // the new offset, an instant before the change (whose local time is an hour earlier, so
    // the start of a day whose midnight is skipped would fall on the day before); take the old
    // offset instead, an instant after the change, as the C library does.
    const auto back = toLocal(seconds);
    if (!back || secondsOf(*local) - back->utcOffsetSeconds == seconds) return seconds;
    return std::max(seconds, secondsOf(*local) - back->utcOffsetSeconds);
  }

 private:
  struct Entry {
    int year = 0;
    std::uint64_t generation = 0;
    TIME_ZONE_INFORMATION rules{};
  };

  std::optional<TIME_ZONE_INFORMATION> forYear(int year) const {
    const std::uint64_t generation = zone_ ? 0 : SystemLocalZone::rulesRevision();
    std::lock_guard lock(mutex_);  // history is read on a worker thread
    for (const Entry& e : cache_)
      if (e.year == year && e.generation == generation) return e.rules;
    TIME_ZONE_INFORMATION rules{};
    auto* zone = zone_ ? const_cast<DYNAMIC_TIME_ZONE_INFORMATION*>(&*zone_) : nullptr;
    if (!GetTimeZoneInformationForYear(static_cast<USHORT>(year), zone, &rules)) return std::nullopt;
    cache_[next_] = Entry{year, generation, rules};
    next_ = (next_ + 1) % cache_.size();
    return rules;
  }

  std::optional<DYNAMIC_TIME_ZONE_INFORMATION> zone_;
  mutable std::mutex mutex_;
  mutable std::array<Entry, 4> cache_{};  // year 0 never matches
  mutable std::size_t next_ = 0;
};

const ZoneRules& systemRules() {
  static const ZoneRules rules(std::nullopt);
  return rules;
}

class NamedZone final : public LocalZone {
 public:
  explicit NamedZone(const DYNAMIC_TIME_ZONE_INFORMATION& zone) : rules_(zone) {}

  LocalDateTime toLocal(WallTime t) const override {
    const std::int64_t us = t.time_since_epoch().count();
    auto out = rules_.toLocal(floorDiv<std::int64_t>(us, 1'000'000));
    if (!out) return FixedOffsetZone(0).toLocal(t);
    out->microsecond = static_cast<int>(floorMod<std::int64_t>(us, 1'000'000));
    return *out;
  }

  WallTime fromLocal(int year, int month, int day, int hour, int minute, int second, int microsecond) const override {
    const auto seconds = rules_.fromLocal(year, month, day, hour, minute, second);
    if (!seconds) return FixedOffsetZone(0).fromLocal(year, month, day, hour, minute, second, microsecond);
    return WallTime(Micros(*seconds * 1'000'000 + microsecond));
  }

 private:
  ZoneRules rules_;
};

}  // namespace

std::optional<LocalDateTime> toLocal(std::int64_t epochSeconds) { return systemRules().toLocal(epochSeconds); }

std::optional<std::int64_t> fromLocal(int year, int month, int day, int hour, int minute, int second) {
  return systemRules().fromLocal(year, month, day, hour, minute, second);
}

std::shared_ptr<const LocalZone> namedZone(std::u16string_view key) {
  for (DWORD index = 0;; ++index) {
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    if (EnumDynamicTimeZoneInformation(index, &zone) != ERROR_SUCCESS) return nullptr;
    if (std::u16string_view(reinterpret_cast<const char16_t*>(zone.TimeZoneKeyName)) == key)
      return std::make_shared<NamedZone>(zone);
  }
}

}  // namespace pelu::system_zone
