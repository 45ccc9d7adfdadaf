#pragma once
// Day and week statistics computed from history records, per local calendar day.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/history/history_event.h"
#include "core/scheduler/enums.h"
#include "core/time/local_time.h"

namespace pelu {

// Outcome counts of one break kind.
struct KindStats {
  std::int64_t completed = 0;
  std::int64_t skipped = 0;
  std::int64_t snoozed = 0;
  std::int64_t escaped = 0;
  std::int64_t natural = 0;
  std::int64_t interrupted = 0;
  std::int64_t failed = 0;

  // completed + skipped + escaped + interrupted.
  std::int64_t offered() const { return completed + skipped + escaped + interrupted; }
  // A copy with the outcome's counter raised by 1.
  KindStats add(BreakOutcome outcome) const;
  KindStats operator+(const KindStats& other) const;

  // "KindStats(offered: 1, completed: 1, skipped: 0, ...)"
  std::string toString() const;
  friend bool operator==(const KindStats&, const KindStats&) = default;
};

// One local day. No equality of its own.
struct DayStats {
  WallTime day{};      // local midnight that starts the day
  std::string dayKey;  // the local date, "YYYY-MM-DD"
  // Counts per kind, present only for kinds with a counted record, in the order of each
  // kind's first record that day.
  std::vector<std::pair<BreakKind, KindStats>> byKind;
  std::int64_t blinkSets = 0;
  std::int64_t farLookSec = 0;
  std::int64_t longestStretchSec = 0;

  // The kind's counts, or zero.
  KindStats of(BreakKind kind) const;
  KindStats total() const;
  std::int64_t offered() const { return total().offered(); }
  std::int64_t skipped() const { return total().skipped; }
  std::int64_t snoozed() const { return total().snoozed; }

  // "DayStats(2024-03-05, KindStats(...), blinkSets: 1, far: 40s, longest: 1500s)"
  std::string toString() const;
};

// Seven local days, oldest first; the last is today.
struct WeekStats {
  std::vector<DayStats> days;
  const DayStats& today() const { return days.back(); }
};

// The day's statistics from the records whose local day is the day of `day`, in list order.
// A live stretch (the current one, not yet logged) counts toward the longest stretch.
DayStats computeDayStats(const std::vector<HistoryEvent>& events, WallTime day, const LocalZone& zone,
                         std::optional<Micros> liveStretch = std::nullopt);
// The seven local days that end with the day of `now`; the live stretch counts for today only.
// The records need not be sorted and may cover any time span.
WeekStats computeWeek(const std::vector<HistoryEvent>& events, WallTime now, const LocalZone& zone,
                      std::optional<Micros> liveStretch = std::nullopt);

}  // namespace pelu

template <>
struct std::hash<pelu::KindStats> {
  std::size_t operator()(const pelu::KindStats& k) const noexcept;
};
