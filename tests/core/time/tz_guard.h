#pragma once
// Pins the process's TZ for one test and restores it afterwards.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/time/local_time.h"

namespace pelu::testing {

class TzGuard {
 public:
  explicit TzGuard(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
    setLocalZone(nullptr);
  }
  ~TzGuard() {
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
    setLocalZone(nullptr);
  }
  TzGuard(const TzGuard&) = delete;
  TzGuard& operator=(const TzGuard&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace pelu::testing
