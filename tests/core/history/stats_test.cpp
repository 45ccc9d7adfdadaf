/*
 * Checks how a list of history records is folded into counts for one local day and for the seven
 * local days ending today. Records are built by hand or parsed from a line, and the results are
 * compared with sums worked out in the test. In the day and week tests a ZoneGuard comes first and
 * localZone() is read after it, so that records, day starts and expected keys refer to the same
 * zone. The last test compares the week with a slower filter over random records.
 */
#include "core/history/stats.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "testing/zone_guard.h"
#include "core/time/now.h"

namespace pelu {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::ZoneGuard;

// Fills in the break fields these tests do not vary. far stays empty unless given, so a record
// without it adds nothing to the far-look sum.
HistoryEvent brk(BreakKind kind, BreakOutcome outcome, WallTime t, bool blinkSet = false,
                 std::optional<std::int64_t> far = std::nullopt) {
  return HistoryEvent::breakEvent(kind, outcome, 40, std::nullopt, far, blinkSet, false, Friction::balanced,
                                  PlatformKind::windows, t);
}

// Each outcome is added once, yet offered() is 4, not 7: completed, skipped, escaped and
// interrupted count as offers, while snoozed, natural and failed do not.
TEST(KindStatsTest, OfferedCountsAndForms) {
  KindStats k;
  for (BreakOutcome o : enumValues<BreakOutcome>()) k = k.add(o);
  EXPECT_EQ(k.offered(), 4);
  EXPECT_EQ((KindStats{}.add(BreakOutcome::snoozed).add(BreakOutcome::natural).add(BreakOutcome::failed)).offered(), 0);
  // Addition works field by field. The aggregate lists the seven outcome counts without offered,
  // which is derived from them.
  EXPECT_EQ(k + k, (KindStats{2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(k.toString(),
            "KindStats(offered: 4, completed: 1, skipped: 1, snoozed: 1, escaped: 1, natural: 1, interrupted: 1, "
            "failed: 1)");
  // Equal values must hash alike, also when one was reached by addition and the other written out.
  EXPECT_EQ(std::hash<KindStats>{}(k + k), std::hash<KindStats>{}(KindStats{2, 2, 2, 2, 2, 2, 2}));
}

TEST(DayStatsTest, CountsOneDay) {
  ZoneGuard zone(3600);
  const WallTime day = pelu::testing::fromLocal(2024, 3, 5, 15, 0);
  const auto at = [](int h, int m) { return pelu::testing::fromLocal(2024, 3, 5, h, m); };
  // A completed micro break whose kind is missing. It must be left out of the counts: were it
  // taken in, the completed total below would be 3 instead of 2.
  HistoryEvent noKind = brk(BreakKind::micro, BreakOutcome::completed, at(9, 0));
  noKind.kind.reset();
  // A stretch without a length must neither be read as a number nor disturb the longest value.
  HistoryEvent noSec = HistoryEvent::stretch(PlatformKind::windows, 0, at(9, 5));
  noSec.sec.reset();
  const std::vector<HistoryEvent> events = {
      brk(BreakKind::long_, BreakOutcome::completed, at(8, 0), true, 20),
      brk(BreakKind::micro, BreakOutcome::snoozed, at(8, 30), false, 7),
      brk(BreakKind::micro, BreakOutcome::skipped, at(9, 0), true, 5),
      brk(BreakKind::micro, BreakOutcome::completed, at(10, 0), true),
      brk(BreakKind::long_, BreakOutcome::escaped, at(11, 0)),
      noKind,
      noSec,
      HistoryEvent::stretch(PlatformKind::windows, 1300, at(12, 0)),
      HistoryEvent::stretch(PlatformKind::windows, 1250, at(13, 0)),
      brk(BreakKind::short_, BreakOutcome::interrupted, pelu::testing::fromLocal(2024, 3, 6, 0, 0), true,
          99),  // next day
  };
  // The reference time is 15:00, but it only selects the date; records from the whole local day
  // are taken.
  const DayStats d = computeDayStats(events, day, pelu::testing::localZone(), std::nullopt);
  EXPECT_EQ(d.day, pelu::testing::fromLocal(2024, 3, 5));
  // The short break at midnight belongs to 6 March, so it must not even create an entry for its
  // kind.
  ASSERT_EQ(d.byKind.size(), 2u);
  EXPECT_EQ(d.byKind[0].first, BreakKind::long_);  // order of first record
  EXPECT_EQ(d.byKind[1].first, BreakKind::micro);
  EXPECT_EQ(d.of(BreakKind::micro), (KindStats{1, 1, 1, 0, 0, 0, 0}));
  // Asking for a kind without an entry gives zero counts.
  EXPECT_EQ(d.of(BreakKind::short_), KindStats{});
  // Two long breaks (completed, escaped) and two micro breaks (completed, skipped) make 4; the
  // snoozed one is not an offer.
  EXPECT_EQ(d.offered(), 4);
  EXPECT_EQ(d.skipped(), 1);
  EXPECT_EQ(d.snoozed(), 1);
  EXPECT_EQ(d.blinkSets, 2);  // completed ones only
  // 20 + 7 + 5: unlike blink sets, far-look seconds also count for snoozed and skipped breaks. The
  // 99 of the next day stays out.
  EXPECT_EQ(d.farLookSec, 32);
  EXPECT_EQ(d.longestStretchSec, 1300);
  EXPECT_EQ(d.toString(),
            "DayStats(2024-03-05, KindStats(offered: 4, completed: 2, skipped: 1, snoozed: 1, escaped: 1, natural: 0, "
            "interrupted: 0, failed: 0), blinkSets: 2, far: 32s, longest: 1300s)");

  // A snooze alone creates an entry for its kind although nothing was offered, so a non-empty
  // byKind does not imply offered() > 0.
  const DayStats snoozeOnly = computeDayStats({events[1]}, day, pelu::testing::localZone(), std::nullopt);
  ASSERT_EQ(snoozeOnly.byKind.size(), 1u);
  EXPECT_EQ(snoozeOnly.of(BreakKind::micro), KindStats{}.add(BreakOutcome::snoozed));
  EXPECT_EQ(snoozeOnly.offered(), 0);
}

// A day includes its first instant and excludes the first instant of the next. The outcomes all
// differ, so the expected counts show which record landed on which day.
TEST(DayStatsTest, DayBoundariesFollowTheLocalDateOfTheInstant) {
  ZoneGuard zone(3600);
  const WallTime day = pelu::testing::fromLocal(2024, 3, 5, 12, 0);
  std::vector<HistoryEvent> events = {
      brk(BreakKind::micro, BreakOutcome::completed, pelu::testing::fromLocal(2024, 3, 5, 23, 59, 59, 999000)),
      brk(BreakKind::micro, BreakOutcome::skipped, pelu::testing::fromLocal(2024, 3, 6, 0, 0, 0)),
      brk(BreakKind::micro, BreakOutcome::escaped, pelu::testing::fromLocal(2024, 3, 4, 23, 59, 59, 999999)),
  };
  // Written in a zone five hours behind: 19:30 there is 01:30 here, the next day.
  events.push_back(*HistoryEvent::tryParseLine(
      R"({"t":"2024-03-05T19:30:00.000-05:00","type":"break","kind":"micro","outcome":"interrupted"})",
      pelu::testing::localZone()));
  // 2024-03-05T00:30+05:00 is 2024-03-04T20:30 here: the day before.
  events.push_back(*HistoryEvent::tryParseLine(
      R"({"t":"2024-03-05T00:30:00.000+05:00","type":"break","kind":"micro","outcome":"natural"})",
      pelu::testing::localZone()));
  const DayStats d = computeDayStats(events, day, pelu::testing::localZone(), std::nullopt);
  EXPECT_EQ(d.of(BreakKind::micro), KindStats{}.add(BreakOutcome::completed));
  const DayStats next =
      computeDayStats(events, pelu::testing::fromLocal(2024, 3, 6, 8, 0), pelu::testing::localZone(), std::nullopt);
  // The midnight record and the one written five hours behind UTC share this day, so the offset in
  // the text must be applied before the date is taken.
  EXPECT_EQ(next.of(BreakKind::micro), KindStats{}.add(BreakOutcome::skipped).add(BreakOutcome::interrupted));
}

// The days must be found by calendar, not by stepping 24 hours. In Sao Paulo 16 February 2019
// lasts 25 hours: 24 hours after its start it is 23:00 on the same date, and 24 hours before the
// start of the 17th it is 01:00 on the 16th.
TEST(WeekStatsTest, SevenDaysEndingToday) {
  const struct {
    const char* tz;
    int y, m, d;
    const char* firstKey;
  } cases[] = {
      {"UTC", 2024, 3, 1, "2024-02-24"},  // leap year
      {"UTC", 2023, 3, 1, "2023-02-23"},
      {"Asia/Kolkata", 2024, 1, 3, "2023-12-28"},        // across the year end
      {"Europe/Berlin", 2024, 3, 31, "2024-03-25"},      // the day DST begins
      {"America/Santiago", 2024, 9, 8, "2024-09-02"},    // DST begins at midnight: 00:00 does not exist
      {"America/Sao_Paulo", 2019, 2, 17, "2019-02-11"},  // DST ends at midnight: 23:00 comes twice
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    ZoneGuard zone(c.tz);
    const WallTime now = pelu::testing::fromLocal(c.y, c.m, c.d, 12, 0);
    // An empty history still yields seven days, each with zero counts.
    const WeekStats w = computeWeek({}, now, pelu::testing::localZone(), std::nullopt);
    ASSERT_EQ(w.days.size(), 7u);
    EXPECT_EQ(dayKeyOf(w.days[0].day, pelu::testing::localZone()), c.firstKey);
    EXPECT_EQ(dayKeyOf(w.today().day, pelu::testing::localZone()), dayKeyOf(now, pelu::testing::localZone()));
    std::set<std::string> keys;
    for (std::size_t i = 0; i < w.days.size(); ++i) {
      const DayStats& d = w.days[i];
      keys.insert(dayKeyOf(d.day, pelu::testing::localZone()));
      // The stored day is its own start. In Santiago on 8 September that is not 00:00, which is
      // why the expected value comes from startOfDay.
      EXPECT_EQ(d.day, startOfDay(d.day, pelu::testing::localZone()));
      if (i > 0) {
        // Consecutive indexes rule out a gap or a repeat, whatever the length of the day in hours.
        EXPECT_EQ(dayIndexOf(d.day, pelu::testing::localZone()),
                  dayIndexOf(w.days[i - 1].day, pelu::testing::localZone()) + 1);
      }
      EXPECT_TRUE(d.byKind.empty());
      EXPECT_EQ(d.blinkSets + d.farLookSec + d.longestStretchSec, 0);
    }
    EXPECT_EQ(keys.size(), 7u);
  }
}

TEST(WeekStatsTest, LiveStretchCountsForTodayOnly) {
  ZoneGuard zone(3600);
  const WallTime now = pelu::testing::fromLocal(2024, 3, 5, 15, 0);
  const std::vector<HistoryEvent> events = {
      HistoryEvent::stretch(PlatformKind::windows, 1300, pelu::testing::fromLocal(2024, 3, 5, 9, 0)),
      HistoryEvent::stretch(PlatformKind::windows, 1250, pelu::testing::fromLocal(2024, 3, 3, 9, 0)),
  };
  // The live stretch of 1500.9 s is cut to whole seconds, not rounded, and replaces the recorded
  // 1300 s because it is longer.
  const WeekStats w = computeWeek(events, now, pelu::testing::localZone(), seconds(1500) + milliseconds(900));
  EXPECT_EQ(w.today().longestStretchSec, 1500);
  // Index 6 is today, 5 March, so index 4 is 3 March. Its own record stands, untouched by the
  // longer live stretch.
  EXPECT_EQ(w.days[4].longestStretchSec, 1250);
  for (int i : {0, 1, 2, 3, 5}) EXPECT_EQ(w.days[static_cast<std::size_t>(i)].longestStretchSec, 0);
  // The live stretch competes with the records and does not overwrite them: 60 s loses to 1300 s.
  EXPECT_EQ(computeWeek(events, now, pelu::testing::localZone(), seconds(60)).today().longestStretchSec, 1300);
}

// The week must equal a plain per-day filter by day key, whatever the zone does.
TEST(WeekStatsTest, MatchesAPlainDayKeyFilter) {
  // Two zones far ahead of and far behind UTC, where local and UTC dates differ for much of the
  // day, and Sao Paulo, whose clock change falls inside this week.
  for (const char* tz : {"America/Sao_Paulo", "Europe/Berlin", "Pacific/Kiritimati", "Pacific/Pago_Pago"}) {
    SCOPED_TRACE(tz);
    ZoneGuard zone(tz);
    const WallTime now = pelu::testing::fromLocal(2019, 2, 18, 10, 0);
    // The fixed seed keeps the records the same from run to run, so a failure can be repeated.
    std::mt19937_64 gen(42);
    // Offsets in microseconds, from twelve days before now to two days after. Records fall on both
    // sides of the week, and some lie later today, which still count because only the date
    // decides.
    std::uniform_int_distribution<std::int64_t> offset(-12LL * 86400 * 1'000'000, 2LL * 86400 * 1'000'000);
    std::vector<HistoryEvent> events;
    for (int i = 0; i < 3000; ++i) {
      const WallTime t = now + Micros(offset(gen));
      // The cycles of 3 and 7 share no factor, so kinds and outcomes meet in all 21 pairings.
      const auto kind = enumValues<BreakKind>()[static_cast<std::size_t>(i % 3)];
      const auto outcome = enumValues<BreakOutcome>()[static_cast<std::size_t>(i % 7)];
      events.push_back(i % 11 == 0 ? HistoryEvent::stretch(PlatformKind::windows, i, t)
                                   : brk(kind, outcome, t, i % 2 == 0, i % 5));
    }
    const WeekStats w = computeWeek(events, now, pelu::testing::localZone(), std::nullopt);
    for (const DayStats& d : w.days) {
      const std::string key = dayKeyOf(d.day, pelu::testing::localZone());
      KindStats total;
      std::int64_t far = 0, longest = 0, blink = 0;
      for (const HistoryEvent& e : events) {
        // The reference compares the date text of each record with that of the day, without using
        // day bounds, so it does not share a mistake made in computing them.
        if (dayKeyOf(e.time, pelu::testing::localZone()) != key) continue;
        if (e.type == HistoryEventType::stretch) {
          longest = std::max(longest, *e.sec);
        } else {
          total = total.add(*e.outcome);
          // Reading the optionals directly is valid here because the break records above are built
          // with an outcome and a far-look value.
          far += *e.farLookSec;
          blink += (*e.outcome == BreakOutcome::completed && e.blinkSet) ? 1 : 0;
        }
      }
      EXPECT_EQ(d.total(), total) << key;
      EXPECT_EQ(d.farLookSec, far) << key;
      EXPECT_EQ(d.longestStretchSec, longest) << key;
      EXPECT_EQ(d.blinkSets, blink) << key;
    }
  }
}

}  // namespace
}  // namespace pelu
