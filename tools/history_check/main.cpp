// pelu-history-check [folder]
//
// Points the application-support folder at `folder` (default: a new temporary folder), opens
// the history store there, appends a week of records for the last seven days, reads them
// back through the statistics controller, prints each day and the files, and exits with 0
// when the counts read back are the counts written.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

#include "testing/job_wait.h"
#include "app/stats_controller.h"
#include "base/now_source.h"
#include "data/app_support.h"
#include "data/jsonl_history_store.h"
#include "data/observable_history_store.h"
#include "testing/zone_guard.h"

using namespace pelu;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir tmp;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
  AppSupport::setOverride(folder);

  auto opened = JsonlHistoryStore::open();
  if (!waitForJob(opened) || opened.isFailed()) {
    std::fprintf(stderr, "History store unavailable: %s\n", opened.errorText().c_str());
    return 1;
  }
  auto history = std::make_shared<ObservableHistoryStore>(opened.value());
  StatsController stats(history, [] { return Micros(0); });

  // Day d (0 = six days ago, 6 = today) gets d + 1 completed micro breaks and one skipped
  // hourly rest, spread over the morning; today only up to now.
  const WallTime now = NowSource::systemWallClock();
  const WallTime today = startOfDay(now, pelu::testing::localZone());
  int written = 0;
  Job<void> last = Job<void>::fromValue();
  for (int d = 0; d < 7; ++d) {
    const LocalDateTime day = pelu::testing::toLocal(today);
    const WallTime start = pelu::testing::fromLocal(day.year, day.month, day.day - 6 + d);
    for (int i = 0; i <= d + 1; ++i) {
      const WallTime t = start + std::chrono::minutes(5 + 20 * i);
      if (t >= now) break;
      const bool rest = i == d + 1;
      last = history->append(HistoryEvent::breakEvent(
          rest ? BreakKind::short_ : BreakKind::micro, rest ? BreakOutcome::skipped : BreakOutcome::completed,
          rest ? 300 : 40, rest ? std::nullopt : std::optional<std::int64_t>(40),
          rest ? std::nullopt : std::optional<std::int64_t>(30), false, false, Friction::balanced,
          PlatformKind::windows, t, rest ? "lawn" : "far-look"));
      ++written;
    }
  }
  if (!waitForJob(last) || last.isFailed()) {
    std::fprintf(stderr, "append failed: %s\n", last.errorText().c_str());
    return 1;
  }
  processPostedEvents();  // the revision changes refresh the statistics by themselves
  // Their refresh reads on the history's worker thread; a refresh asked for meanwhile would
  // only ask that one for another pass, so wait for it to end first.
  const QDeadlineTimer deadline(10000);
  while (stats.isRefreshing() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  Job<void> refreshed = stats.refresh();
  if (!waitForJob(refreshed) || refreshed.isFailed() || !stats.week()) {
    std::fprintf(stderr, "refresh failed: %s\n", refreshed.errorText().c_str());
    return 1;
  }

  int readBack = 0;
  for (const DayStats& day : stats.week()->days) {
    const KindStats total = day.total();
    readBack += static_cast<int>(total.completed + total.skipped);
    std::printf("%s\n", day.toString().c_str());
  }
  const QDir dir(QDir(folder).filePath("history"));
  for (const QString& f : dir.entryList(QDir::Files, QDir::Name))
    std::printf("%s\n", QDir::toNativeSeparators(dir.filePath(f)).toLocal8Bit().constData());
  std::printf("written %d, read back %d, revision %d\n", written, readBack, history->revision());
  return readBack == written && history->revision() == written ? 0 : 2;
}
