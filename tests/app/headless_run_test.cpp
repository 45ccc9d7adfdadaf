// The desktop main loop end to end, headless: the real preference and history stores in a
// temporary application-support folder, fakes for the window-side services, a scripted clock,
// and short intervals written as the stored configuration.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/desktop_harness.h"
#include "app/settings_controller.h"
#include "app/stats_controller.h"
#include "data/app_support.h"
#include "data/jsonl_history_store.h"
#include "data/observable_history_store.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using namespace pelu::testing;
using namespace std::chrono_literals;

ScheduleConfig shortIntervals() {
  ScheduleConfig c = ScheduleConfig::forPlatform(PlatformKind::windows);
  c.microEvery = 60s;
  c.microDuration = 20s;
  c.shortEvery = 400s;  // the second break grows into an hourly rest
  c.shortDuration = 60s;
  c.shortMode = ShortRestMode::eyeRoutine;
  c.longEvery.reset();
  c.postBreakGuard = 5s;
  return c;
}

std::vector<HistoryEvent> historyLines(const QString& folder, WallTime month) {
  QFile file(QDir(folder).filePath("history/" + QString::fromStdString(JsonlHistoryStore::monthKey(month)) + ".jsonl"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  std::vector<HistoryEvent> out;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.isEmpty()) continue;
    auto event = HistoryEvent::tryParseLine(line.toStdString(), pelu::testing::localZone());
    EXPECT_TRUE(event.has_value()) << line.toStdString();
    if (event) out.push_back(*event);
  }
  return out;
}

TEST(HeadlessRunTest, MicroBreakHourlyRestPauseAndRestart) {
  ZoneGuard zone(0);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  AppSupport::setOverride(dir.path());
  ScriptedClock clock;
  clock.wall = pelu::testing::fromLocal(2026, 3, 10, 8, 0);  // before the first blink-set slot
  {
    PrefsOptions options;
    options.folder = dir.path();
    finish(PrefsStore::forPlatform(PlatformKind::windows, options).saveConfig(shortIntervals()));
  }

  {
    HeadlessSession run(clock, dir.path());
    DesktopSchedulerController& c = *run.controller;
    EXPECT_EQ(c.config(), shortIntervals()) << "the stored configuration is in force";

    // A micro break: heads-up, show, completed.
    ASSERT_TRUE(run.tickUntil(Phase::headsUp));
    EXPECT_EQ(run.presenter->headsUp(), BreakKind::micro);
    ASSERT_TRUE(run.tickUntil(Phase::inBreak));
    ASSERT_TRUE(run.presenter->shownRequest().has_value());
    const BreakRequest micro = *run.presenter->shownRequest();
    EXPECT_EQ(micro.kind, BreakKind::micro);
    EXPECT_EQ(micro.durationSec, 20);
    EXPECT_EQ(run.presenter->script().countOf("hideHeadsUp"), 0) << "the break replaces the pill";
    run.report(FeedbackShown{BreakKind::micro});
    run.report(FeedbackCompleted{BreakKind::micro, 20, 15, false, false});
    EXPECT_EQ(c.phase(), Phase::counting);
    EXPECT_FALSE(c.active().has_value());

    // The next break has grown into an hourly rest, announced one minute ahead.
    ASSERT_TRUE(run.tickUntil(Phase::headsUp));
    EXPECT_EQ(run.presenter->headsUp(), BreakKind::short_);
    EXPECT_EQ(run.notifications->script().callsTo("show"),
              std::vector<std::string>{"show(NoticeKind.preBreakToast, BreakKind.short, 1)"});
    ASSERT_TRUE(run.tickUntil(Phase::inBreak));
    EXPECT_EQ(run.presenter->shownRequest()->exerciseId, "short_break");
    run.report(FeedbackCompleted{BreakKind::short_, 60, 0, false, true});
    EXPECT_EQ(c.phase(), Phase::counting);

    // Statistics read back from the files.
    finish(run.stats->refresh());
    const DayStats today = run.stats->today();
    EXPECT_EQ(today.of(BreakKind::micro).completed, 1);
    EXPECT_EQ(today.of(BreakKind::short_).completed, 1);
    EXPECT_EQ(today.farLookSec, 15);
    EXPECT_EQ(run.history->revision(), 2);

    // A pause, then the program ends through the tray.
    finish(c.pauseFor(1h));
    EXPECT_EQ(c.phase(), Phase::paused);
    EXPECT_EQ(run.tray->lastStatus()->phase, Phase::paused);
    int quits = 0;
    c.onQuit = [&] {
      ++quits;
      return Job<void>::fromValue();
    };
    run.tray->click(TrayCommand::quit);
    drain(&c);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(run.activity->isStarted());
  }

  // A new process five minutes later restores the paused state from the snapshot.
  const WallTime pausedUntil = clock.wall + 1h;
  clock.advance(5min);
  clock.mono = 0s;
  {
    HeadlessSession run(clock, dir.path());
    DesktopSchedulerController& c = *run.controller;
    EXPECT_EQ(c.phase(), Phase::paused);
    EXPECT_EQ(c.state().pausedUntil, pausedUntil);
    EXPECT_EQ(run.tray->lastStatus()->until, pausedUntil);
    run.tick(1s);
    EXPECT_EQ(c.phase(), Phase::paused);
    clock.wall = pausedUntil + 1s;  // the wall clock jumps past the pause's end
    run.tick(1s);
    EXPECT_EQ(c.phase(), Phase::counting);
    finish(c.quit());
  }

  const std::vector<HistoryEvent> lines = historyLines(dir.path(), clock.wall);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].kind, BreakKind::micro);
  EXPECT_EQ(lines[0].outcome, BreakOutcome::completed);
  EXPECT_EQ(lines[0].actualSec, 20);
  EXPECT_EQ(lines[0].farLookSec, 15);
  EXPECT_TRUE(lines[0].exercise.has_value());
  EXPECT_EQ(lines[0].platform, PlatformKind::windows);
  EXPECT_EQ(lines[1].kind, BreakKind::short_);
  EXPECT_EQ(lines[1].outcome, BreakOutcome::completed);
  EXPECT_EQ(lines[1].exercise, "short_break");
  EXPECT_TRUE(lines[1].auto_);
  AppSupport::setOverride(QString());
}

}  // namespace
}  // namespace pelu
