#pragma once
// The benchmarks' local time zone: a real one with daylight saving, so local-time conversions
// and day keys cost what they cost in use.

#include <cstdlib>
#include <ctime>

#include "core/time/local_time.h"

namespace pelu {

inline void pinBenchZone() {
  static const bool pinned = [] {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    setLocalZone(nullptr);
    return true;
  }();
  (void)pinned;
}

}  // namespace pelu
