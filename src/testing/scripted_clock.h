#pragma once
// A monotonic and a wall clock that move only when told: the one scripted clock of tests,
// tools and benchmarks.

#include "base/now_source.h"
#include "core/time/local_time.h"
#include "core/time/now.h"

namespace pelu::testing {

struct ScriptedClock {
  Micros mono{0};
  WallTime wall = fromEpochMillis(1'700'000'000'000);  // 2023-11-14 22:13:20 UTC

  // A NowSource reading this clock (it must outlive the source).
  NowSource source() {
    return NowSource([this] { return wall; }, [this] { return mono; });
  }
  // Both clocks move forward by `d`.
  void advance(Micros d) {
    mono += d;
    wall += d;
  }
  // A reading in the system zone, as the source makes.
  Now now() const { return Now{mono, wall, systemZone()}; }
};

}  // namespace pelu::testing
