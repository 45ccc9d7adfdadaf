#pragma once
// The one object that reads the clocks. The core never reads a clock on its own: every step is
// handed a Now made here, which carries the local zone as well. Its wall clock and its
// monotonic clock can be replaced (tests and the scenario tool script them); its zone is the
// system's unless it is given one.

#include <functional>

#include "core/time/now.h"

namespace pelu {

// The zone the operating system is set to: one object for the process, which follows TZ on
// Linux (testing::ZoneGuard pins it for tests).
const ZoneRef& systemZone();

class NowSource {
 public:
  using WallClock = std::function<WallTime()>;
  using MonoClock = std::function<Micros()>;  // any steadily increasing reading

  // The system's wall clock and a stopwatch started now.
  NowSource();
  // A replaced wall clock; the stopwatch still measures real time.
  explicit NowSource(WallClock wall);
  // Both clocks replaced (and the zone, when given). The stopwatch reads mono() minus the
  // reading at construction.
  NowSource(WallClock wall, MonoClock mono, ZoneRef zone = nullptr);

  // The stopwatch's elapsed time in whole microseconds.
  Micros mono() const;
  // One reading: monotonic part first, then the wall clock.
  Now call() const;
  Now operator()() const { return call(); }
  // The zone the readings carry.
  const ZoneRef& zone() const { return zone_; }

  static WallTime systemWallClock();

 private:
  WallClock wall_;
  MonoClock mono_;
  ZoneRef zone_;
  Micros origin_{0};
};

}  // namespace pelu
