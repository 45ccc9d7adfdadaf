#pragma once
// Pins the local zone for one test: a fixed offset, or a named zone through TZ.

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "core/time/local_time.h"

namespace pelu::testing {

class TestZone {
 public:
  // A zone with a constant offset from UTC, in seconds.
  explicit TestZone(int utcOffsetSeconds) { setLocalZone(std::make_shared<FixedOffsetZone>(utcOffsetSeconds)); }
  // A named zone of the C library, e.g. "Europe/Berlin".
  explicit TestZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) oldTz_ = old;
    setenv("TZ", tz, 1);
    tzset();
    setLocalZone(nullptr);
    restoreTz_ = true;
  }
  ~TestZone() {
    if (restoreTz_) {
      if (oldTz_) setenv("TZ", oldTz_->c_str(), 1);
      else unsetenv("TZ");
      tzset();
    }
    setLocalZone(nullptr);
  }
  TestZone(const TestZone&) = delete;
  TestZone& operator=(const TestZone&) = delete;

 private:
  std::optional<std::string> oldTz_;
  bool restoreTz_ = false;
};

}  // namespace pelu::testing
