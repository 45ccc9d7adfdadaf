/*
 * Checks a time source first on two injected clocks, whose captured variables the test moves by
 * hand, and then on the default ones, where only the order of two readings can be asserted.
 */
#include "base/now_source.h"

#include <gtest/gtest.h>

using namespace std::chrono;
using pelu::Micros;
using pelu::Now;
using pelu::WallTime;

namespace {

WallTime utc(int y, int mo, int d, int h = 0) {
  return WallTime(seconds(pelu::daysFromCivil(y, mo, d) * 86400 + h * 3600));
}

}  // namespace

TEST(NowSource, ReadsInjectedClocksWithTheStopwatchStartedAtConstruction) {
  Micros mono = seconds(500);
  WallTime wall = utc(2024, 3, 5, 9);
  pelu::NowSource source([&] { return wall; }, [&] { return mono; });
  EXPECT_EQ(source.mono(), Micros(0));
  mono += milliseconds(1500);
  wall += hours(2);
  EXPECT_EQ(source(), (Now{milliseconds(1500), utc(2024, 3, 5, 11), pelu::systemZone()}));

  // The readings carry the zone the source was given (the system's unless given one).
  const auto east = std::make_shared<pelu::FixedOffsetZone>(3600);
  pelu::NowSource zoned([&] { return wall; }, [&] { return mono; }, east);
  EXPECT_EQ(zoned().zone, east);
  // 23:00 UTC plus 3600 s is midnight of the 6th, so the zone alone changes the day key.
  EXPECT_EQ(pelu::dayKeyOf(utc(2024, 3, 5, 23), zoned().localZone()), "2024-03-06");

  pelu::NowSource real;
  const Micros a = real.mono();
  EXPECT_GE(real.mono(), a);
  EXPECT_GE(a, Micros(0));
}
