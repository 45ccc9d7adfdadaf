// Opening the stats page over 13 months of history (about 60,000 records in monthly files): the
// time from pushing the page to the week chart's first painted frame with the loaded week, and
// the longest stretch the UI thread was busy meanwhile (the history is read on a worker thread).
// A 1 ms timer on the UI thread records the gaps between its firings. Printed in milliseconds,
// per run and as the median. Run from the build folder under Xvfb:
//
//   pelu-bench-stats-open [runs]     (default 5)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "app/stats_controller.h"
#include "core/history/history_event.h"
#include "base/now_source.h"
#include "core/time/now.h"
#include "data/jsonl_history_store.h"
#include "data/observable_history_store.h"
#include "ui/screens/stats/stats_widgets.h"
#include "ui/widgets/pelu_app_bar.h"
#include "testing/zone_guard.h"

using namespace pelu;
using namespace std::chrono_literals;

namespace {

// 13 months back from now, ~154 records a day: breaks of every outcome and stretches.
int seed(const QString& folder, WallTime now) {
  QDir().mkpath(folder + "/history");
  std::map<QString, std::string> files;
  int n = 0;
  const int days = 395;
  for (int d = days; d >= 0; --d) {
    const WallTime day = startOfDay(now - std::chrono::hours(24) * d, pelu::testing::localZone());
    for (int i = 0; i < 152 && n < 60000; ++i) {
      const WallTime t = day + std::chrono::seconds(i * 500 + 60);
      if (t > now) break;
      const BreakOutcome outcome = i % 5 == 0   ? BreakOutcome::skipped
                                   : i % 7 == 0 ? BreakOutcome::snoozed
                                                : BreakOutcome::completed;
      const HistoryEvent e =
          i % 30 == 29 ? HistoryEvent::stretch(PlatformKind::windows, 1200, t)
                       : HistoryEvent::breakEvent(i % 20 == 0 ? BreakKind::short_ : BreakKind::micro, outcome, 40, 40,
                                                  20, i % 50 == 0, false, Friction::balanced, PlatformKind::windows, t);
      const LocalDateTime local = pelu::testing::toLocal(t);
      const QString name = QStringLiteral("%1-%2.jsonl").arg(local.year).arg(local.month, 2, 10, QLatin1Char('0'));
      files[name] += e.toJsonLine(pelu::testing::localZone()) + "\n";
      ++n;
    }
  }
  for (const auto& [name, text] : files) {
    QFile f(folder + "/history/" + name);
    f.open(QIODevice::WriteOnly);
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  return n;
}

// A stats page in miniature: the chart view the page shows, fed by a refresh as the page asks.
class ChartProbe : public WeekChartView {
 public:
  bool painted = false;

 protected:
  void paintEvent(QPaintEvent* e) override {
    WeekChartView::paintEvent(e);
    if (!isLoading()) painted = true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QTemporaryDir dir;
  const WallTime now = NowSource::systemWallClock();
  const int records = seed(dir.path(), now);
  std::printf("records: %d\n", records);

  std::vector<double> opens, blocks;
  for (int r = 0; r < runs; ++r) {
    auto history =
        std::make_shared<ObservableHistoryStore>(std::make_shared<JsonlHistoryStore>(dir.path() + "/history"));
    StatsController stats(history, [] { return Micros(0); });
    ChartProbe chart;
    chart.resize(440, WeekChartView::kHeight);
    QObject::connect(&stats, &StatsController::changed, &chart, [&] { chart.setWeek(stats.week()); });

    QElapsedTimer clock;
    double longest = 0;
    qint64 last = 0;
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
      const qint64 t = clock.nsecsElapsed();
      longest = std::max(longest, (t - last) / 1e6);
      last = t;
    });
    clock.start();
    beat.start();
    chart.show();
    stats.refresh();
    while (!chart.painted) app.processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double openMs = clock.nsecsElapsed() / 1e6;
    beat.stop();
    stats.dispose();
    opens.push_back(openMs);
    blocks.push_back(longest);
    std::printf("run %d: painted %.1f ms, longest UI-thread stall %.1f ms\n", r + 1, openMs, longest);
  }
  std::sort(opens.begin(), opens.end());
  std::sort(blocks.begin(), blocks.end());
  std::printf("median: painted %.1f ms, longest stall %.1f ms\n", opens[opens.size() / 2], blocks[blocks.size() / 2]);
  return 0;
}
