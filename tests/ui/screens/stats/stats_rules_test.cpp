/*
 * Covers the rules behind the statistics page without building any widget: which break kinds get a
 * row, how the raw counts become four columns, the wording of labels and lines, and which table
 * layout fits a width. Day counts and the schedule decide the rows, while the layout depends on
 * three measured widths alone.
 */
#include "ui/screens/stats/stats_rules.h"

#include <gtest/gtest.h>

#include <chrono>

namespace pelu {
namespace {

using namespace std::chrono_literals;

TEST(StatsRulesTest, ShownKinds) {
  const ScheduleConfig on = ScheduleConfig::forPlatform(PlatformKind::windows);
  // Clearing both intervals leaves micro as the only kind that is switched on, so any further row
  // must come from the day's counts.
  const ScheduleConfig off = on.copyWith({.clearShortEvery = true, .clearLongEvery = true});
  DayStats none;
  DayStats shortOffered;
  // A skipped break was still offered, so this day keeps the short_ row although nothing was
  // completed.
  shortOffered.byKind = {{BreakKind::short_, KindStats{.completed = 0, .skipped = 1}}};
  DayStats shortSnoozedOnly;
  shortSnoozedOnly.byKind = {{BreakKind::short_, KindStats{.snoozed = 2}}};
  struct Case {
    const char* name;
    // The cases hold references, so the configurations and days must be named locals that outlive
    // the table; a temporary would dangle.
    const ScheduleConfig& config;
    const DayStats& day;
    std::vector<BreakKind> kinds;
  };
  const Case cases[] = {
      {"all intervals set", on, none, {BreakKind::micro, BreakKind::short_, BreakKind::long_}},
      {"rests off", off, none, {BreakKind::micro}},
      {"hourly off but offered today", off, shortOffered, {BreakKind::micro, BreakKind::short_}},
      {"a snooze is not an offer", off, shortSnoozedOnly, {BreakKind::micro}},
  };
  for (const Case& c : cases) EXPECT_EQ(statsShownKinds(c.config, c.day), c.kinds) << c.name;
}

TEST(StatsRulesTest, ColumnsLabelsAndLines) {
  const KindStats k{
      .completed = 3, .skipped = 2, .snoozed = 5, .escaped = 1, .natural = 4, .interrupted = 1, .failed = 2};
  // The counts add up to 18, but only 7 of them make up Offered. The five snoozes go to their own
  // column, and the next line shows that snoozes alone leave Offered at 0.
  EXPECT_EQ(statsColumnValues(k), (std::array<std::int64_t, 4>{7, 3, 5, 2}));
  EXPECT_EQ(statsColumnValues(KindStats{.snoozed = 3}), (std::array<std::int64_t, 4>{0, 0, 3, 0}));
  EXPECT_EQ(statsColumnHeaders()[0], "Offered");
  EXPECT_EQ(statsColumnHeaders()[3], "Skipped");

  EXPECT_EQ(statsRowLabel(BreakKind::micro), "Eye");
  EXPECT_EQ(statsHeading(BreakKind::micro), "Eye");
  EXPECT_EQ(statsSemanticLabel(BreakKind::micro), "Eye breaks");
  EXPECT_EQ(statsRowLabel(BreakKind::short_), "Hourly");
  EXPECT_EQ(statsHeading(BreakKind::short_), "Hourly rest");
  EXPECT_EQ(statsRowLabel(BreakKind::long_), "Longer");
  EXPECT_EQ(statsSemanticLabel(BreakKind::long_), "Longer rest");

  EXPECT_EQ(statsBlinkSetsLine(0), "0 of 3 today");
  // Sets beyond the goal are capped, so 4 reads as 3 of 3.
  EXPECT_EQ(statsBlinkSetsLine(4), "3 of 3 today");
  // Minutes are rounded down: 119 seconds give 1 and 59 give 0.
  EXPECT_EQ(statsFarLookLine(119), "Far-look time: 1 min");
  EXPECT_EQ(statsFarLookLine(59), "Far-look time: 0 min");
  EXPECT_EQ(statsLongestLine(25min), "Longest unbroken stretch: 25 min");
  EXPECT_EQ(statsLongestLine(0s), "Longest unbroken stretch: 0 s");
  EXPECT_EQ(statsAdherenceNote(), QString::fromUtf8("Most people manage about 2 of 3 blink sets a day. Benefits fade "
                                                    "within 1\u20132 weeks of stopping."));
  EXPECT_EQ(statsLegend(), "Outline: offered. Filled: taken.");
}

TEST(StatsRulesTest, LayoutByWidth) {
  // Columns summing to 200, the widest row label 50.
  struct Case {
    double available;
    StatsTableLayout layout;
  };
  const Case cases[] = {
      {400, StatsTableLayout::inlineTable}, {250, StatsTableLayout::inlineTable}, {249, StatsTableLayout::stacked},
      {200, StatsTableLayout::stacked},     {199, StatsTableLayout::list},        {0, StatsTableLayout::list},
  };
  // The inline table needs the columns plus the label, 200 + 50 = 250, and exactly 250 is enough.
  // From 249 down to 200 the columns still fit once the label is stacked; at 199 they do not,
  // which leaves the list.
  for (const Case& c : cases) EXPECT_EQ(chooseStatsLayout(c.available, 200, 50), c.layout) << c.available;
}

}  // namespace
}  // namespace pelu
