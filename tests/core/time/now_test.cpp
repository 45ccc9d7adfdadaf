#include "core/time/now.h"

#include <gtest/gtest.h>

#include <memory>

#include "testing/zone_guard.h"

using namespace std::chrono;
using pelu::Micros;
using pelu::Now;
using pelu::WallTime;
using pelu::testing::ZoneGuard;

namespace {

WallTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return WallTime(seconds(pelu::daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s));
}

}  // namespace

TEST(SuspendGap, TakesTheLargerDeltaAboveThirtySecondsCappedAtOneDay) {
  struct Case {
    const char* name;
    Micros mono;
    Micros wall;
    std::optional<Micros> gap;
  };
  const Case cases[] = {
      {"exactly 30 s is a tick", seconds(30), seconds(30), std::nullopt},
      {"just over 30 s", microseconds(30'000'001), microseconds(30'000'001), microseconds(30'000'001)},
      {"wall jumps forward", seconds(1), hours(1), seconds(3600)},
      {"wall set back", seconds(45), -hours(1), seconds(45)},
      {"two days", hours(48), hours(48), seconds(86400)},
      {"exactly one day", seconds(86400), seconds(86400), seconds(86400)},
      {"ordinary tick", seconds(1), seconds(1), std::nullopt},
  };
  const Now before{seconds(100), utc(2024, 3, 5, 12)};
  for (const auto& c : cases) {
    const Now after{before.mono + c.mono, before.wall + c.wall};
    EXPECT_EQ(pelu::suspendGap(before, after), c.gap) << c.name;
  }
  // Extreme readings neither overflow nor report more than a day.
  const Now far{Micros::max(), WallTime(Micros::max())};
  const Now early{Micros::min(), WallTime(Micros::min())};
  EXPECT_EQ(pelu::suspendGap(early, far), seconds(86400));
  EXPECT_EQ(pelu::suspendGap(far, early), std::nullopt);
}

TEST(Calendar, UsesTheLocalDateInZonesWithHalfHourOffsets) {
  ZoneGuard tz("Asia/Kolkata");  // UTC+05:30, no DST
  // 2024-03-05 18:29:59 UTC is 23:59:59 local; 18:30 UTC is local midnight of the 6th.
  const WallTime lateEvening = utc(2024, 3, 5, 18, 29, 59);
  const WallTime midnight = utc(2024, 3, 5, 18, 30, 0);
  EXPECT_EQ(pelu::dayKeyOf(lateEvening, pelu::testing::localZone()), "2024-03-05");
  EXPECT_EQ(pelu::minuteOfDay(lateEvening, pelu::testing::localZone()), 1439);
  EXPECT_EQ(pelu::dayKeyOf(midnight, pelu::testing::localZone()), "2024-03-06");
  EXPECT_EQ(pelu::minuteOfDay(midnight, pelu::testing::localZone()), 0);
  EXPECT_EQ(pelu::startOfDay(lateEvening, pelu::testing::localZone()), utc(2024, 3, 4, 18, 30));
  EXPECT_EQ(pelu::startOfDay(midnight + hours(5), pelu::testing::localZone()), midnight);
  EXPECT_EQ(pelu::dayIndexOf(lateEvening, pelu::testing::localZone()) + 1,
            pelu::dayIndexOf(midnight, pelu::testing::localZone()));
  // 1970-01-01 local starts at 1969-12-31 18:30 UTC.
  EXPECT_EQ(pelu::dayIndexOf(utc(1969, 12, 31, 18, 30), pelu::testing::localZone()), 0);
  EXPECT_EQ(pelu::dayIndexOf(utc(1969, 12, 31, 18, 29), pelu::testing::localZone()), -1);
  EXPECT_EQ(pelu::dayIndexOf(utc(1970, 1, 1, 18, 30), pelu::testing::localZone()), 1);
  EXPECT_EQ(pelu::dayKeyOf(utc(999, 7, 1, 12), pelu::testing::localZone()).substr(0, 5), "0999-");
}

TEST(Calendar, KeepsDaysConsecutiveAcrossDaylightSavingChanges) {
  ZoneGuard tz("America/New_York");
  // Spring forward on 2024-03-10 (02:00 EST -> 03:00 EDT), fall back on 2024-11-03.
  struct Case {
    WallTime before;  // 23:30 local on the evening before the change
    WallTime after;   // 12:00 local on the day of the change
    const char* keyAfter;
    int minuteAfter;
  };
  const Case cases[] = {
      {utc(2024, 3, 10, 4, 30), utc(2024, 3, 10, 16), "2024-03-10", 720},  // EST -5, then EDT -4
      {utc(2024, 11, 3, 3, 30), utc(2024, 11, 3, 17), "2024-11-03", 720},  // EDT -4, then EST -5
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        pelu::dayIndexOf(c.after, pelu::testing::localZone()) - pelu::dayIndexOf(c.before, pelu::testing::localZone()),
        1)
        << c.keyAfter;
    EXPECT_EQ(pelu::dayKeyOf(c.after, pelu::testing::localZone()), c.keyAfter);
    EXPECT_EQ(pelu::minuteOfDay(c.after, pelu::testing::localZone()), c.minuteAfter);
  }
  // Local midnight of the change days lies before the change, in the old offset.
  EXPECT_EQ(pelu::startOfDay(utc(2024, 3, 10, 16), pelu::testing::localZone()), utc(2024, 3, 10, 5));
  EXPECT_EQ(pelu::startOfDay(utc(2024, 11, 3, 17), pelu::testing::localZone()), utc(2024, 11, 3, 4));
  // A local time that the spring change skips resolves to the instant after the change.
  EXPECT_EQ(pelu::testing::fromLocal(2024, 3, 10, 2, 30), utc(2024, 3, 10, 7, 30));
  EXPECT_EQ(pelu::localText(utc(2024, 3, 10, 7, 30), pelu::testing::localZone()), "2024-03-10T03:30:00.000000");
  // The day after spring-forward is 23 hours after its start; the key still changes at midnight.
  EXPECT_EQ(pelu::dayKeyOf(utc(2024, 3, 11, 3, 59), pelu::testing::localZone()), "2024-03-10");
  EXPECT_EQ(pelu::dayKeyOf(utc(2024, 3, 11, 4, 0), pelu::testing::localZone()), "2024-03-11");
}

TEST(Calendar, FixedOffsetFakeAgreesWithTheSystemZone) {
  auto west = std::make_unique<ZoneGuard>(-(5 * 3600 + 30 * 60));
  const WallTime t = utc(2024, 3, 5, 3, 0);  // 21:30 local on the 4th
  EXPECT_EQ(pelu::dayKeyOf(t, pelu::testing::localZone()), "2024-03-04");
  EXPECT_EQ(pelu::minuteOfDay(t, pelu::testing::localZone()), 21 * 60 + 30);
  EXPECT_EQ(pelu::startOfDay(t, pelu::testing::localZone()), utc(2024, 3, 4, 5, 30));
  // The same instants in another zone fall on another date.
  west.reset();
  ZoneGuard east(14 * 3600);
  EXPECT_EQ(pelu::dayKeyOf(t, pelu::testing::localZone()), "2024-03-05");
  EXPECT_EQ(pelu::dayKeyOf(t + hours(6) + minutes(59), pelu::testing::localZone()), "2024-03-05");
  EXPECT_EQ(pelu::dayKeyOf(t + hours(7), pelu::testing::localZone()), "2024-03-06");
}

TEST(Now, TextFormShowsWholeMilliseconds) {
  ZoneGuard utc0(0);
  EXPECT_EQ((Now{microseconds(1'234'999), utc(2024, 3, 5, 14, 7, 9)}).toString(),
            "Now(mono: 1234ms, wall: 2024-03-05T14:07:09.000000)");
}
