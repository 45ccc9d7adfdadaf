#pragma once
// Pins the local time zone for one test (or a whole helper process) and restores it afterwards:
// a zone with a fixed offset from UTC, or a named zone. The one way tests, tools and
// benchmarks pin the zone.
//
// Named zones: on Linux through TZ, so the C library's zone database answers. On Windows the
// same zone of the Windows time-zone database, converted by the same functions as the zone the
// system is set to (a process cannot switch the system's zone the way TZ switches the C
// library's); windowsZoneKey names the Windows zone of each zone the tests use.

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/time/local_time.h"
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
  explicit ZoneGuard(int utcOffsetSeconds) { setLocalZone(std::make_shared<FixedOffsetZone>(utcOffsetSeconds)); }
  // A named zone, e.g. "Europe/Berlin".
  explicit ZoneGuard(const char* tz) {
#ifndef _WIN32
    if (const char* old = std::getenv("TZ")) oldTz_ = old;
    restoreTz_ = true;
#endif
    setTz(tz);
  }
  ~ZoneGuard() {
#ifndef _WIN32
    if (restoreTz_) {
      if (oldTz_) setenv("TZ", oldTz_->c_str(), 1);
      else unsetenv("TZ");
      tzset();
    }
#endif
    setLocalZone(nullptr);
  }
  ZoneGuard(const ZoneGuard&) = delete;
  ZoneGuard& operator=(const ZoneGuard&) = delete;

  // Pins a named zone for the rest of the process (benchmarks, helper processes); the first
  // call wins.
  static void pinForProcess(const char* tz) {
    static const bool pinned = [tz] {
      setTz(tz);
      return true;
    }();
    (void)pinned;
  }

 private:
  static void setTz(const char* tz) {
#ifdef _WIN32
    auto zone = system_zone::namedZone(windowsZoneKey(tz));
    if (!zone) throw std::invalid_argument(std::string("no Windows zone for ") + tz + " (add it to windowsZoneKey)");
    setLocalZone(std::move(zone));
#else
    setenv("TZ", tz, 1);
    tzset();
    setLocalZone(nullptr);
#endif
  }

  std::optional<std::string> oldTz_;
  bool restoreTz_ = false;
};

}  // namespace pelu::testing
