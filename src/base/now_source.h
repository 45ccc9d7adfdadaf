#pragma once
// The one object that reads the clocks. The core never reads a clock on its own: every step is
// handed a Now made here. Its wall clock and its monotonic clock can be replaced (tests and the
// scenario tool script them).

#include <functional>

#include "core/time/now.h"

namespace pelu {

class NowSource {
 public:
  using WallClock = std::function<WallTime()>;
  using MonoClock = std::function<Micros()>;  // any steadily increasing reading

  // The system's wall clock and a stopwatch started now.
  NowSource();
  // A replaced wall clock; the stopwatch still measures real time.
  explicit NowSource(WallClock wall);
  // Both clocks replaced. The stopwatch reads mono() minus the reading at construction.
  NowSource(WallClock wall, MonoClock mono);

  // The stopwatch's elapsed time in whole microseconds.
  Micros mono() const;
  // One reading: monotonic part first, then the wall clock.
  Now call() const;
  Now operator()() const { return call(); }

  static WallTime systemWallClock();

 private:
  WallClock wall_;
  MonoClock mono_;
  Micros origin_{0};
};

}  // namespace pelu
