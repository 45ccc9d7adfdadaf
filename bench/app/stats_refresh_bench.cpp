// How long a statistics refresh blocks the UI thread, with thirteen months of history on disk.
//
// The history files are read and decoded on the history store's worker thread; the UI thread
// only asks for the read and computes the week from the records handed back. Each iteration
// runs one refresh to its end while timing every slice of UI-thread work it causes (the call
// itself and each round of event delivery). Over all iterations: "delivery_median_ms" and
// "delivery_max_ms" time the slice that takes the records and computes the week,
// "slice_p999_ms", "slice_max_ms" and "slices_over_2ms" cover every slice, "control_max_ms"
// is the longest of as many idle slices (what a busy machine adds to any slice), and
// "refresh_ms" is the wall time of a whole refresh, the worker's reading included.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench_app.h"
#include "app/stats_controller.h"
#include "data/jsonl_history_store.h"
#include "data/locked_append.h"
#include "data/observable_history_store.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

// A busy desktop day: a micro break every twenty minutes over sixteen hours, an hourly rest
// every hour and a stretch record every two hours.
void writeMonth(const QString& folder, int year, int month) {
  std::string bytes;
  for (int day = 1; day <= 28; ++day) {
    for (int minute = 6 * 60; minute < 22 * 60; minute += 20) {
      const WallTime t = pelu::testing::fromLocal(year, month, day, minute / 60, minute % 60);
      bytes += HistoryEvent::breakEvent(BreakKind::micro, BreakOutcome::completed, 40, 38, 30, false, false,
                                        Friction::balanced, PlatformKind::windows, t, "far-look-window")
                   .toJsonLine(pelu::testing::localZone()) +
               "\n";
      if (minute % 60 == 0)
        bytes +=
            HistoryEvent::breakEvent(BreakKind::short_, BreakOutcome::completed, 300, 290, std::nullopt, false, false,
                                     Friction::balanced, PlatformKind::windows, t + std::chrono::minutes(1), "lawn")
                .toJsonLine(pelu::testing::localZone()) +
            "\n";
      if (minute % 120 == 0)
        bytes += HistoryEvent::stretch(PlatformKind::windows, 3600, t + std::chrono::minutes(2))
                     .toJsonLine(pelu::testing::localZone()) +
                 "\n";
    }
  }
  const QString name =
      QString::fromStdString(JsonlHistoryStore::monthKey(pelu::testing::fromLocal(year, month, 15))) + ".jsonl";
  appendLocked(QDir(folder).filePath(name).toStdString(), bytes);
}

void BM_StatsRefreshUiBlock(benchmark::State& state) {
  benchApp();
  QTemporaryDir dir;
  const QString folder = QDir(dir.path()).filePath("history");
  QDir().mkpath(folder);
  for (int i = 0; i < 13; ++i) writeMonth(folder, 2024 + (2 + i) / 12, (2 + i) % 12 + 1);  // 2024-03 .. 2025-03
  const WallTime now = pelu::testing::fromLocal(2025, 3, 2, 12, 0);  // the week reaches into February
  auto history =
      std::make_shared<ObservableHistoryStore>(std::make_shared<JsonlHistoryStore>(folder, [now] { return now; }));
  StatsController stats(
      history, [] { return Micros(0); }, [now] { return now; });

  std::vector<double> sliceMs;     // every slice
  std::vector<double> deliveryMs;  // the slice in which the refresh finished (the week computed)
  qint64 totalNs = 0;
  QElapsedTimer whole;
  const auto timed = [&](const auto& work) {
    QElapsedTimer slice;
    slice.start();
    work();
    sliceMs.push_back(static_cast<double>(slice.nsecsElapsed()) / 1e6);
  };
  for (auto _ : state) {
    whole.start();
    Job<void> refresh;
    timed([&] { refresh = stats.refresh(); });
    while (!refresh.isDone()) timed([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    deliveryMs.push_back(sliceMs.back());
    totalNs += whole.nsecsElapsed();
    if (refresh.isFailed() || !stats.week()) state.SkipWithError("refresh failed");
  }
  // The control: as many slices of the same event loop with nothing to do. On a busy machine
  // its longest slice shows how long the thread may wait for a processor, whatever it runs.
  std::vector<double> controlMs;
  for (std::size_t i = 0; i < sliceMs.size(); ++i) {
    QElapsedTimer slice;
    slice.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    controlMs.push_back(static_cast<double>(slice.nsecsElapsed()) / 1e6);
  }
  const auto at = [](std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
  };
  state.counters["delivery_median_ms"] = at(deliveryMs, 0.5);
  state.counters["delivery_max_ms"] = at(deliveryMs, 1.0);
  state.counters["slice_p999_ms"] = at(sliceMs, 0.999);
  state.counters["slice_max_ms"] = at(sliceMs, 1.0);
  state.counters["slices_over_2ms"] =
      static_cast<double>(std::count_if(sliceMs.begin(), sliceMs.end(), [](double ms) { return ms > 2.0; }));
  state.counters["control_max_ms"] = at(controlMs, 1.0);
  state.counters["refresh_ms"] = static_cast<double>(totalNs) / 1e6 / static_cast<double>(state.iterations());
}

BENCHMARK(BM_StatsRefreshUiBlock)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

}  // namespace
}  // namespace pelu
