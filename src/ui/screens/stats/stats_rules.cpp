/*
 * Turns counts, settings and widths into the rows, labels, layout choice and text lines of the
 * statistics page. The functions keep no state between calls apart from the constant header array,
 * so the same input gives the same answer and they can be checked without building a widget.
 */
#include "ui/screens/stats/stats_rules.h"

#include <algorithm>

#include "ui/screens/common/display_formats.h"

namespace pelu {

const std::array<QString, 4>& statsColumnHeaders() {
  static const std::array<QString, 4> headers{QStringLiteral("Offered"), QStringLiteral("Taken"),
                                              QStringLiteral("Snoozed"), QStringLiteral("Skipped")};
  return headers;
}

// The order must match statsColumnHeaders(), because a value and its heading are paired only by
// index.
std::array<std::int64_t, 4> statsColumnValues(const KindStats& counts) {
  return {counts.offered(), counts.completed, counts.snoozed, counts.skipped};
}

// Today's count keeps a row whose interval has been switched off: with shortEvery unset but two
// short breaks offered today, the short row stays.
std::vector<BreakKind> statsShownKinds(const ScheduleConfig& config, const DayStats& today) {
  std::vector<BreakKind> kinds{BreakKind::micro};
  if (config.shortEvery.has_value() || today.of(BreakKind::short_).offered() > 0) kinds.push_back(BreakKind::short_);
  if (config.longEvery.has_value() || today.of(BreakKind::long_).offered() > 0) kinds.push_back(BreakKind::long_);
  return kinds;
}

QString statsRowLabel(BreakKind kind) {
  switch (kind) {
    case BreakKind::micro:
      return QStringLiteral("Eye");
    case BreakKind::short_:
      return QStringLiteral("Hourly");
    case BreakKind::long_:
      return QStringLiteral("Longer");
  }
  // Reached only by a value outside the three kinds; the result is then a null string.
  return {};
}

QString statsHeading(BreakKind kind) {
  switch (kind) {
    case BreakKind::micro:
      return QStringLiteral("Eye");
    case BreakKind::short_:
      return QStringLiteral("Hourly rest");
    case BreakKind::long_:
      return QStringLiteral("Longer rest");
  }
  return {};
}

QString statsSemanticLabel(BreakKind kind) {
  switch (kind) {
    case BreakKind::micro:
      return QStringLiteral("Eye breaks");
    case BreakKind::short_:
      return QStringLiteral("Hourly rest");
    case BreakKind::long_:
      return QStringLiteral("Longer rest");
  }
  return {};
}

// With columns of 200 and a widest label of 80, a width of 300 gives inlineTable (80 fits in the
// remaining 100), 250 gives stacked, and 180 gives list. Exact fits count as fitting.
StatsTableLayout chooseStatsLayout(double available, double columnSum, double widestRowLabel) {
  if (widestRowLabel <= available - columnSum) return StatsTableLayout::inlineTable;
  if (columnSum <= available) return StatsTableLayout::stacked;
  return StatsTableLayout::list;
}

// Both ends are clamped: 5 reads "3 of 3 today" and a negative count reads as 0.
QString statsBlinkSetsLine(std::int64_t blinkSets) {
  const std::int64_t n = std::clamp<std::int64_t>(blinkSets, 0, 3);
  return QStringLiteral("%1 of 3 today").arg(n);
}

QString statsAdherenceNote() {
  return QString::fromUtf8(
      "Most people manage about 2 of 3 blink sets a day. Benefits fade within 1\u20132 weeks of stopping.");
}

QString statsLongestLine(Micros stretch) {
  return QStringLiteral("Longest unbroken stretch: ") + QString::fromStdString(display::formatDuration(stretch));
}

// Part minutes are dropped, so 119 seconds show as 1 min; a negative total shows as 0.
QString statsFarLookLine(std::int64_t farLookSec) {
  return QStringLiteral("Far-look time: %1 min").arg(std::max<std::int64_t>(0, farLookSec) / 60);
}

QString statsLegend() { return QStringLiteral("Outline: offered. Filled: taken."); }

}  // namespace pelu
