/*
 * Fixes which schedule settings validateConfig rejects, with what wording and in what order. A
 * table applies one edit at a time to a fresh Windows default and compares the whole message list,
 * so an extra, missing or misplaced message fails. The other tests hold the platform defaults and
 * the ranges in settings_ranges against the same validator, so that the limits cannot drift apart
 * unnoticed.
 */
#include "app/config_checks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace pelu {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;
using Changes = ScheduleConfig::Changes;

// The texts are spelled out here instead of being taken from the code under test, so a change of
// wording there fails. The ranges use an en dash; a hyphen would not match.
const char* const kMicroRange = "Micro break interval must be 10–60 min.";
const char* const kMicroWhole = "Micro break interval must be whole minutes.";
const char* const kMicroLength = "Micro break length must be 20–60 s.";
const char* const kShortRange = "Hourly rest interval must be 30–120 min.";
const char* const kShortLength = "Hourly rest length must be 3–10 min.";
const char* const kLongRange = "Longer rest interval must be 90–240 min.";
const char* const kLongLength = "Longer rest length must be 10–15 min.";
// Shared by both ends of the night window, which is why two bad ends still give one message.
const char* const kNight = "Night window times must be within the day.";

// `edit` changes a default configuration in place; `expected` lists the messages in order and is
// empty when the result must be accepted.
struct Case {
  std::string name;
  std::function<void(ScheduleConfig&)> edit;
  std::vector<std::string> expected;
};

TEST(ValidateConfigTest, ChecksRunInOrderWithExactMessages) {
  // Interval ranges look at whole minutes: 240 min 59 s counts as 240 and passes, while 9 min 59 s
  // counts as 9 and fails. Lengths are compared to the second, so 10 min 1 s is already too long
  // for an hourly rest. Only the micro interval must also be whole minutes, so it can earn two
  // messages at once.
  const std::vector<Case> cases = {
      {"desktop default", [](ScheduleConfig&) {}, {}},
      {"micro 9 min", [](ScheduleConfig& c) { c.microEvery = minutes(9); }, {kMicroRange}},
      {"micro 10 min", [](ScheduleConfig& c) { c.microEvery = minutes(10); }, {}},
      {"micro 60 min", [](ScheduleConfig& c) { c.microEvery = minutes(60); }, {}},
      {"micro 61 min 30 s",
       [](ScheduleConfig& c) { c.microEvery = minutes(61) + seconds(30); },
       {kMicroRange, kMicroWhole}},
      {"micro 10 min 30 s", [](ScheduleConfig& c) { c.microEvery = minutes(10) + seconds(30); }, {kMicroWhole}},
      {"micro 9 min 59 s", [](ScheduleConfig& c) { c.microEvery = seconds(599); }, {kMicroRange, kMicroWhole}},
      {"micro length 19 s", [](ScheduleConfig& c) { c.microDuration = seconds(19); }, {kMicroLength}},
      {"micro length 20 s", [](ScheduleConfig& c) { c.microDuration = seconds(20); }, {}},
      {"micro length 60 s", [](ScheduleConfig& c) { c.microDuration = seconds(60); }, {}},
      {"micro length 61 s", [](ScheduleConfig& c) { c.microDuration = seconds(61); }, {kMicroLength}},
      {"hourly off", [](ScheduleConfig& c) { c.shortEvery.reset(); }, {}},
      {"longer off", [](ScheduleConfig& c) { c.longEvery.reset(); }, {}},
      {"hourly 29 min", [](ScheduleConfig& c) { c.shortEvery = minutes(29); }, {kShortRange}},
      {"hourly 121 min", [](ScheduleConfig& c) { c.shortEvery = minutes(121); }, {kShortRange}},
      {"hourly length 3 min 30 s", [](ScheduleConfig& c) { c.shortDuration = seconds(210); }, {}},
      {"hourly length 2 min 59 s", [](ScheduleConfig& c) { c.shortDuration = seconds(179); }, {kShortLength}},
      {"hourly length 10 min 1 s", [](ScheduleConfig& c) { c.shortDuration = seconds(601); }, {kShortLength}},
      {"longer 89 min", [](ScheduleConfig& c) { c.longEvery = minutes(89); }, {kLongRange}},
      {"longer 240 min 59 s", [](ScheduleConfig& c) { c.longEvery = minutes(240) + seconds(59); }, {}},
      {"longer length 9 min", [](ScheduleConfig& c) { c.longDuration = minutes(9); }, {kLongLength}},
      {"longer length 15 min 1 s", [](ScheduleConfig& c) { c.longDuration = seconds(901); }, {kLongLength}},
      {"night edges",
       [](ScheduleConfig& c) {
         // Minutes of the day run from 0 to 1439 (23 × 60 + 59). A start later than the end is
         // accepted, as a window across midnight needs.
         c.nightStart = 1439;
         c.nightEnd = 0;
       },
       {}},
      {"night end 1440", [](ScheduleConfig& c) { c.nightEnd = 1440; }, {kNight}},
      {"night end -1", [](ScheduleConfig& c) { c.nightEnd = -1; }, {kNight}},
      {"night both out, one message",
       [](ScheduleConfig& c) {
         c.nightStart = -5;
         c.nightEnd = 2000;
       },
       {kNight}},
      {"every check fails, in order",
       [](ScheduleConfig& c) {
         // 3661 s is 61 min 1 s, both out of range and not whole minutes, so this field alone
         // gives two messages and the seven edits give eight.
         c.microEvery = seconds(61 * 60 + 1);
         c.microDuration = seconds(5);
         c.shortEvery = minutes(5);
         c.shortDuration = seconds(5);
         c.longEvery = minutes(500);
         c.longDuration = seconds(5);
         // One past the last minute of the day; a single bad end is enough for the night message.
         c.nightStart = 1440;
       },
       {kMicroRange, kMicroWhole, kMicroLength, kShortRange, kShortLength, kLongRange, kLongLength, kNight}},
  };
  for (const Case& c : cases) {
    // A new default for each case, so no edit carries over into the next.
    ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows);
    c.edit(config);
    EXPECT_EQ(validateConfig(config), c.expected) << c.name;
  }
}

TEST(ValidateConfigTest, EveryPlatformDefaultPasses) {
  for (PlatformKind kind : {PlatformKind::windows, PlatformKind::android, PlatformKind::ios, PlatformKind::other})
    EXPECT_TRUE(validateConfig(ScheduleConfig::forPlatform(kind)).empty()) << enumText(kind);
}

TEST(ValidateConfigTest, RangesMatchTheChecks) {
  using namespace settings_ranges;
  // Both limits belong to the range. Whole minutes are used throughout, so the whole-minute check
  // cannot interfere.
  for (int m : {kMicroEveryMin.min, kMicroEveryMin.max}) {
    ScheduleConfig c;
    c.microEvery = minutes(m);
    EXPECT_TRUE(validateConfig(c).empty()) << m;
  }
  // One minute beyond each end, 9 and 61 for the 10–60 range, has to be refused.
  for (int m : {kMicroEveryMin.min - 1, kMicroEveryMin.max + 1}) {
    ScheduleConfig c;
    c.microEvery = minutes(m);
    EXPECT_FALSE(validateConfig(c).empty()) << m;
  }
  // The true marks an interval that can be switched off, in line with the "hourly off" and "longer
  // off" cases above, which pass without a value.
  EXPECT_EQ(kShortEveryMin, (IntRange{30, 120, true}));
  EXPECT_EQ(kLongEveryMin, (IntRange{90, 240, true}));
  EXPECT_FALSE(kMicroDurationSec.canBeOff);
}

}  // namespace
}  // namespace pelu
