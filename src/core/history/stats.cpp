/*
 * Turns history records into statistics per local calendar day. Both the day and the week
 * computation set up one accumulator per day, seed the last with the live stretch, pass the
 * records through distribute and convert each accumulator with finish. The day numbers must be set
 * before distribute runs, since it takes its range and its indexes from them. Records are handled
 * in list order, which also fixes the order of kinds within a day.
 */
#include "core/history/stats.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "core/time/now.h"
#include "core/util/hash.h"

namespace pelu {
namespace {

// A local day's instants lie within this distance of the UTC day with the same date (zone
// offsets stay well inside ±26 h), so records outside need no local-time conversion.
constexpr std::int64_t kZoneSlackMicros = 26LL * 3600 * 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400LL * 1'000'000;

// Running totals for one local day; longest may start above zero when a live stretch seeds it.
struct Accumulator {
  std::int64_t dayNumber = 0;  // daysFromCivil of the local date
  std::vector<std::pair<BreakKind, KindStats>> byKind;
  std::int64_t blinkSets = 0;
  std::int64_t far = 0;
  std::int64_t longest = 0;

  void add(const HistoryEvent& e) {
    if (e.type == HistoryEventType::stretch) {
      longest = std::max(longest, e.sec.value_or(0));
      return;
    }
    // A break record lacking its kind or outcome is left out entirely, including its far-look
    // seconds and blink set.
    if (!e.kind || !e.outcome) return;
    // A linear search over a vector keeps the kinds in order of first appearance, which a sorted
    // map would lose.
    auto it = std::find_if(byKind.begin(), byKind.end(), [&](const auto& p) { return p.first == *e.kind; });
    if (it == byKind.end()) {
      byKind.emplace_back(*e.kind, KindStats{});
      it = std::prev(byKind.end());
    }
    // KindStats::add returns a changed copy, so the result has to be stored back.
    it->second = it->second.add(*e.outcome);
    // Saturate rather than overflow on hand-edited values.
    const std::int64_t f = e.farLookSec.value_or(0);
    std::int64_t sum;
    // The builtin returns true when the sum doesn't fit. That needs both operands to have the same
    // sign, so the sign of f tells which limit was passed.
    if (__builtin_add_overflow(far, f, &sum))
      sum = f > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    far = sum;
    // Far-look seconds count for every outcome, but a blink set counts only if the break was
    // completed.
    if (*e.outcome == BreakOutcome::completed && e.blinkSet) ++blinkSets;
  }
};

std::int64_t localDayNumber(WallTime t, const LocalZone& zone) {
  const LocalDateTime l = zone.toLocal(t);
  return daysFromCivil(l.year, l.month, l.day);
}

// Adds each record whose local date falls within [first, first + count) to its day.
void distribute(const std::vector<HistoryEvent>& events, std::vector<Accumulator>& days, const LocalZone& zone) {
  // days must be non-empty and hold consecutive dates in ascending order, because a record's index
  // is its day number minus the first.
  const std::int64_t first = days.front().dayNumber;
  const std::int64_t last = days.back().dayNumber;
  // This is a cheap prefilter in UTC. For day number 0 alone it spans -26 h to +50 h around the
  // epoch, and the exact local date is checked afterwards.
  const std::int64_t lo = first * kMicrosPerDay - kZoneSlackMicros;
  const std::int64_t hi = (last + 1) * kMicrosPerDay + kZoneSlackMicros;
  for (const HistoryEvent& e : events) {
    const std::int64_t us = e.time.time_since_epoch().count();
    if (us < lo || us >= hi) continue;
    const std::int64_t n = localDayNumber(e.time, zone);
    if (n < first || n > last) continue;
    days[static_cast<std::size_t>(n - first)].add(e);
  }
}

// Empties the accumulator's byKind by moving it out; day may be any instant within the local day.
DayStats finish(Accumulator&& a, WallTime day, const LocalZone& zone) {
  DayStats d;
  d.day = startOfDay(day, zone);
  d.dayKey = dayKeyOf(day, zone);
  d.byKind = std::move(a.byKind);
  d.blinkSets = a.blinkSets;
  d.farLookSec = a.far;
  d.longestStretchSec = a.longest;
  return d;
}

std::int64_t liveSeconds(const std::optional<Micros>& live) {
  // The cast truncates to whole seconds, so 59.9 s counts as 59.
  return live ? std::chrono::duration_cast<std::chrono::seconds>(*live).count() : 0;
}

}  // namespace

KindStats KindStats::add(BreakOutcome outcome) const {
  KindStats k = *this;
  switch (outcome) {
    case BreakOutcome::completed:
      ++k.completed;
      break;
    case BreakOutcome::skipped:
      ++k.skipped;
      break;
    case BreakOutcome::snoozed:
      ++k.snoozed;
      break;
    case BreakOutcome::escaped:
      ++k.escaped;
      break;
    case BreakOutcome::natural:
      ++k.natural;
      break;
    case BreakOutcome::interrupted:
      ++k.interrupted;
      break;
    case BreakOutcome::failed:
      ++k.failed;
      break;
  }
  return k;
}

KindStats KindStats::operator+(const KindStats& o) const {
  // The values follow the field declaration order, so a reordered or added field must be matched
  // here.
  return KindStats{completed + o.completed, skipped + o.skipped,         snoozed + o.snoozed, escaped + o.escaped,
                   natural + o.natural,     interrupted + o.interrupted, failed + o.failed};
}

std::string KindStats::toString() const {
  return "KindStats(offered: " + std::to_string(offered()) + ", completed: " + std::to_string(completed) +
         ", skipped: " + std::to_string(skipped) + ", snoozed: " + std::to_string(snoozed) +
         ", escaped: " + std::to_string(escaped) + ", natural: " + std::to_string(natural) +
         ", interrupted: " + std::to_string(interrupted) + ", failed: " + std::to_string(failed) + ")";
}

KindStats DayStats::of(BreakKind kind) const {
  for (const auto& [k, stats] : byKind)
    if (k == kind) return stats;
  return {};
}

KindStats DayStats::total() const {
  KindStats sum;
  for (const auto& entry : byKind) sum = sum + entry.second;
  return sum;
}

std::string DayStats::toString() const {
  return "DayStats(" + dayKey + ", " + total().toString() + ", blinkSets: " + std::to_string(blinkSets) +
         ", far: " + std::to_string(farLookSec) + "s, longest: " + std::to_string(longestStretchSec) + "s)";
}

DayStats computeDayStats(const std::vector<HistoryEvent>& events, WallTime day, const LocalZone& zone,
                         std::optional<Micros> liveStretch) {
  std::vector<Accumulator> acc(1);
  acc[0].dayNumber = localDayNumber(day, zone);
  // Seeding before the records are added lets the max in add keep whichever stretch is longer.
  acc[0].longest = liveSeconds(liveStretch);
  distribute(events, acc, zone);
  return finish(std::move(acc[0]), day, zone);
}

WeekStats computeWeek(const std::vector<HistoryEvent>& events, WallTime now, const LocalZone& zone,
                      std::optional<Micros> liveStretch) {
  const std::int64_t today = localDayNumber(now, zone);
  std::vector<Accumulator> acc(7);
  // Slot 0 gets today - 6 and slot 6 gets today, which gives the ascending run distribute relies
  // on.
  for (int i = 0; i < 7; ++i) acc[static_cast<std::size_t>(i)].dayNumber = today - 6 + i;
  acc.back().longest = liveSeconds(liveStretch);
  distribute(events, acc, zone);
  WeekStats week;
  week.days.reserve(7);
  for (auto& a : acc) {
    int y, m, d;
    civilFromDays(a.dayNumber, y, m, d);
    // Noon exists on every local date, also where a DST change skips midnight.
    week.days.push_back(finish(std::move(a), zone.at(y, m, d, 12), zone));
  }
  return week;
}

}  // namespace pelu

std::size_t std::hash<pelu::KindStats>::operator()(const pelu::KindStats& k) const noexcept {
  std::size_t h = 0;
  // Covers the same seven counters that equality compares, so equal values hash alike.
  for (std::int64_t v : {k.completed, k.skipped, k.snoozed, k.escaped, k.natural, k.interrupted, k.failed})
    pelu::hashAdd(h, v);
  return h;
}
