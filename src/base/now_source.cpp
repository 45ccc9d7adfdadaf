/*
 * Builds Now readings from a wall clock, a monotonic clock counted from construction, and a shared
 * zone.
 */
#include "base/now_source.h"

#include <chrono>
#include <utility>

namespace pelu {
namespace {

Micros steadyMicros() {
  return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

const ZoneRef& systemZone() {
  static const ZoneRef zone = std::make_shared<SystemLocalZone>();
  return zone;
}

WallTime NowSource::systemWallClock() { return std::chrono::time_point_cast<Micros>(std::chrono::system_clock::now()); }

NowSource::NowSource() : NowSource(&NowSource::systemWallClock, &steadyMicros) {}

NowSource::NowSource(WallClock wall) : NowSource(std::move(wall), &steadyMicros) {}

// An empty clock or a null zone falls back to the system's. origin_ is declared last because it
// calls mono_: with a reading of 5000 here and 7500 later, mono() gives 2500.
NowSource::NowSource(WallClock wall, MonoClock mono, ZoneRef zone)
    : wall_(wall ? std::move(wall) : WallClock(&NowSource::systemWallClock)),
      mono_(mono ? std::move(mono) : MonoClock(&steadyMicros)),
      zone_(zone ? std::move(zone) : systemZone()),
      origin_(mono_()) {}

Micros NowSource::mono() const { return mono_() - origin_; }

Now NowSource::call() const {
  const Micros m = mono();
  return Now{m, wall_(), zone_};
}

}  // namespace pelu
