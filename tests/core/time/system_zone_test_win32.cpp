// The zone the system is set to, read through the Windows time-zone functions. Under wine the
// system's zone follows the TZ that wine was started with (the Windows leg starts it with
// TZ=America/New_York, a zone with daylight saving); on Windows itself the test compares with
// the zone the machine is set to.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/time/local_time.h"
#include "core/time/system_zone.h"
#include "testing/zone_guard.h"
#include "support/under_wine.h"

namespace pelu {
namespace {

TEST(SystemZone, AgreesHourByHourWithItsNamedZone) {
  DYNAMIC_TIME_ZONE_INFORMATION current{};
  ASSERT_NE(GetDynamicTimeZoneInformation(&current), TIME_ZONE_ID_INVALID);
  const std::u16string key(reinterpret_cast<const char16_t*>(current.TimeZoneKeyName));
  const char* tz = std::getenv("TZ");
  if (testing::runningUnderWine()) {
    ASSERT_NE(tz, nullptr) << "the Windows leg starts wine with TZ set";
  }
  if (tz != nullptr) {
    // The zone is the one TZ asked for.
    const auto expected = testing::windowsZoneKey(tz);
    ASSERT_FALSE(expected.empty()) << "no Windows zone for TZ=" << tz;
    EXPECT_EQ(key, expected);
  }
  const auto named = system_zone::namedZone(key);
  ASSERT_NE(named, nullptr);
  const SystemLocalZone system;
  const WallTime start = fromEpochMillis(daysFromCivil(2024, 1, 1) * 86'400'000LL);
  int offsets = 0;
  int lastOffset = 1 << 30;
  for (int hour = 0; hour < 366 * 24; ++hour) {
    const WallTime t = start + std::chrono::hours(hour) + Micros(250);
    const LocalDateTime local = system.toLocal(t);
    ASSERT_EQ(local, named->toLocal(t)) << hour;
    EXPECT_EQ(local.microsecond, 250);
    if (local.utcOffsetSeconds != lastOffset) ++offsets;
    lastOffset = local.utcOffsetSeconds;
    // Back again: the same local time (in the repeated hour of the autumn change either of
    // its two instants).
    const WallTime back =
        system.fromLocal(local.year, local.month, local.day, local.hour, local.minute, local.second, 250);
    LocalDateTime again = system.toLocal(back);
    EXPECT_LE(std::chrono::abs(back - t), std::chrono::hours(1)) << hour;
    again.utcOffsetSeconds = local.utcOffsetSeconds;
    EXPECT_EQ(again, local) << hour;
  }
  // A zone with daylight saving changes its offset twice a year (three runs of offsets).
  EXPECT_EQ(offsets, current.DaylightDate.wMonth != 0 ? 3 : 1);
}

TEST(SystemZone, AnUnknownZoneNameIsNone) {
  EXPECT_EQ(system_zone::namedZone(u"Nowhere Standard Time"), nullptr);
  EXPECT_NE(system_zone::namedZone(u"UTC"), nullptr);
}

TEST(SystemZone, DatesBeyondTheSystemsRangeAreTakenAsUtc) {
  testing::ZoneGuard zone("America/New_York");
  // SYSTEMTIME starts in 1601: earlier instants are shown as UTC.
  const WallTime early = fromEpochMillis((daysFromCivil(999, 7, 1) * 86400 + 12 * 3600) * 1000);
  EXPECT_EQ(localText(early, pelu::testing::localZone()), "0999-07-01T12:00:00.000000");
  EXPECT_EQ(pelu::testing::fromLocal(999, 7, 1, 12), early);
  // Inside the range the zone answers, and fields out of range are normalised.
  EXPECT_EQ(pelu::testing::fromLocal(2024, 13, 1, 0), pelu::testing::fromLocal(2025, 1, 1, 0));
  EXPECT_EQ(localText(pelu::testing::fromLocal(2024, 7, 1, 24, 30), pelu::testing::localZone()),
            "2024-07-02T00:30:00.000000");
}

}  // namespace
}  // namespace pelu
