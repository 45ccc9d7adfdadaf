// pelu-headless-run [folder]
//
// Runs the desktop main loop without a window: the real preference and history stores in
// `folder` (a fresh temporary folder when none is given), fakes for the presenter, notices,
// tray, activity and quiet detection, and a scripted clock. Short intervals are written as the
// stored configuration; the run goes through a micro break (heads-up, show, completed), an
// hourly rest, a pause, a quit and a restart from the saved snapshot, then prints the history
// lines and today's statistics. Exits 0 when every step behaved as expected.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/desktop_scheduler_controller.h"
#include "app/settings_controller.h"
#include "app/stats_controller.h"
#include "data/app_support.h"
#include "data/jsonl_history_store.h"
#include "data/observable_history_store.h"
#include "testing/desktop_harness.h"
#include "testing/zone_guard.h"

namespace {

using namespace pelu;
using pelu::testing::await;
using namespace std::chrono_literals;

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "  ok  " : "  FAIL", what.c_str());
  if (!ok) ++failures;
}

ScheduleConfig shortIntervals() {
  ScheduleConfig c = ScheduleConfig::forPlatform(PlatformKind::windows);
  c.microEvery = 60s;
  c.microDuration = 20s;
  c.shortEvery = 400s;
  c.shortDuration = 60s;
  c.shortMode = ShortRestMode::eyeRoutine;
  c.longEvery.reset();
  c.postBreakGuard = 5s;
  return c;
}

void run(const QString& folder) {
  AppSupport::setOverride(folder);
  testing::ZoneGuard zone(0);
  testing::ScriptedClock clock;
  clock.wall = pelu::testing::fromLocal(2026, 3, 10, 8, 0);
  PrefsOptions options;
  options.folder = folder;
  await(PrefsStore::forPlatform(PlatformKind::windows, options).saveConfig(shortIntervals()));
  std::printf("application-support folder: %s\n", qPrintable(folder));

  WallTime pausedUntil{};
  {
    testing::HeadlessSession s(clock, folder);
    DesktopSchedulerController& c = *s.controller;
    check(c.config() == shortIntervals(), "the stored configuration is in force");
    check(s.tickUntil(Phase::headsUp) && s.presenter->headsUp() == BreakKind::micro, "micro break: heads-up");
    check(s.tickUntil(Phase::inBreak) && s.presenter->shownRequest().has_value(), "micro break: shown");
    s.report(FeedbackShown{BreakKind::micro});
    s.report(FeedbackCompleted{BreakKind::micro, 20, 15, false, false});
    check(c.phase() == Phase::counting, "micro break: completed");
    check(s.tickUntil(Phase::headsUp) && s.presenter->headsUp() == BreakKind::short_, "hourly rest: heads-up");
    check(s.notifications->script().countOf("show") == 1, "hourly rest: one-minute notice");
    check(s.tickUntil(Phase::inBreak), "hourly rest: shown");
    s.report(FeedbackCompleted{BreakKind::short_, 60, 0, false, true});
    check(c.phase() == Phase::counting, "hourly rest: completed");
    await(s.stats->refresh());
    const DayStats today = s.stats->today();
    std::printf("today: %s\n", today.toString().c_str());
    check(today.of(BreakKind::micro).completed == 1 && today.of(BreakKind::short_).completed == 1,
          "statistics read back");
    await(c.pauseFor(1h));
    pausedUntil = clock.wall + 1h;
    check(c.phase() == Phase::paused, "paused for an hour");
    await(c.quit());
    check(!c.isRunning(), "quit stopped the scheduler");
  }
  clock.wall += 5min;
  clock.mono = 0s;  // a new process
  {
    testing::HeadlessSession s(clock, folder);
    DesktopSchedulerController& c = *s.controller;
    check(c.phase() == Phase::paused && c.state().pausedUntil == pausedUntil, "restart: pause restored");
    clock.wall = pausedUntil;
    s.tick(1s);
    check(c.phase() == Phase::counting, "restart: the pause ends on time");
    await(c.quit());
  }

  QFile file(
      QDir(folder).filePath("history/" + QString::fromStdString(JsonlHistoryStore::monthKey(clock.wall)) + ".jsonl"));
  int lines = 0;
  if (file.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (line.isEmpty()) continue;
      std::printf("history: %s\n", line.constData());
      ++lines;
    }
  }
  check(lines == 2, "two history lines written");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir temporary;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
  try {
    run(folder);
  } catch (const std::exception& e) {
    std::printf("headless run failed: %s\n", e.what());
    return 2;
  }
  std::printf("headless run: %s\n", failures == 0 ? "ok" : "FAILED");
  return failures == 0 ? 0 : 1;
}
