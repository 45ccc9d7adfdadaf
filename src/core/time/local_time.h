#pragma once
// Wall-clock instants and the local calendar.
//
// A wall time is an instant (microseconds since the Unix epoch, UTC). Everything that needs
// the local date or time of day is handed a LocalZone: the core holds no zone of its own (the
// clock reading carries the zone, see now.h). The system zone follows the operating system's
// rules (system_zone.h: TZ and the C library on Linux, the Windows time-zone functions on
// Windows); a fixed-offset zone serves tests and tools.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace pelu {

using Micros = std::chrono::microseconds;
using Millis = std::chrono::milliseconds;
using Seconds = std::chrono::seconds;
using WallTime = std::chrono::sys_time<Micros>;

// Broken-down local date and time of an instant.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int microsecond = 0;
  int utcOffsetSeconds = 0;  // local minus UTC
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class LocalZone {
 public:
  LocalZone();
  virtual ~LocalZone() = default;
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;
  // Tells this zone apart from every other zone object of the process, and the revision of its
  // rules; together they let helpers remember per-day results safely.
  std::uint64_t id() const { return id_; }
  virtual std::uint64_t revision() const { return 0; }
  virtual LocalDateTime toLocal(WallTime t) const = 0;
  // The instant of a local date and time. Fields out of range are normalised as mktime does;
  // a time that does not exist (a DST gap) resolves to a nearby instant.
  virtual WallTime fromLocal(int year, int month, int day, int hour, int minute, int second, int microsecond) const = 0;

  LocalDateTime local(WallTime t) const { return toLocal(t); }
  WallTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int microsecond = 0) const {
    return fromLocal(year, month, day, hour, minute, second, microsecond);
  }

 private:
  std::uint64_t id_;
};

using ZoneRef = std::shared_ptr<const LocalZone>;

// The zone the operating system is set to (on Linux it follows TZ; after changing TZ, call
// tzset and rulesChanged). Instants or dates out of the system's range are taken as UTC.
class SystemLocalZone final : public LocalZone {
 public:
  LocalDateTime toLocal(WallTime t) const override;
  WallTime fromLocal(int year, int month, int day, int hour, int minute, int second, int microsecond) const override;
  std::uint64_t revision() const override { return rulesRevision(); }

  // The system's rules changed: results remembered for system zones are dropped.
  static void rulesChanged();
  static std::uint64_t rulesRevision();
};

// A zone with a constant offset from UTC.
class FixedOffsetZone final : public LocalZone {
 public:
  explicit FixedOffsetZone(int utcOffsetSeconds) : offset_(utcOffsetSeconds) {}
  LocalDateTime toLocal(WallTime t) const override;
  WallTime fromLocal(int year, int month, int day, int hour, int minute, int second, int microsecond) const override;

 private:
  int offset_;
};

// UTC as a zone (one object for the process).
const ZoneRef& utcZone();

// Days since 1970-01-01 of a proleptic Gregorian civil date, and back.
std::int64_t daysFromCivil(int year, int month, int day);
void civilFromDays(std::int64_t days, int& year, int& month, int& day);

// Epoch milliseconds of an instant (floored) and back.
std::int64_t epochMillis(WallTime t);
WallTime fromEpochMillis(std::int64_t ms);

// "2024-03-05T14:07:09.123456" in the zone's local time, for logs and text forms.
std::string localText(WallTime t, const LocalZone& zone);
// The same in UTC, for the text forms of values that carry no zone.
std::string utcText(WallTime t);

// "1:05:00.000000" (hours, minutes, seconds, microseconds; a leading "-" when negative),
// for the text forms of values that carry durations.
std::string formatDuration(Micros d);

}  // namespace pelu
