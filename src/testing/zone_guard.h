#pragma once
// Pins the local time zone for one test (or a whole helper process) and restores it afterwards:
// a zone with a fixed offset from UTC, or a named zone. The one way tests, tools and
// benchmarks pin the zone. The guard is the zone to hand to the core (which takes its zone
// with the clock reading); on Linux it also sets TZ, so the system zone that the program's own
// clock readings carry is the same.
//
// Named zones: on Linux through TZ, so the C library's zone database answers. On Windows the
// same zone of the Windows time-zone database, converted by the same functions as the zone the
// system is set to (a process cannot switch the system's zone the way TZ switches the C
// library's); windowsZoneKey names the Windows zone of each zone the tests use.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/time/local_time.h"
#include "core/time/now.h"
#include "core/time/system_zone.h"

namespace pelu::testing {

#ifdef _WIN32
inline std::u16string_view windowsZoneKey(std::string_view tz) {
  struct Entry {
    std::string_view tz;
    std::u16string_view key;
  };
  static constexpr Entry kZones[] = {
      {"America/New_York", u"Eastern Standard Time"},
      {"America/Santiago", u"Pacific SA Standard Time"},
      {"America/Sao_Paulo", u"E. South America Standard Time"},
      {"Asia/Kolkata", u"India Standard Time"},
      {"Europe/Berlin", u"W. Europe Standard Time"},
      {"Pacific/Kiritimati", u"Line Islands Standard Time"},
      {"Pacific/Pago_Pago", u"UTC-11"},
      {"UTC", u"UTC"},
  };
  for (const Entry& e : kZones)
    if (e.tz == tz) return e.key;
  return {};
}
#endif

class ZoneGuard {
 public:
  // A zone with a constant offset from UTC, in seconds.
  explicit ZoneGuard(int utcOffsetSeconds) : zone_(std::make_shared<FixedOffsetZone>(utcOffsetSeconds)) {
#ifndef _WIN32
    pinTz(posixOffset(utcOffsetSeconds).c_str());
#endif
    push();
  }
  // A named zone, e.g. "Europe/Berlin".
  explicit ZoneGuard(const char* tz) {
#ifdef _WIN32
    zone_ = system_zone::namedZone(windowsZoneKey(tz));
    if (!zone_) throw std::invalid_argument(std::string("no Windows zone for ") + tz + " (add it to windowsZoneKey)");
#else
    pinTz(tz);
    zone_ = std::make_shared<SystemLocalZone>();
#endif
    push();
  }
  ~ZoneGuard() {
    current() = outer_;
#ifndef _WIN32
    if (restoreTz_) {
      if (oldTz_)
        setenv("TZ", oldTz_->c_str(), 1);
      else
        unsetenv("TZ");
      tzset();
      SystemLocalZone::rulesChanged();
    }
#endif
  }
  ZoneGuard(const ZoneGuard&) = delete;
  ZoneGuard& operator=(const ZoneGuard&) = delete;

  // The pinned zone, to hand to what takes a zone (the core takes it with the clock reading).
  const LocalZone& zone() const { return *zone_; }
  const ZoneRef& ref() const { return zone_; }
  operator const LocalZone&() const { return *zone_; }
  // A clock reading in the pinned zone.
  Now now(Micros mono, WallTime wall) const { return Now{mono, wall, zone_}; }
  // The instant of a local date and time in the pinned zone.
  WallTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int microsecond = 0) const {
    return zone_->fromLocal(year, month, day, hour, minute, second, microsecond);
  }

  // The zone of the innermost guard alive; the system's zone when there is none.
  static const LocalZone& active() { return *activeRef(); }
  static ZoneRef activeRef() {
    static const ZoneRef system = std::make_shared<SystemLocalZone>();
    return current() ? current()->ref() : system;
  }

  // Pins a named zone as the system's for the rest of the process (benchmarks, helper
  // processes; not on Windows, where a process cannot switch its zone); the first call wins.
  static void pinForProcess(const char* tz) {
#ifdef _WIN32
    (void)tz;
#else
    static const bool pinned = [tz] {
      setenv("TZ", tz, 1);
      tzset();
      SystemLocalZone::rulesChanged();
      return true;
    }();
    (void)pinned;
#endif
  }

 private:
  static const ZoneGuard*& current() {
    static const ZoneGuard* guard = nullptr;
    return guard;
  }
  void push() {
    outer_ = current();
    current() = this;
  }

#ifndef _WIN32
  // The POSIX form of a fixed offset: "<+0130>-1:30:00" is 1 h 30 min east of UTC.
  static std::string posixOffset(int utcOffsetSeconds) {
    const int a = utcOffsetSeconds < 0 ? -utcOffsetSeconds : utcOffsetSeconds;
    char buf[48];
    std::snprintf(buf, sizeof buf, "<%c%02d%02d>%c%d:%02d:%02d", utcOffsetSeconds < 0 ? '-' : '+', a / 3600,
                  (a / 60) % 60, utcOffsetSeconds < 0 ? '+' : '-', a / 3600, (a / 60) % 60, a % 60);
    return buf;
  }
  // Sets TZ (so that the system zone, and everything that reads it, follows) and remembers the
  // old value.
  void pinTz(const char* tz) {
    if (const char* old = std::getenv("TZ")) oldTz_ = old;
    restoreTz_ = true;
    setenv("TZ", tz, 1);
    tzset();
    SystemLocalZone::rulesChanged();
  }
#endif

  ZoneRef zone_;
  const ZoneGuard* outer_ = nullptr;
  std::optional<std::string> oldTz_;
  bool restoreTz_ = false;
};

// The zone in force in a test (the innermost guard's; the system's without one), as a
// reference and as the shared object a clock reading carries.
inline const LocalZone& localZone() { return ZoneGuard::active(); }
inline ZoneRef localZoneRef() { return ZoneGuard::activeRef(); }

// The local calendar of the zone in force in a test.
inline WallTime fromLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                          int microsecond = 0) {
  return ZoneGuard::active().fromLocal(year, month, day, hour, minute, second, microsecond);
}
inline LocalDateTime toLocal(WallTime t) { return ZoneGuard::active().toLocal(t); }

}  // namespace pelu::testing
