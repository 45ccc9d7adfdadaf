#pragma once
// Pins the local time zone for one test (or a whole helper process) and restores it afterwards:
// a zone with a fixed offset from UTC, or a named zone of the C library through TZ. The one way
// tests, tools and benchmarks pin the zone.

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "core/time/local_time.h"

namespace pelu::testing {

class ZoneGuard {
 public:
  // A zone with a constant offset from UTC, in seconds.
  explicit ZoneGuard(int utcOffsetSeconds) { setLocalZone(std::make_shared<FixedOffsetZone>(utcOffsetSeconds)); }
  // A named zone of the C library, e.g. "Europe/Berlin".
  explicit ZoneGuard(const char* tz) {
    if (const char* old = std::getenv("TZ")) oldTz_ = old;
    setTz(tz);
    restoreTz_ = true;
  }
  ~ZoneGuard() {
    if (restoreTz_) {
      if (oldTz_) setenv("TZ", oldTz_->c_str(), 1);
      else unsetenv("TZ");
      tzset();
    }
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
    setenv("TZ", tz, 1);
    tzset();
    setLocalZone(nullptr);
  }

  std::optional<std::string> oldTz_;
  bool restoreTz_ = false;
};

}  // namespace pelu::testing
