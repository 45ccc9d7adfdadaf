/*
 * Checks that history events are written as one-line JSON records and read back. Times are local
 * ISO 8601 text with milliseconds and an offset, so a line keeps its instant when it is read in
 * another zone. Writing fixes the key order, while reading forgives bad optional fields and
 * rejects lines that are not JSON objects or have no usable time. Expected instants come from a
 * UTC helper that does not depend on the zone under test.
 */
#include "core/history/history_event.h"

#include <gtest/gtest.h>

#include "core/history/iso8601.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using testing::ZoneGuard;

// Builds the instant by plain arithmetic from the civil day number, so no zone can affect it. The
// LL factors make the sum 64 bits wide before it is scaled to microseconds.
WallTime utc(int y, int mo, int d, int h, int mi, int s, int us = 0) {
  return WallTime(Micros((daysFromCivil(y, mo, d) * 86400 + h * 3600LL + mi * 60LL + s) * 1'000'000 + us));
}

TEST(Iso8601, FormatsLocalTimeWithOffset) {
  const struct {
    int offset;
    const char* text;
  } cases[] = {
      {3600, "2024-03-05T14:07:09.123+01:00"},
      {-(5 * 3600 + 1800), "2024-03-05T14:07:09.123-05:30"},
      {0, "2024-03-05T14:07:09.123+00:00"},
      {5 * 3600 + 45 * 60, "2024-03-05T14:07:09.123+05:45"},
  };
  // fromLocal takes local fields, so the clock time stays the same and only the offset differs.
  // Extra digits are cut, not rounded: 123456 us prints .123, and 999 us below prints .000.
  for (const auto& c : cases) {
    ZoneGuard zone(c.offset);
    EXPECT_EQ(formatLocalIso8601(pelu::testing::fromLocal(2024, 3, 5, 14, 7, 9, 123456), pelu::testing::localZone()),
              c.text);
  }
  ZoneGuard zone(0);
  EXPECT_EQ(formatLocalIso8601(utc(999, 1, 2, 3, 4, 5, 999), pelu::testing::localZone()),
            "0999-01-02T03:04:05.000+00:00");
}

// Berlin clocks jump from 02:00 to 03:00 at 01:00 UTC on this date. The instants are one second
// apart, yet the offset changes, so it must be looked up for the instant being written.
TEST(Iso8601, FormatsAcrossADstChange) {
  ZoneGuard zone("Europe/Berlin");
  EXPECT_EQ(formatLocalIso8601(utc(2024, 3, 31, 0, 59, 59), pelu::testing::localZone()),
            "2024-03-31T01:59:59.000+01:00");
  EXPECT_EQ(formatLocalIso8601(utc(2024, 3, 31, 1, 0, 0), pelu::testing::localZone()), "2024-03-31T03:00:00.000+02:00");
}

// Text without an offset is local, so at +01:00 a bare 2024-03-05 is 23:00 UTC the day before. The
// fraction ,5 means 500000 us. An offset may carry the instant past year 9999, though the written
// year has four digits.
TEST(Iso8601, ParsesWhatItWritesAndCommonForms) {
  ZoneGuard zone(3600);
  const struct {
    const char* text;
    WallTime instant;
  } cases[] = {
      {"2024-03-05T14:07:09.123+01:00", utc(2024, 3, 5, 13, 7, 9, 123000)},
      {"2024-03-05T14:07:09.123-05:30", utc(2024, 3, 5, 19, 37, 9, 123000)},
      {"2024-03-05T13:07:09.123Z", utc(2024, 3, 5, 13, 7, 9, 123000)},
      {"2024-03-05T13:07:09z", utc(2024, 3, 5, 13, 7, 9)},
      {"2024-03-05T14:07:09+0100", utc(2024, 3, 5, 13, 7, 9)},
      {"2024-03-05T14:07:09+01", utc(2024, 3, 5, 13, 7, 9)},
      {"2024-03-05 14:07:09.1234567", utc(2024, 3, 5, 13, 7, 9, 123456)},  // local, beyond micros dropped
      {"2024-03-05T14:07", utc(2024, 3, 5, 13, 7, 0)},
      {"2024-03-05", utc(2024, 3, 4, 23, 0, 0)},
      {"2024-02-29T00:00:00,5Z", utc(2024, 2, 29, 0, 0, 0, 500000)},
      {"0001-01-01T00:00:00Z", utc(1, 1, 1, 0, 0, 0)},
      {"9999-12-31T23:59:59.999999-23:59", utc(10000, 1, 1, 23, 58, 59, 999999)},
  };
  for (const auto& c : cases) EXPECT_EQ(parseIso8601(c.text, pelu::testing::localZone()), c.instant) << c.text;

  // Fields have fixed widths and ranges, and the whole text must be used up, so a stray space
  // fails. The day is checked against the month and leap year: 2023-02-29 fails, 2024-02-29 above
  // passes.
  const char* bad[] = {
      "",
      "17",
      "2024-3-05T14:07:09Z",
      "2024-03-05T14:07:09.Z",
      "2024-13-01T00:00:00Z",
      "2023-02-29T00:00:00Z",
      "2024-03-05T24:00:00Z",
      "2024-03-05T14:60:00Z",
      "2024-03-05T14:07:61Z",
      "2024-03-05T14:07:09+24:00",
      "2024-03-05T14:07:09+01:60",
      "2024-03-05T14:07:09 ",
      " 2024-03-05",
      "+002024-03-05T00:00:00Z",
      "2024-03-05T14:07:09Zjunk",
      "2024-03-05X14:07",
      "99999-01-01T00:00:00Z",
      "2024-03-05T14:07:09+1",
  };
  for (const char* text : bad) EXPECT_EQ(parseIso8601(text, pelu::testing::localZone()), std::nullopt) << text;
}

// Empty optional fields are left out, not written as null, while a break writes blinkSet and auto
// even when false. A stretch has its own short form with sec.
TEST(HistoryEventLine, BreakRecordKeyOrderAndTime) {
  ZoneGuard zone(3600);
  const WallTime t = pelu::testing::fromLocal(2024, 3, 5, 14, 7, 9, 123456);
  const HistoryEvent full = HistoryEvent::breakEvent(BreakKind::micro, BreakOutcome::completed, 40, 38, 33, true, false,
                                                     Friction::balanced, PlatformKind::windows, t, "far_look_blinks");
  EXPECT_EQ(full.toJsonLine(pelu::testing::localZone()),
            R"({"v":1,"t":"2024-03-05T14:07:09.123+01:00","type":"break","kind":"micro","outcome":"completed",)"
            R"("exercise":"far_look_blinks","plannedSec":40,"actualSec":38,"farLookSec":33,"blinkSet":true,)"
            R"("auto":false,"platform":"windows","friction":"balanced"})");
  EXPECT_EQ(full.toString(), "HistoryEvent(" + full.toJsonLine(*utcZone()) + ")") << "texts of values are in UTC";

  HistoryEvent bare = HistoryEvent::breakEvent(BreakKind::long_, BreakOutcome::skipped, 600, std::nullopt, std::nullopt,
                                               false, false, Friction::strict, PlatformKind::ios, t);
  bare.friction.reset();
  EXPECT_EQ(bare.toJsonLine(pelu::testing::localZone()),
            R"({"v":1,"t":"2024-03-05T14:07:09.123+01:00","type":"break","kind":"long","outcome":"skipped",)"
            R"("plannedSec":600,"blinkSet":false,"auto":false,"platform":"ios"})");

  const HistoryEvent stretch = HistoryEvent::stretch(PlatformKind::android, 1500, t);
  EXPECT_EQ(stretch.toJsonLine(pelu::testing::localZone()),
            R"({"v":1,"t":"2024-03-05T14:07:09.123+01:00","type":"stretch","sec":1500,"platform":"android"})");
  // The argument replaces the exercise even when it is nullopt, which clears it.
  EXPECT_EQ(full.copyWith(std::nullopt).exercise, std::nullopt);
  EXPECT_EQ(bare.copyWith("kim_far").exercise, "kim_far");
  EXPECT_EQ(enumText(HistoryEventType::breakEvent), "HistoryEventType.breakEvent");
}

// The line holds milliseconds, so 123456 us comes back as 123000 and the expected time is adjusted
// before comparing. A farLookSec of 0 must return as 0, not as empty.
TEST(HistoryEventLine, RoundTripLosesOnlyMicroseconds) {
  ZoneGuard zone(-(5 * 3600 + 1800));
  const WallTime t = pelu::testing::fromLocal(2024, 3, 5, 14, 7, 9, 123456);
  const WallTime tMillis = pelu::testing::fromLocal(2024, 3, 5, 14, 7, 9, 123000);
  const HistoryEvent records[] = {
      HistoryEvent::breakEvent(BreakKind::short_, BreakOutcome::escaped, 300, 12, 0, false, true, Friction::gentle,
                               PlatformKind::macos, t, "rest_scene_lawn"),
      HistoryEvent::stretch(PlatformKind::windows, 1234, t),
  };
  for (const HistoryEvent& r : records) {
    const auto back = HistoryEvent::tryParseLine(r.toJsonLine(pelu::testing::localZone()), pelu::testing::localZone());
    ASSERT_TRUE(back.has_value());
    HistoryEvent expected = r;
    expected.time = tMillis;
    EXPECT_EQ(*back, expected);
    EXPECT_EQ(std::hash<HistoryEvent>{}(*back), std::hash<HistoryEvent>{}(expected));
  }
}

// An unknown type reads as a break, an unknown platform as other, and unknown outcome or friction
// words as empty; case matters. Seconds are rounded, 12.5 and 12.6 both to 13, whereas PickerState
// cuts them. Flags need a JSON boolean, so "true" and 1 read as false.
TEST(HistoryEventLine, TolerantReading) {
  ZoneGuard zone(3600);
  const std::string t = R"("t":"2024-03-05T14:07:09.123+01:00")";
  const auto read = [&](const std::string& rest) {
    return HistoryEvent::tryParseLine("{" + t + (rest.empty() ? "" : "," + rest) + "}", pelu::testing::localZone());
  };

  auto e = read(R"("type":"pause","kind":"micro","outcome":"done","friction":"Strict")");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, HistoryEventType::breakEvent);
  EXPECT_EQ(e->platform, PlatformKind::other);
  EXPECT_EQ(e->kind, BreakKind::micro);
  EXPECT_EQ(e->outcome, std::nullopt);
  EXPECT_EQ(e->friction, std::nullopt);
  EXPECT_EQ(e->v, 1);

  e = read(R"("v":"2","blinkSet":"true","auto":1,"actualSec":12.6,"farLookSec":" 12 ","plannedSec":"abc",)"
           R"("sec":12.5,"exercise":7,"platform":"Windows","unknown":[1,2])");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->v, 2);
  EXPECT_FALSE(e->blinkSet);
  EXPECT_FALSE(e->auto_);
  EXPECT_EQ(e->actualSec, 13);
  EXPECT_EQ(e->farLookSec, 12);
  EXPECT_EQ(e->plannedSec, std::nullopt);
  EXPECT_EQ(e->sec, 13);
  EXPECT_EQ(e->exercise, std::nullopt);
  EXPECT_EQ(e->platform, PlatformKind::other);

  e = read(R"("type":"stretch","platform":"android","blinkSet":true)");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, HistoryEventType::stretch);
  EXPECT_EQ(e->platform, PlatformKind::android);
  EXPECT_TRUE(e->blinkSet);

  // "Z" reads as the same instant.
  const auto z = HistoryEvent::tryParseLine(R"({"t":"2024-03-05T13:07:09.123Z"})", pelu::testing::localZone());
  ASSERT_TRUE(z);
  EXPECT_EQ(z->time, pelu::testing::fromLocal(2024, 3, 5, 14, 7, 9, 123000));
  EXPECT_EQ(HistoryEvent::tryParseLine("  \t" + z->toJsonLine(pelu::testing::localZone()) + "\r\n",
                                       pelu::testing::localZone()),
            z);

  // These must give nullopt without throwing, even the object with no closing brace and the byte
  // that is not valid UTF-8.
  const char* skipped[] = {
      "",
      "   ",
      "not json",
      "[]",
      "17",
      "null",
      R"({"t":17})",
      R"({"kind":"micro"})",
      R"({"t":"yesterday"})",
      R"({"t":"2024-03-05T14:07:09+99:00"})",
      R"({"t":"2024-03-05T14:07:09.123+01:00")",
      "{\"t\":\"\xff\"}",
  };
  for (const char* line : skipped)
    EXPECT_EQ(HistoryEvent::tryParseLine(line, pelu::testing::localZone()), std::nullopt) << line;
}

TEST(HistoryEventLine, FromJsonReportsTheOffendingValue) {
  // fromJson is the strict form: it throws and carries the offending value as JSON text, where
  // tryFromJson gives nullopt.
  try {
    HistoryEvent::fromJson(nlohmann::json::parse(R"({"t":17})"), pelu::testing::localZone());
    ADD_FAILURE();
  } catch (const HistoryFormatError& e) {
    EXPECT_STREQ(e.what(), "HistoryEvent: missing or invalid \"t\"");
    EXPECT_EQ(e.source(), "17");
  }
  EXPECT_EQ(HistoryEvent::tryFromJson(nlohmann::json::array(), pelu::testing::localZone()), std::nullopt);
  EXPECT_EQ(historyEventTypeFromWire("stretch"), HistoryEventType::stretch);
  // The stored word is "break"; breakEvent is the enum's own name and is not accepted from a
  // record.
  EXPECT_EQ(historyEventTypeFromWire("breakEvent"), std::nullopt);
}

}  // namespace
}  // namespace pelu
