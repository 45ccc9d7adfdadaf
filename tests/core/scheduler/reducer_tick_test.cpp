// Ticks: active-time counting, rest accounting, the phase machine and the tray's minute rule.
#include <gtest/gtest.h>

#include "core/scheduler/reducer.h"
#include "core/scheduler/reducer_test_support.h"
#include "core/scheduler/scenario_runner.h"
#include "testing/zone_guard.h"

using namespace std::chrono;
using namespace pelu;
using pelu::testing::brief;
using pelu::testing::Briefs;
using pelu::testing::briefs;
using pelu::testing::handlerBriefs;

namespace {

const ScheduleConfig& desktop() { return ScheduleConfig::forPlatform(PlatformKind::windows); }
const WallTime kStart = fromEpochMillis(1'709'625'600'000);  // 2024-03-05 08:00 UTC

// A runner whose counters already hold the given active time.
ScenarioRunner runnerWith(Micros micro, Micros shortA, Micros longA, const ScheduleConfig& config = desktop()) {
  ScenarioRunner run(config, kStart, pelu::testing::localZoneRef());
  run.setState(
      run.state().copyWith({.microActive = micro, .shortActive = shortA, .longActive = longA, .stretchActive = micro}));
  return run;
}

}  // namespace

TEST(ReducerTick, CountsAtMostTwoSecondsAndNeverBackwards) {
  struct Case {
    Micros step;
    Micros added;
  };
  const Case cases[] = {{seconds(1), seconds(1)},
                        {seconds(10), seconds(2)},
                        {-seconds(5), Micros(0)},
                        {milliseconds(1500), milliseconds(1500)}};
  for (const auto& c : cases) {
    ScenarioRunner run(desktop(), kStart, pelu::testing::localZoneRef());
    run.tick(samples::active(), c.step);
    EXPECT_EQ(run.state().microActive, c.added);
    EXPECT_EQ(run.state().stretchActive, c.added);
    EXPECT_EQ(run.state().longestStretchToday, c.added);
    EXPECT_EQ(run.state().lastTickMono, run.now().mono);
  }
}

TEST(ReducerTick, RestTest) {
  using Q = QuietReason;
  struct Case {
    const char* name;
    ActivitySample sample;
    bool rest;
  };
  ActivitySample unknown;
  ActivitySample display = samples::idle(seconds(300));
  display.displayRequired = true;
  ActivitySample lockedInFullscreen = samples::locked();
  lockedInFullscreen.quiet = {Q::fullscreen};
  const Case cases[] = {
      {"locked", samples::locked(), true},
      {"locked in front of a fullscreen app", lockedInFullscreen, true},
      {"idle reading unknown", unknown, false},
      {"idle below the grace", samples::idle(seconds(119)), false},
      {"idle at the grace", samples::idle(seconds(120)), true},
      {"display required", display, false},
      {"idle in front of a fullscreen app", samples::quiet({Q::fullscreen}, seconds(500)), false},
      {"idle during a presentation", samples::quiet({Q::presentation}, seconds(500)), false},
      {"idle in front of an exclusive 3D app", samples::quiet({Q::d3dExclusive}, seconds(500)), false},
      {"idle during a call", samples::quiet({Q::call, Q::micCam}, seconds(500)), true},
  };
  for (const auto& c : cases) {
    ScenarioRunner run = runnerWith(seconds(600), seconds(600), seconds(600));
    run.tick(c.sample);
    EXPECT_EQ(run.state().restStartMono.has_value(), c.rest) << c.name;
    EXPECT_EQ(run.state().microActive < seconds(600), c.rest && !c.sample.locked) << c.name;  // rolled back
    EXPECT_EQ(run.state().microActive > seconds(600), !c.rest) << c.name;                     // counted
  }
}

TEST(ReducerTick, IdleRestRollsBackTheGraceOnceAndDatesTheRestToTheLastInput) {
  ScenarioRunner run = runnerWith(seconds(100), seconds(1000), seconds(1000));
  run.tick(samples::idle(seconds(120)));
  const Micros restStart = run.now().mono - seconds(120);
  EXPECT_EQ(run.state().restStartMono, restStart);
  EXPECT_EQ(run.state().microActive, Micros(0));  // never below zero
  EXPECT_EQ(run.state().shortActive, seconds(880));
  EXPECT_EQ(run.state().longActive, seconds(880));
  EXPECT_TRUE(run.state().restRolledBack);
  run.ticks(30, samples::idle(seconds(150)));
  EXPECT_EQ(run.state().shortActive, seconds(880));
  EXPECT_EQ(run.state().restStartMono, restStart);
  // Back at the keyboard: counting resumes, the rest is over.
  run.tick(samples::active());
  EXPECT_FALSE(run.state().restStartMono);
  EXPECT_EQ(run.state().shortActive, seconds(881));

  // A locked rest takes nothing back until it goes on as an idle rest.
  ScenarioRunner lockedRun = runnerWith(seconds(200), seconds(200), seconds(200));
  lockedRun.ticks(5, samples::locked());
  EXPECT_EQ(lockedRun.state().microActive, seconds(200));
  lockedRun.tick(samples::idle(seconds(130)));
  EXPECT_EQ(lockedRun.state().microActive, seconds(80));
  EXPECT_EQ(lockedRun.state().restStartMono, lockedRun.now().mono - seconds(5));  // the first locked tick
}

TEST(ReducerTick, RestLengthsResetCounters) {
  // 300 s of rest ends the stretch (with its record) and clears the micro count only.
  ScenarioRunner run = runnerWith(seconds(1400), seconds(2000), seconds(3000));
  run.setState(run.state().copyWith({.preToastSent = true}));
  auto fx = run.ticks(181, samples::idle(seconds(120)));              // rest dated back 120 s: 300 s at tick 181
  EXPECT_EQ(handlerBriefs(fx), (Briefs{"LogHistory:stretch:1280"}));  // after the 120 s roll-back
  EXPECT_EQ(run.state().microActive, Micros(0));
  EXPECT_EQ(run.state().shortActive, seconds(1880));
  EXPECT_EQ(run.state().longActive, seconds(2880));
  EXPECT_EQ(run.state().stretchActive, Micros(0));
  EXPECT_TRUE(run.state().preToastSent);
  // 900 s clears every count and the notice flag.
  fx = run.ticks(600, samples::idle(seconds(120)));
  EXPECT_EQ(handlerBriefs(fx), Briefs{});
  EXPECT_EQ(run.state().shortActive + run.state().longActive, Micros(0));
  EXPECT_FALSE(run.state().preToastSent);
}

TEST(ReducerTick, RestEndsWaitingAndShownBreaksAsNatural) {
  // A pending micro break ends at the first idle-rest tick: the rest began at the last input.
  ScenarioRunner waiting = runnerWith(seconds(1199), seconds(1199), seconds(1199));
  waiting.tick(samples::active());
  ASSERT_EQ(waiting.state().phase, Phase::headsUp);
  EXPECT_EQ(handlerBriefs(waiting.tick(samples::idle(seconds(125)))),
            (Briefs{"HideHeadsUp", "LogHistory:natural:micro"}));
  EXPECT_EQ(waiting.state().phase, Phase::counting);
  EXPECT_EQ(waiting.state().microActive, Micros(0));

  // During a shown break only a locked session is rest; 40 s of it ends a 40 s break.
  ScenarioRunner shown = runnerWith(seconds(0), seconds(0), seconds(0));
  shown.feed(TakeBreakNow{BreakKind::micro});
  shown.ticks(100, samples::idle(seconds(500)));
  EXPECT_EQ(shown.state().phase, Phase::inBreak);
  auto fx = shown.ticks(40, samples::locked());  // the first locked tick starts the rest
  EXPECT_EQ(handlerBriefs(fx), Briefs{});
  EXPECT_EQ(handlerBriefs(shown.ticks(1, samples::locked())), (Briefs{"DismissBreak", "LogHistory:natural:micro"}));
  EXPECT_EQ(shown.state().phase, Phase::counting);
}

TEST(ReducerScenario, TwentyMinuteDesktopRun) {
  ScenarioRunner run(desktop(), kStart, pelu::testing::localZoneRef());
  auto fx = run.ticks(1199, samples::active(seconds(5)));
  EXPECT_EQ(run.state().phase, Phase::counting);
  EXPECT_EQ(handlerBriefs(fx), Briefs{});
  const auto& due = run.tick(samples::active(seconds(5)));
  EXPECT_EQ(run.state().phase, Phase::headsUp);
  EXPECT_EQ(briefs(due), (Briefs{"ShowHeadsUp:micro", "UpdateTray", "PersistSnapshot"}));
  EXPECT_EQ(std::get<ShowHeadsUp>(due[0]).lead, seconds(10));
  fx = run.ticks(9, samples::active(seconds(5)));
  EXPECT_EQ(run.state().phase, Phase::headsUp);
  const auto& shown = run.tick(samples::active(seconds(5)));
  EXPECT_EQ(handlerBriefs(shown), (Briefs{"HideHeadsUp", "ShowBreak:micro:scheduler"}));
  EXPECT_EQ(std::get<ShowBreak>(shown[1]), (ShowBreak{BreakKind::micro, 40, Friction::balanced, "scheduler"}));
  run.ticks(40, samples::active(seconds(5)));
  EXPECT_EQ(handlerBriefs(run.feed(BreakCompleted{BreakKind::micro, 40, 30, false, false})),
            (Briefs{"LogHistory:completed:micro"}));
  EXPECT_EQ(run.state().microActive, Micros(0));
  EXPECT_EQ(run.state().shortActive, seconds(1210));
  // The post-break guard holds the next break for 60 s: it shows in the tray's due time.
  EXPECT_EQ(nextDueIn(run.state(), run.now().mono), seconds(1200));
}

TEST(ReducerScenario, MicroBreakNearTheHourlyRestBecomesTheHourlyRestWithItsNotice) {
  ScenarioRunner run = runnerWith(seconds(1199), seconds(3300), seconds(3300));
  EXPECT_EQ(handlerBriefs(run.tick(samples::active())), (Briefs{"ShowHeadsUp:short", "Notify:preBreakToast:short"}));
  ASSERT_TRUE(run.state().pending);
  EXPECT_EQ(run.state().pending->kind, BreakKind::short_);
  // A notice sent earlier in the cycle is not repeated.
  ScenarioRunner again = runnerWith(seconds(1199), seconds(3300), seconds(3300));
  again.setState(again.state().copyWith({.preToastSent = true}));
  EXPECT_EQ(handlerBriefs(again.tick(samples::active())), (Briefs{"ShowHeadsUp:short"}));

  // The early notice comes 50 s of active time before the hourly rest falls due.
  ScenarioRunner early = runnerWith(seconds(0), seconds(3548), seconds(0));
  EXPECT_EQ(handlerBriefs(early.tick(samples::active())), Briefs{});  // 51 s left
  EXPECT_EQ(handlerBriefs(early.tick(samples::active())), (Briefs{"Notify:preBreakToast:short"}));
  EXPECT_EQ(handlerBriefs(early.ticks(50, samples::active())), (Briefs{"ShowHeadsUp:short"}));
}

TEST(ReducerScenario, BreakThatGrowsDuringItsHeadsUpReannouncesItself) {
  // A micro break announced 7 s before shortActive reaches the upgrade margin (3300 s).
  ScenarioRunner run = runnerWith(seconds(1199), seconds(3292), seconds(0));
  EXPECT_EQ(handlerBriefs(run.tick(samples::active(seconds(5)))), (Briefs{"ShowHeadsUp:micro"}));
  EXPECT_EQ(handlerBriefs(run.ticks(6, samples::active(seconds(5)))), Briefs{});
  const auto& grown = run.tick(samples::active(seconds(5)));
  EXPECT_EQ(handlerBriefs(grown), (Briefs{"ShowHeadsUp:short", "Notify:preBreakToast:short"}));
  EXPECT_EQ(std::get<ShowHeadsUp>(grown[0]).lead, seconds(3));  // what is left of the heads-up
  EXPECT_EQ(run.state().phase, Phase::headsUp);
  EXPECT_EQ(handlerBriefs(run.ticks(3, samples::active(seconds(5)))),
            (Briefs{"HideHeadsUp", "ShowBreak:short:scheduler"}));
}

TEST(ReducerScenario, PostponedBreakReturnsOnlyWhenNothingHoldsItBack) {
  // An hourly rest postponed once, due back now.
  struct Case {
    const char* name;
    ActivitySample sample;
    bool quietBefore;  // a quiet reason held on the previous tick: the cooldown starts now
    Phase to;
    Briefs effects;
  };
  const Case cases[] = {
      {"at the keyboard", samples::active(seconds(5)), false, Phase::headsUp, {"ShowHeadsUp:short"}},
      {"resting", samples::idle(seconds(130)), false, Phase::snoozed, {}},
      {"quiet", samples::quiet({QuietReason::call}, seconds(5)), false, Phase::deferred, {}},
      {"exclusive 3D app",
       samples::quiet({QuietReason::d3dExclusive}, seconds(5)),
       false,
       Phase::deferred,
       {"Notify:d3dDeferred:short"}},
      {"in the cooldown", samples::active(seconds(5)), true, Phase::deferred, {}},
  };
  for (const auto& c : cases) {
    ScenarioRunner run = runnerWith(seconds(1300), seconds(3700), seconds(0));
    SchedulerState s = run.state();
    s.phase = Phase::snoozed;
    s.pending = PendingBreak{BreakKind::short_, run.now().mono, 1, Micros(0), false, run.now().mono, false};
    s.snoozeUntilMono = run.now().mono + seconds(1);
    if (c.quietBefore) s.lastQuiet = {QuietReason::fullscreen};
    run.setState(s);
    const auto& fx = run.tick(c.sample);
    EXPECT_EQ(run.state().phase, c.to) << c.name;
    EXPECT_EQ(handlerBriefs(fx), c.effects) << c.name;
  }
}

TEST(ReducerScenario, PromptTimesOutAsSkipped) {
  const ScheduleConfig& android = ScheduleConfig::forPlatform(PlatformKind::android);
  ScenarioRunner run = runnerWith(seconds(1199), seconds(3599), seconds(0), android);
  EXPECT_EQ(handlerBriefs(run.tick(samples::active())), (Briefs{"Notify:phonePrompt:short"}));
  EXPECT_EQ(run.state().phase, Phase::inBreak);
  ASSERT_TRUE(run.state().pending);
  EXPECT_TRUE(run.state().pending->prompt);
  EXPECT_EQ(nextDueIn(run.state(), run.now().mono), std::nullopt);
  EXPECT_EQ(handlerBriefs(run.ticks(299, samples::active())), Briefs{});
  // Work went on during the prompt, so the stretch (1199 s + 301 s) is recorded first.
  EXPECT_EQ(handlerBriefs(run.tick(samples::active())),
            (Briefs{"DismissBreak", "LogHistory:stretch:1500", "LogHistory:skipped:short"}));
  EXPECT_EQ(run.state().phase, Phase::counting);
  EXPECT_EQ(run.state().shortActive, Micros(0));
}

TEST(ReducerScenario, TypingExtendsTheHeadsUpByAtMostItsCap) {
  ScenarioRunner run = runnerWith(seconds(1199), seconds(0), seconds(0));
  run.tick(samples::active(seconds(2)));
  ASSERT_EQ(run.state().phase, Phase::headsUp);
  run.ticks(9, samples::active(seconds(2)));
  int extended = 0;
  while (run.state().phase == Phase::headsUp && extended < 200) {
    run.tick(samples::active(seconds(2)));
    ++extended;
  }
  EXPECT_EQ(extended, 61);  // 60 one-second extensions, then the break
  EXPECT_EQ(run.state().phase, Phase::inBreak);
  EXPECT_EQ(run.state().pending->typingExt, seconds(60));

  // Input idle of 3 s is not typing: the break comes on time.
  ScenarioRunner calm = runnerWith(seconds(1199), seconds(0), seconds(0));
  calm.ticks(11, samples::active(seconds(3)));
  EXPECT_EQ(calm.state().phase, Phase::inBreak);
}

TEST(ReducerScenario, BreakHeldBackByAFullscreenAppGrowsAndWaitsForTheCooldown) {
  const QuietSet fullscreen{QuietReason::fullscreen};
  ScenarioRunner run = runnerWith(seconds(1199), seconds(3000), seconds(3000));
  EXPECT_EQ(handlerBriefs(run.tick(samples::quiet(fullscreen))), Briefs{});
  EXPECT_EQ(run.state().phase, Phase::deferred);
  EXPECT_EQ(run.state().pending->kind, BreakKind::micro);
  EXPECT_EQ(nextDueIn(run.state(), run.now().mono), std::nullopt);
  // Still working in the fullscreen app: the counters run on and the break grows.
  run.ticks(299, samples::quiet(fullscreen));
  EXPECT_EQ(run.state().pending->kind, BreakKind::short_);
  EXPECT_EQ(run.state().phase, Phase::deferred);
  // The app closes: the break waits for the 120 s cooldown, then comes with its notice.
  auto fx = run.ticks(120, samples::active());  // the reasons cleared on the first of these
  EXPECT_EQ(handlerBriefs(fx), Briefs{});
  EXPECT_EQ(handlerBriefs(run.tick(samples::active())), (Briefs{"ShowHeadsUp:short", "Notify:preBreakToast:short"}));

  // An exclusive 3D app is noticed once per pending break.
  ScenarioRunner game = runnerWith(seconds(1199), seconds(0), seconds(0));
  fx = game.ticks(30, samples::quiet({QuietReason::d3dExclusive}));
  EXPECT_EQ(handlerBriefs(fx), (Briefs{"Notify:d3dDeferred:micro"}));

  // A quiet reason arriving during the heads-up hides the pill.
  ScenarioRunner call = runnerWith(seconds(1199), seconds(0), seconds(0));
  call.tick(samples::active());
  EXPECT_EQ(handlerBriefs(call.tick(samples::quiet({QuietReason::call}))), (Briefs{"HideHeadsUp"}));
  EXPECT_EQ(call.state().phase, Phase::deferred);
}

TEST(ReducerScenario, PostponedBreakComesBackWithoutASecondNotice) {
  ScenarioRunner run = runnerWith(seconds(1199), seconds(3599), seconds(0));
  run.tick(samples::active(seconds(5)));
  ASSERT_EQ(run.state().phase, Phase::headsUp);
  EXPECT_EQ(handlerBriefs(run.feed(BreakSnoozed{BreakKind::short_, seconds(300)})),
            (Briefs{"HideHeadsUp", "LogHistory:snoozed:short"}));
  run.ticks(299, samples::active(seconds(5)));
  EXPECT_EQ(run.state().phase, Phase::snoozed);
  EXPECT_EQ(handlerBriefs(run.tick(samples::active(seconds(5)))), (Briefs{"ShowHeadsUp:short"}));
  EXPECT_EQ(handlerBriefs(run.ticks(10, samples::active(seconds(5)))),
            (Briefs{"HideHeadsUp", "ShowBreak:short:snooze"}));
}

TEST(ReducerTick, TrayUpdatesWhenTheShownMinuteChanges) {
  ScenarioRunner run(desktop(), kStart, pelu::testing::localZoneRef());
  // Active ticks change the counters (saved every tick); the tray follows the rounded-up minutes:
  // 1200 s left shows 20, 1199 s to 1141 s still 20, 1140 s shows 19.
  std::vector<Micros> trayDue;
  for (int i = 0; i < 61; ++i) {
    const auto& fx = run.tick(samples::active());
    EXPECT_EQ(brief(fx.back()), "PersistSnapshot");
    for (const auto& e : fx)
      if (const auto* tray = std::get_if<UpdateTray>(&e)) trayDue.push_back(tray->nextDueIn.value());
  }
  EXPECT_EQ(trayDue, std::vector<Micros>{seconds(1140)});

  // A tick that only moves the tick stamps says nothing.
  run.feed(TakeBreakNow{BreakKind::micro});
  run.tick(samples::active());
  EXPECT_TRUE(run.tick(samples::active()).empty());

  // A paused scheduler without an end stays paused on every tick.
  run.feed(PauseRequested{});
  run.setState(run.state().copyWith({.clearPausedUntil = true}));
  run.ticks(100, samples::active());
  EXPECT_EQ(run.state().phase, Phase::paused);
}

TEST(NextDueIn, ByPhaseWithTheGuard) {
  SchedulerState s = SchedulerState::initial(desktop(), Now{seconds(1000), kStart});
  s.microActive = seconds(1300);
  s.shortActive = seconds(3700);
  s.lastBreakEndedMono = seconds(990);
  EXPECT_EQ(nextDueIn(s, seconds(1000)), seconds(50));
  s.lastBreakEndedMono.reset();
  EXPECT_EQ(nextDueIn(s, seconds(1000)), Micros(0));
  s.microActive = seconds(100);
  s.shortActive = seconds(100);
  s.longActive = seconds(7000);
  EXPECT_EQ(nextDueIn(s, seconds(1000)), seconds(200));
  s.phase = Phase::headsUp;
  s.headsUpEndsMono = seconds(1004);
  EXPECT_EQ(nextDueIn(s, seconds(1000)), seconds(4));
  EXPECT_EQ(nextDueIn(s, seconds(1010)), Micros(0));
  s.phase = Phase::snoozed;
  EXPECT_EQ(nextDueIn(s, seconds(1000)), Micros(0));  // no snooze end: due now
  for (Phase p : {Phase::paused, Phase::inBreak, Phase::deferred}) {
    s.phase = p;
    EXPECT_EQ(nextDueIn(s, seconds(1000)), std::nullopt);
  }
}

TEST(ReducerTick, DayRolloverResetsTheLongestStretch) {
  pelu::testing::ZoneGuard zone(0);
  ScenarioRunner run(desktop(), fromEpochMillis(1'709'683'190'000),
                     pelu::testing::localZoneRef());  // 2024-03-05 23:59:50 UTC
  run.ticks(5, samples::active());
  EXPECT_EQ(run.state().dayKey, "2024-03-05");
  EXPECT_EQ(run.state().longestStretchToday, seconds(5));
  run.ticks(10, samples::active());
  EXPECT_EQ(run.state().dayKey, "2024-03-06");
  EXPECT_EQ(run.state().longestStretchToday, seconds(15));  // raised again by the running stretch
  EXPECT_EQ(run.state().stretchActive, seconds(15));
}
