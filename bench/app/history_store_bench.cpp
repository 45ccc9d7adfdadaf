// History store throughput: one locked append (lock, write, flush, unlock), an append
// through the store's write chain, and reading a month of history.
//
// The files live in a temporary folder under PELU_BENCH_DIR (default: the system's
// temporary folder); point it at a real disk to measure the flush honestly.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "testing/job_wait.h"
#include "data/jsonl_history_store.h"
#include "data/locked_append.h"
#include "bench_app.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

// Measures history appends at two levels and then a month's read. The raw append writes one
// prepared line straight to a file, while the store versions go through a job that the benchmark
// waits on before going further. Each benchmark works in its own temporary folder, which is
// deleted when the returned owner goes out of scope, so runs never see each other's files. The
// store benchmarks call benchApp first, because job completion needs the application object's
// event loop.
std::unique_ptr<QTemporaryDir> benchDir() {
  const QByteArray base = qgetenv("PELU_BENCH_DIR");
  if (base.isEmpty()) return std::make_unique<QTemporaryDir>();
  return std::make_unique<QTemporaryDir>(QDir(QString::fromUtf8(base)).filePath("pelu-bench-XXXXXX"));
}

HistoryEvent sampleEvent(WallTime t) {
  return HistoryEvent::breakEvent(BreakKind::micro, BreakOutcome::completed, 40, 38, 30, false, false,
                                  Friction::balanced, PlatformKind::windows, t, "far-look-window");
}

void BM_LockedAppend(benchmark::State& state) {
  auto dir = benchDir();
  const std::filesystem::path path = QDir(dir->path()).filePath("2025-03.jsonl").toStdString();
  const std::string line =
      sampleEvent(fromEpochMillis(1'741'600'000'000)).toJsonLine(pelu::testing::localZone()) + "\n";
  // The line is serialized before the loop, so the time covers only the append; the file keeps
  // growing from one iteration to the next.
  for (auto _ : state) appendLocked(path, line);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LockedAppend)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StoreAppend(benchmark::State& state) {
  benchApp();
  // Declared before the store, so the store is destroyed first and the folder is removed after it.
  auto dir = benchDir();
  const WallTime t = fromEpochMillis(1'741'600'000'000);
  JsonlHistoryStore store(QDir(dir->path()).filePath("history"), [t] { return t; });
  const HistoryEvent e = sampleEvent(t);
  for (auto _ : state) {
    // Each append is waited out before the next is queued, so the figure is a full round trip and
    // not the rate of a filled queue.
    Job<void> j = store.append(e);
    if (!waitForJob(j) || j.isFailed()) state.SkipWithError("append failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreAppend)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A month with state.range(0) records spread over its 31 days.
void BM_ReadMonth(benchmark::State& state) {
  benchApp();
  auto dir = benchDir();
  const QString folder = QDir(dir->path()).filePath("history");
  QDir().mkpath(folder);
  const WallTime start = pelu::testing::fromLocal(2025, 3, 1);
  const WallTime end = pelu::testing::fromLocal(2025, 4, 1);
  // With 1000 records over 31 days of 24 hours the step is about 2678 s. The last record sits at
  // start + 999 steps, one step short of end, so all of them belong in the one month file.
  const auto step = (end - start) / state.range(0);
  std::string bytes;
  for (int i = 0; i < state.range(0); ++i)
    bytes += sampleEvent(start + step * i).toJsonLine(pelu::testing::localZone()) + "\n";
  const std::string name = JsonlHistoryStore::monthKey(start) + ".jsonl";
  // One append of the whole text spares the setup a lock and flush per record. The name comes from
  // the store's own monthKey, so the store finds the file.
  appendLocked(QDir(folder).filePath(QString::fromStdString(name)).toStdString(), bytes);
  JsonlHistoryStore store(folder, [end] { return end; });
  std::size_t got = 0;
  for (auto _ : state) {
    auto j = store.read(start, end);
    if (!waitForJob(j) || j.isFailed()) state.SkipWithError("read failed");
    got = j.value().size();
  }
  // got holds the last read's count; comparing it with the records written catches a read that
  // succeeds but drops some.
  if (got != static_cast<std::size_t>(state.range(0))) state.SkipWithError("wrong record count");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadMonth)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pelu
