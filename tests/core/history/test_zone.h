#pragma once
// Pins the local zone for one test: a fixed offset, or a named zone (see TzGuard).

#include <memory>
#include <optional>

#include "core/time/local_time.h"
#include "core/time/tz_guard.h"

namespace pelu::testing {

class TestZone {
 public:
  // A zone with a constant offset from UTC, in seconds.
  explicit TestZone(int utcOffsetSeconds) { setLocalZone(std::make_shared<FixedOffsetZone>(utcOffsetSeconds)); }
  // A named zone, e.g. "Europe/Berlin".
  explicit TestZone(const char* tz) { named_.emplace(tz); }
  ~TestZone() {
    if (!named_) setLocalZone(nullptr);
  }
  TestZone(const TestZone&) = delete;
  TestZone& operator=(const TestZone&) = delete;

 private:
  std::optional<TzGuard> named_;
};

}  // namespace pelu::testing
