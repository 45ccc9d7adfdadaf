#pragma once
// What the stats page shows, apart from the widgets: which break kinds get a row, their labels,
// the four count columns, the table layout for a width, and the page's lines of text.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

#include "core/history/stats.h"
#include "core/scheduler/enums.h"
#include "core/scheduler/schedule_config.h"

namespace pelu {

enum class StatsTableLayout { inlineTable, stacked, list };

// "Offered", "Taken", "Snoozed", "Skipped".
const std::array<QString, 4>& statsColumnHeaders();
// Offered (completed + skipped + escaped + interrupted), taken (completed), snoozed, skipped.
std::array<std::int64_t, 4> statsColumnValues(const KindStats& counts);

// micro always; short and long when their interval is set or today offered one of them.
std::vector<BreakKind> statsShownKinds(const ScheduleConfig& config, const DayStats& today);

// Inline row label ("Eye", "Hourly", "Longer"), stacked and list heading ("Eye", "Hourly rest",
// "Longer rest") and screen-reader label ("Eye breaks", "Hourly rest", "Longer rest").
QString statsRowLabel(BreakKind kind);
QString statsHeading(BreakKind kind);
QString statsSemanticLabel(BreakKind kind);

// The layout for a table `available` wide: inline when the widest row label fits beside the
// columns, else stacked when the columns fit, else list.
StatsTableLayout chooseStatsLayout(double available, double columnSum, double widestRowLabel);

// "n of 3 today" with n = min(blink sets, 3).
QString statsBlinkSetsLine(std::int64_t blinkSets);
QString statsAdherenceNote();
// "Longest unbroken stretch: " + formatDuration(stretch).
QString statsLongestLine(Micros stretch);
// "Far-look time: <whole minutes> min".
QString statsFarLookLine(std::int64_t farLookSec);
QString statsLegend();

}  // namespace pelu
