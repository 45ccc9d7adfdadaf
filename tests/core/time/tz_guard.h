#pragma once
// Pins the local zone to a named zone for one test and goes back to the system's afterwards.
//
// Linux: sets TZ, so the C library's zone database answers. Windows: the same zone of the
// Windows time-zone database, converted by the same functions as the zone the system is set
// to (a process cannot switch the system's zone the way TZ switches the C library's); the
// table below names the Windows zone of each zone the tests use.

#include <cstdlib>
#include <ctime>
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

class TzGuard {
 public:
  explicit TzGuard(const char* tz) {
#ifdef _WIN32
    auto zone = system_zone::namedZone(windowsZoneKey(tz));
    if (!zone) throw std::invalid_argument(std::string("no Windows zone for ") + tz + " (add it to windowsZoneKey)");
    setLocalZone(std::move(zone));
#else
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
    setLocalZone(nullptr);
#endif
  }
  ~TzGuard() {
#ifndef _WIN32
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
#endif
    setLocalZone(nullptr);
  }
  TzGuard(const TzGuard&) = delete;
  TzGuard& operator=(const TzGuard&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace pelu::testing
