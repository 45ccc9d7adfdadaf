// History benchmarks: the week statistics over 13 months of records (the most the history
// store keeps at a heavy pace) and the parsing of history lines.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "core/history/history_event.h"
#include "core/history/stats.h"
#include "core/time/local_time.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

// Builds a reproducible synthetic history and times three uses of it: computing a week from all
// records, parsing lines and writing them. The records end at the fixed local time given here,
// which is also the "now" of the week computation, so results don't depend on the day of the run.
// Since that time is converted through the local zone, each benchmark pins the zone before it
// makes its history.
WallTime benchNow() { return pelu::testing::fromLocal(2024, 6, 14, 16, 30); }

// About 60,000 records spread over 13 months, in time order, as the store returns them.
std::vector<HistoryEvent> makeHistory(std::size_t count) {
  // The fixed seed gives a build the same records on every run, which keeps timings comparable.
  std::mt19937_64 gen(7);
  const WallTime now = benchNow();
  const std::int64_t span = 395LL * 86400 * 1'000'000;
  // count must not be zero. For 60,000 records the step is 34,128,000 s / 60,000 = 568.8 s; the
  // division rounds down, so the last record falls at or just before now.
  const std::int64_t step = span / static_cast<std::int64_t>(count);
  std::vector<HistoryEvent> events;
  events.reserve(count);
  WallTime t = now - Micros(span);
  for (std::size_t i = 0; i < count; ++i) {
    t += Micros(step);
    // The remainders are used as indexes, 0 to 2 here and 0 to 6 for the outcome, so the enums
    // need at least three and seven values.
    const auto kind = enumValues<BreakKind>()[gen() % 3];
    const auto outcome = enumValues<BreakOutcome>()[gen() % 7];
    // Every twentieth record is a stretch, 3000 of 60,000, lasting 1200 to 4199 s; the kind and
    // outcome drawn above go unused for it.
    if (i % 20 == 0) {
      events.push_back(HistoryEvent::stretch(PlatformKind::windows, 1200 + static_cast<std::int64_t>(gen() % 3000), t));
    } else {
      events.push_back(HistoryEvent::breakEvent(kind, outcome, 40, 38, static_cast<std::int64_t>(gen() % 40),
                                                gen() % 5 == 0, false, Friction::balanced, PlatformKind::windows, t,
                                                "far_look_blinks"));
    }
  }
  return events;
}

void BM_WeekStatsFrom13Months(benchmark::State& state) {
  pelu::testing::ZoneGuard::pinForProcess("Europe/Berlin");  // daylight saving, as in use
  const std::vector<HistoryEvent> events = makeHistory(static_cast<std::size_t>(state.range(0)));
  const WallTime now = benchNow();
  for (auto _ : state) {
    WeekStats week = computeWeek(events, now, pelu::testing::localZone(), std::chrono::seconds(1500));
    benchmark::DoNotOptimize(week);
  }
  // Counts the records passed in, not those that fall within the week.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WeekStatsFrom13Months)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_ParseHistoryLines(benchmark::State& state) {
  pelu::testing::ZoneGuard::pinForProcess("Europe/Berlin");  // daylight saving, as in use
  std::vector<std::string> lines;
  // Serializing happens before the timed loop, so only parsing is measured.
  for (const HistoryEvent& e : makeHistory(10000)) lines.push_back(e.toJsonLine(pelu::testing::localZone()));
  std::size_t parsed = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      auto e = HistoryEvent::tryParseLine(line, pelu::testing::localZone());
      parsed += e.has_value() ? 1 : 0;
      benchmark::DoNotOptimize(e);
    }
  }
  // parsed adds up over all iterations: 50 iterations of 10,000 lines must give 500,000, and a
  // single rejected line fails the benchmark.
  if (parsed != lines.size() * static_cast<std::size_t>(state.iterations())) state.SkipWithError("unreadable line");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_ParseHistoryLines)->Unit(benchmark::kMillisecond);

void BM_WriteHistoryLines(benchmark::State& state) {
  pelu::testing::ZoneGuard::pinForProcess("Europe/Berlin");  // daylight saving, as in use
  const std::vector<HistoryEvent> events = makeHistory(10000);
  for (auto _ : state) {
    for (const HistoryEvent& e : events) {
      // The string is created and freed inside the loop, so its allocation is part of the time per
      // line.
      std::string line = e.toJsonLine(pelu::testing::localZone());
      benchmark::DoNotOptimize(line);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * events.size()));
}
BENCHMARK(BM_WriteHistoryLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelu
