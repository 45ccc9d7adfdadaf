#include "app/desktop_scheduler_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/error_reporter.h"
#include "testing/desktop_harness.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using namespace pelu::testing;
using namespace std::chrono_literals;

// The method names of recorded fake calls: "showBreak(...)" -> "showBreak".
std::vector<std::string> names(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (const std::string& call : calls) out.push_back(call.substr(0, call.find('(')));
  return out;
}

bool reported(const ErrorCapture& capture, const std::string& text) {
  for (const ReportedError& r : capture.reports())
    if (r.error.find(text) != std::string::npos) return true;
  return false;
}

// The tick and queue rules, driven while the presenter holds a showBreak pending: the state
// changes at once, a timer firing behind a queued tick is dropped, feedback waits for the
// running job, and a failing tick is reported and does not block the next one.
TEST(DesktopSchedulerTest, QueueAndTickRulesWhileShowBreakIsHeld) {
  ZoneGuard zone(0);
  DesktopHarness h;
  DesktopSchedulerController& c = h.make();
  h.start();
  h.presenter->script().holdNext("showBreak");

  Job<void> take = c.takeBreakNow();
  processPostedEvents();
  ASSERT_EQ(h.presenter->script().heldCount("showBreak"), 1);
  EXPECT_FALSE(take.isDone());
  EXPECT_EQ(c.phase(), Phase::inBreak);
  ASSERT_TRUE(c.active().has_value());
  const BreakRequest request = c.active()->request;

  const int polls = h.quiet->script().countOf("poll");
  c.onTimerFired();
  EXPECT_TRUE(c.tickInFlight());
  c.onTimerFired();  // dropped: a tick is already queued
  h.presenter->report(FeedbackShown{BreakKind::micro});
  h.presenter->report(FeedbackCompleted{BreakKind::micro, 40, 30, false, false});
  processPostedEvents();
  EXPECT_EQ(h.quiet->script().countOf("poll"), polls) << "nothing runs behind the held job";
  EXPECT_TRUE(h.history->events().empty());

  h.presenter->script().release("showBreak");
  finish(take);
  drain(&c);
  EXPECT_TRUE(take.isOk());
  EXPECT_EQ(h.quiet->script().countOf("poll"), polls + 1) << "exactly one tick ran";
  EXPECT_FALSE(c.tickInFlight());
  ASSERT_EQ(h.history->events().size(), 1u);
  const HistoryEvent& logged = h.history->events()[0];
  EXPECT_EQ(logged.outcome, BreakOutcome::completed);
  EXPECT_EQ(logged.exercise, request.exerciseId) << "the active break's exercise fills the record";
  EXPECT_EQ(logged.actualSec, 40);
  EXPECT_FALSE(c.active().has_value());
  EXPECT_EQ(c.phase(), Phase::counting);
  EXPECT_EQ(h.presenter->script().countOf("showBreak"), 1) << "a completed break is not shown again";

  // A failing tick: reported through the queue, flag cleared, last reading kept.
  ErrorCapture capture;
  const std::optional<Now> before = c.lastNow();
  h.quiet->script().failNext("poll", "detector gone");
  h.clock.advance(1s);
  Job<void> failed = c.tickOnce();
  finish(failed);
  drain(&c);
  EXPECT_TRUE(failed.isFailed());
  EXPECT_FALSE(c.tickInFlight());
  EXPECT_EQ(c.lastNow(), before);
  EXPECT_TRUE(reported(capture, "detector gone"));
  c.onTimerFired();
  drain(&c);
  EXPECT_EQ(c.lastNow(), h.clock.now()) << "the next firing ticks again";
}

// A presenter that reports from inside its own showBreak call, as a surface that fails at
// once might: the report must reach the scheduler only after the current job.
class EagerPresenter : public FakeBreakPresenter {
 public:
  const DesktopSchedulerController* controller = nullptr;
  std::vector<Phase> phasesAfterReport;
  Job<void> showBreak(const BreakRequest& request) override {
    Job<void> answer = FakeBreakPresenter::showBreak(request);
    report(FeedbackSkipped{request.kind});
    QCoreApplication::processEvents();  // even an event loop turn here must not run it
    phasesAfterReport.push_back(controller->phase());
    return answer;
  }
};

TEST(DesktopSchedulerTest, FeedbackFromInsideAServiceCallIsNotReentered) {
  ZoneGuard zone(0);
  DesktopHarness h;
  auto eager = std::make_shared<EagerPresenter>();
  h.presenter = eager;
  DesktopSchedulerController& c = h.make();
  eager->controller = &c;
  h.start();
  finish(c.takeBreakNow());
  drain(&c);
  EXPECT_EQ(eager->phasesAfterReport, std::vector<Phase>{Phase::inBreak});
  EXPECT_EQ(c.phase(), Phase::counting) << "the skip ran after the job";
  ASSERT_EQ(h.history->events().size(), 1u);
  EXPECT_EQ(h.history->events()[0].outcome, BreakOutcome::skipped);
}

struct EffectCase {
  std::string name;
  std::vector<Effect> effects;
  std::function<void(ScheduleConfig&)> edit;
  std::vector<std::string> presenterCalls;  // method names
  std::vector<std::string> noticeCalls;     // full call texts
  int traySets = 0;
  bool failShowBreak = false;
};

TEST(DesktopSchedulerTest, EffectListsRunInOrderWithTheHeadsUpSkip) {
  ZoneGuard zone(0);
  const ShowBreak show{BreakKind::micro, 40, Friction::balanced, "scheduler"};
  const std::vector<EffectCase> cases = {
      {"hide then show: only the show", {HideHeadsUp{}, show}, {}, {"showBreak"}, {}},
      {"show then hide: both", {show, HideHeadsUp{}}, {}, {"showBreak", "hideHeadsUp"}, {}},
      {"hide then dismiss: both", {HideHeadsUp{}, DismissBreak{}}, {}, {"hideHeadsUp", "dismissBreak"}, {}},
      {"hide, heads-up, show",
       {HideHeadsUp{}, ShowHeadsUp{BreakKind::micro, 10s}, show},
       {},
       {"showHeadsUp", "showBreak"},
       {}},
      {"notify hourly 300 s",
       {Notify{NoticeKind::preBreakToast, BreakKind::short_}},
       {},
       {},
       {"show(NoticeKind.preBreakToast, BreakKind.short, 5)"}},
      {"notify hourly 150 s rounds up",
       {Notify{NoticeKind::preBreakToast, BreakKind::short_}},
       [](ScheduleConfig& c) { c.shortDuration = 150s; },
       {},
       {"show(NoticeKind.preBreakToast, BreakKind.short, 3)"}},
      {"notify micro 40 s",
       {Notify{NoticeKind::d3dDeferred, BreakKind::micro}},
       {},
       {},
       {"show(NoticeKind.d3dDeferred, BreakKind.micro, 1)"}},
      {"tray", {UpdateTray{}, UpdateTray{}}, {}, {}, {}, 2},
      {"failing show: the rest still runs", {show, HideHeadsUp{}}, {}, {"showBreak", "hideHeadsUp"}, {}, 0, true},
  };
  for (const EffectCase& ec : cases) {
    ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows);
    if (ec.edit) ec.edit(config);
    DesktopHarness h(config);
    DesktopSchedulerController& c = h.make();
    ErrorCapture capture;
    if (ec.failShowBreak) h.presenter->script().failNext("showBreak", "no surface");
    int notified = 0;
    QObject::connect(&c, &SchedulerController::changed, [&] { ++notified; });
    Job<void> ran = c.runEffectList(ec.effects, h.clock.now());
    finish(ran);
    drain(&c);
    EXPECT_TRUE(ran.isOk()) << ec.name;
    EXPECT_EQ(names(h.presenter->script().calls()), ec.presenterCalls) << ec.name;
    EXPECT_EQ(h.notifications->script().callsTo("show"), ec.noticeCalls) << ec.name;
    EXPECT_EQ(static_cast<int>(h.tray->statuses().size()), ec.traySets) << ec.name;
    EXPECT_EQ(reported(capture, "no surface"), ec.failShowBreak) << ec.name;
    EXPECT_GE(notified, 1) << ec.name;
  }
}

// A ShowBreak that fails is fed back as BreakPresentFailed after the current job: the break
// is logged as failed and postponed, never left waiting on screen.
TEST(DesktopSchedulerTest, FailedShowBreakBecomesPresentFailed) {
  ZoneGuard zone(0);
  DesktopHarness h;
  DesktopSchedulerController& c = h.make();
  h.start();
  ErrorCapture capture;
  h.presenter->script().failNext("showBreak", "overlay: no monitor");
  finish(c.takeBreakNow());
  drain(&c);
  EXPECT_TRUE(reported(capture, "overlay: no monitor"));
  EXPECT_EQ(c.phase(), Phase::snoozed);
  ASSERT_EQ(h.history->events().size(), 1u);
  EXPECT_EQ(h.history->events()[0].outcome, BreakOutcome::failed);
  EXPECT_FALSE(c.active().has_value()) << "a failed break is over";
}

TEST(DesktopSchedulerTest, SnapshotWritesAreThrottledToOncePer30Seconds) {
  ZoneGuard zone(0);
  DesktopHarness h;
  DesktopSchedulerController& c = h.make();
  auto persistAt = [&](Micros mono) {
    finish(c.runEffectList({PersistSnapshot{}}, Now{mono, h.clock.wall}));
    return h.snapshotWrites();
  };
  EXPECT_EQ(persistAt(0s), 1) << "the first write of the controller's life";
  EXPECT_EQ(persistAt(29s), 1);
  EXPECT_EQ(persistAt(30s), 2);
  EXPECT_EQ(persistAt(59s), 2);
  EXPECT_EQ(persistAt(60s), 3);

  // stop writes unconditionally; its stamp still throttles after a new start.
  h.clock.mono = 100s;
  h.start();
  finish(c.stop());
  EXPECT_EQ(h.snapshotWrites(), 4);
  EXPECT_EQ(c.lastPersistMono(), std::optional<Micros>(100s));
  h.start();
  EXPECT_EQ(persistAt(110s), 4);
  EXPECT_EQ(persistAt(130s), 5);
}

struct ReplayCase {
  std::string name;
  std::string snapshot;               // stored text
  std::optional<Micros> expectedGap;  // the replayed suspension, none for no replay
  bool logged = false;                // the unreadable-snapshot line
};

// A saved state whose last tick lies `age` before the harness's wall time, with a 25 min work
// stretch: a replayed suspension of at least microResetRest logs that stretch at now - gap.
std::string snapshotAged(DesktopHarness& h, const ScheduleConfig& config, Micros age) {
  SchedulerState::Changes changes;
  changes.stretchActive = 1500s;
  changes.microActive = 100s;
  return SchedulerState::initial(config, Now{0s, h.clock.wall - age}).copyWith(changes).toJsonString();
}

TEST(DesktopSchedulerTest, StartRestoresTheSnapshotAndReplaysASuspension) {
  ZoneGuard zone(0);
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows);
  config.microResetRest = 20s;
  DesktopHarness probe(config);
  const std::vector<ReplayCase> cases = {
      {"31 s old", snapshotAged(probe, config, 31s), 31s},
      {"two days old: one day", snapshotAged(probe, config, 48h), 86400s},
      {"exactly 30 s old", snapshotAged(probe, config, 30s), std::nullopt},
      {"malformed", "{\"v\": 1, ", std::nullopt, true},
      {"wall time out of range", R"({"v":1,"phase":"counting","lastTickWall":9000000000000000000})", std::nullopt,
       true},
  };
  for (const ReplayCase& rc : cases) {
    DesktopHarness h(config);
    h.kv->values()["pp.scheduler.snapshot"] = rc.snapshot;
    DesktopSchedulerController& c = h.make();
    ErrorCapture capture;
    h.start();
    drain(&c);
    const auto& events = h.history->events();
    if (rc.expectedGap) {
      ASSERT_EQ(events.size(), 1u) << rc.name;
      EXPECT_EQ(events[0].type, HistoryEventType::stretch) << rc.name;
      EXPECT_EQ(events[0].sec, 1500) << rc.name;
      EXPECT_EQ(events[0].time, h.clock.wall - *rc.expectedGap) << rc.name;
      EXPECT_EQ(c.state().microActive, 0s) << rc.name;
    } else {
      EXPECT_TRUE(events.empty()) << rc.name;
    }
    bool sawLine = false;
    for (const std::string& line : capture.lines())
      if (line.rfind("Ignoring unreadable scheduler snapshot: ", 0) == 0) sawLine = true;
    EXPECT_EQ(sawLine, rc.logged) << rc.name;
    if (rc.logged) {
      EXPECT_EQ(c.state(), SchedulerState::initial(config, h.clock.now())) << rc.name;
    }
    if (!rc.logged && !rc.expectedGap) {
      EXPECT_EQ(c.state().microActive, 100s) << rc.name << ": restored";
    }
    EXPECT_TRUE(c.timerActive()) << rc.name;
  }
}

TEST(DesktopSchedulerTest, TickFeedsSuspendedFirstThenTheTickAtOneReading) {
  ZoneGuard zone(0);
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows);
  config.microResetRest = 40s;
  DesktopHarness h(config);
  DesktopSchedulerController& c = h.make();
  h.start();
  h.sample(activeSample());
  for (int i = 0; i < 5; ++i) h.tick();
  EXPECT_EQ(c.state().microActive, 5s);
  h.tick(45s);  // a sleep
  EXPECT_EQ(c.state().microActive, 0s) << "the 45 s suspension reset the micro counter";
  EXPECT_EQ(c.state().lastTickMono, h.clock.mono);
  EXPECT_EQ(c.lastNow(), h.clock.now());
  h.tick();
  EXPECT_EQ(c.state().microActive, 1s) << "the tick after it counts one second again";
}

TEST(DesktopSchedulerTest, QuietReasonsMergeIntoTheTickSample) {
  ZoneGuard zone(0);
  struct Case {
    QuietSet sampled;
    std::optional<QuietSet> polled;
    QuietSet expected;
  };
  const std::vector<Case> cases = {
      {{}, QuietSet{QuietReason::fullscreen}, {QuietReason::fullscreen}},
      {{QuietReason::call}, QuietSet{QuietReason::fullscreen}, {QuietReason::call, QuietReason::fullscreen}},
      {{QuietReason::call}, std::nullopt, {QuietReason::call}},
      {{QuietReason::call}, QuietSet{}, {QuietReason::call}},
  };
  for (const Case& qc : cases) {
    DesktopHarness h;
    DesktopSchedulerController& c = h.make();
    h.start();
    ActivitySample s = activeSample();
    s.quiet = qc.sampled;
    h.sample(s);
    h.quiet->setReasons(qc.polled);
    h.tick();
    EXPECT_EQ(c.state().lastQuiet, qc.expected);
    EXPECT_EQ(c.lastSample().quiet, qc.sampled) << "the kept sample is not changed";
  }
}

// LogHistory fills in the active break's exercise and clears the active break after the list
// when the outcome ends the break.
TEST(DesktopSchedulerTest, LogHistoryClearsTheActiveBreakByOutcome) {
  ZoneGuard zone(0);
  struct Case {
    std::optional<BreakOutcome> outcome;  // none: a stretch record
    bool clears;
  };
  const std::vector<Case> cases = {
      {BreakOutcome::snoozed, false}, {BreakOutcome::completed, true}, {BreakOutcome::skipped, true},
      {BreakOutcome::escaped, true},  {BreakOutcome::natural, true},   {BreakOutcome::failed, true},
      {std::nullopt, false},
  };
  for (const Case& lc : cases) {
    DesktopHarness h;
    DesktopSchedulerController& c = h.make();
    Job<ActiveBreak> prepared = c.prepareBreak(BreakKind::micro, 40, Friction::balanced, "scheduler");
    finish(prepared);
    ASSERT_TRUE(prepared.isOk()) << prepared.errorText();
    const HistoryEvent record =
        lc.outcome ? HistoryEvent::breakEvent(BreakKind::micro, *lc.outcome, 40, std::nullopt, std::nullopt, false,
                                              false, Friction::balanced, PlatformKind::windows, h.clock.wall)
                   : HistoryEvent::stretch(PlatformKind::windows, 1500, h.clock.wall);
    finish(c.runEffectList({LogHistory{record}, UpdateTray{}}, h.clock.now()));
    const std::string name = lc.outcome ? enumText(*lc.outcome) : "stretch";
    EXPECT_EQ(c.active().has_value(), !lc.clears) << name;
    ASSERT_EQ(h.history->events().size(), 1u) << name;
    const std::optional<std::string> expectedExercise =
        lc.outcome ? std::optional<std::string>(prepared.value().request.exerciseId) : std::nullopt;
    EXPECT_EQ(h.history->events()[0].exercise, expectedExercise) << name;
  }

  // A failing append is reported and still ends the break.
  DesktopHarness h;
  DesktopSchedulerController& c = h.make();
  finish(c.prepareBreak(BreakKind::micro, 40, Friction::balanced, "scheduler"));
  ErrorCapture capture;
  h.history->script().failNext("append", "disk full");
  Job<void> ran = c.runEffectList(
      {LogHistory{HistoryEvent::breakEvent(BreakKind::micro, BreakOutcome::completed, 40, 40, 30, false, false,
                                           Friction::balanced, PlatformKind::windows, h.clock.wall)}},
      h.clock.now());
  finish(ran);
  EXPECT_TRUE(ran.isOk());
  EXPECT_TRUE(reported(capture, "disk full"));
  EXPECT_FALSE(c.active().has_value());
}

// A report that the reducer ignores leaves the surface in place: the break (or the pill) is
// shown again.
TEST(DesktopSchedulerTest, RefusedSnoozeShowsTheBreakAgain) {
  ZoneGuard zone(0);
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows);
  config.friction = Friction::strict;  // a micro break may not be postponed
  DesktopHarness h(config);
  DesktopSchedulerController& c = h.make();
  h.start();
  finish(c.takeBreakNow());
  drain(&c);
  const BreakRequest request = *h.presenter->shownRequest();
  h.report(FeedbackSnoozed{BreakKind::micro, 300s});
  EXPECT_EQ(c.phase(), Phase::inBreak);
  const auto shows = h.presenter->script().callsTo("showBreak");
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[1], shows[0]) << "the same request again";
  EXPECT_EQ(h.history->events().size(), 0u);

  // Balanced friction: the snooze is taken and the break is not shown again.
  DesktopHarness b;
  DesktopSchedulerController& cb = b.make();
  b.start();
  finish(cb.takeBreakNow());
  drain(&cb);
  b.report(FeedbackSnoozed{BreakKind::micro, 60s});
  EXPECT_EQ(cb.phase(), Phase::snoozed);
  EXPECT_EQ(b.presenter->script().countOf("showBreak"), 1);
}

// A heads-up whose postpone is refused shows the pill again for the time that is left.
TEST(DesktopSchedulerTest, RefusedHeadsUpSnoozeShowsThePillAgain) {
  ZoneGuard zone(0);
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows);
  config.friction = Friction::strict;
  config.microEvery = 30s;
  DesktopHarness h(config);
  DesktopSchedulerController& c = h.make();
  h.start();
  h.sample(activeSample());
  while (c.phase() != Phase::headsUp) h.tick();
  h.tick();
  h.tick();  // 8 s of the 10 s lead left
  h.report(FeedbackSnoozed{BreakKind::micro, 300s});
  EXPECT_EQ(c.phase(), Phase::headsUp);
  const auto pills = h.presenter->script().callsTo("showHeadsUp");
  ASSERT_EQ(pills.size(), 2u);
  EXPECT_EQ(pills[1], "showHeadsUp(BreakKind.micro, " + formatDuration(8s) + ")");
}

TEST(DesktopSchedulerTest, BlinkSetCompletionMarksTheSlotBeforeLogging) {
  ZoneGuard zone(0);
  DesktopHarness h;
  h.clock.wall = pelu::testing::fromLocal(2024, 3, 5, 10, 5);
  DesktopSchedulerController& c = h.make();
  h.start();
  finish(c.takeBreakNow());
  drain(&c);
  ASSERT_TRUE(c.active() && c.active()->request.blinkSet);
  h.report(FeedbackCompleted{BreakKind::micro, 130, 30, true, false});
  EXPECT_EQ(c.picker().blinkDoneOn(h.clock.wall, pelu::testing::localZone()), (std::set<std::int64_t>{600}));
  ASSERT_EQ(h.history->events().size(), 1u);
  EXPECT_TRUE(h.history->events()[0].blinkSet);
  EXPECT_NE(h.kv->values()["pp.picker.v1"].find("600"), std::string::npos);
}

// The break screen reports a completion it has already decided even when the scheduler ends
// the break under it (its completion view cut short). The completion is recorded once: unless
// the scheduler's own ending recorded the break already, and never twice.
TEST(DesktopSchedulerTest, ACompletionArrivingAfterTheSchedulerEndedTheBreakIsRecordedOnce) {
  ZoneGuard zone(0);
  {
    // Paused during the completion view: the pause records nothing, the completion is kept.
    DesktopHarness h;
    DesktopSchedulerController& c = h.make();
    h.start();
    finish(c.takeBreakNow());
    drain(&c);
    const std::string exercise = h.presenter->shownRequest()->exerciseId;
    finish(c.pauseUntil(h.clock.wall + 1h));
    drain(&c);
    ASSERT_EQ(c.phase(), Phase::paused);
    EXPECT_TRUE(h.history->events().empty());
    h.report(FeedbackCompleted{BreakKind::micro, 41, 30, false, true});
    ASSERT_EQ(h.history->events().size(), 1u);
    const HistoryEvent& line = h.history->events()[0];
    EXPECT_EQ(line.outcome, BreakOutcome::completed);
    EXPECT_EQ(line.kind, BreakKind::micro);
    EXPECT_EQ(line.actualSec, 41);
    EXPECT_EQ(line.farLookSec, 30);
    EXPECT_TRUE(line.auto_);
    EXPECT_EQ(line.exercise, exercise);
    EXPECT_EQ(c.phase(), Phase::paused) << "the late report changes nothing else";
    // A second report of the same break is not recorded again.
    h.report(FeedbackCompleted{BreakKind::micro, 41, 30, false, true});
    EXPECT_EQ(h.history->events().size(), 1u);
  }
  {
    // Ended by a suspension, which records the break as natural: the late completion adds no
    // second line for it.
    DesktopHarness h;
    DesktopSchedulerController& c = h.make();
    h.start();
    finish(c.takeBreakNow());
    drain(&c);
    h.tick(10min);
    ASSERT_EQ(c.phase(), Phase::counting);
    ASSERT_EQ(h.history->events().size(), 1u);
    EXPECT_EQ(h.history->events()[0].outcome, BreakOutcome::natural);
    h.report(FeedbackCompleted{BreakKind::micro, 41, 30, false, true});
    EXPECT_EQ(h.history->events().size(), 1u);
  }
  {
    // A completion for another kind, or after the next break was shown, is not the ended one.
    DesktopHarness h;
    DesktopSchedulerController& c = h.make();
    h.start();
    finish(c.takeBreakNow());
    drain(&c);
    finish(c.pauseUntil(h.clock.wall + 1h));
    drain(&c);
    h.report(FeedbackCompleted{BreakKind::long_, 300, 0, false, false});
    EXPECT_TRUE(h.history->events().empty());
    finish(c.resume());
    finish(c.takeBreakNow());
    drain(&c);
    finish(c.pauseUntil(h.clock.wall + 1h));
    drain(&c);
    h.report(FeedbackSkipped{BreakKind::micro});
    h.report(FeedbackCompleted{BreakKind::micro, 41, 30, false, true});
    EXPECT_TRUE(h.history->events().empty()) << "the break was left before the completion came";
  }
}

TEST(DesktopSchedulerTest, NoticeActionsAndTrayCommands) {
  ZoneGuard zone(0);
  {  // Before start (and after stop) tray commands open the app; quit still quits.
    DesktopHarness h;
    DesktopSchedulerController& c = h.make();
    int opened = 0;
    int quits = 0;
    c.onOpenApp = [&] { ++opened; };
    c.onQuit = [&] {
      ++quits;
      return Job<void>::fromValue();
    };
    h.tray->click(TrayCommand::pause30m);
    drain(&c);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(c.phase(), Phase::counting);
    h.tray->click(TrayCommand::quit);
    drain(&c);
    EXPECT_EQ(quits, 1);
  }
  {  // A postpone without a break kind while nothing is pending does nothing.
    DesktopHarness h;
    DesktopSchedulerController& c = h.make();
    h.start();
    const auto before = c.state();
    h.notifications->act(NoticeAction{NoticeKind::preBreakToast, NoticeActionId::postpone, std::nullopt});
    drain(&c);
    EXPECT_EQ(c.state(), before);
    h.notifications->act(NoticeAction{NoticeKind::preBreakToast, NoticeActionId::takeNow, std::nullopt});
    drain(&c);
    EXPECT_EQ(c.phase(), Phase::inBreak);
    EXPECT_EQ(c.state().pending->kind, BreakKind::short_) << "take-now without a kind takes an hourly rest";
    h.notifications->act(NoticeAction{NoticeKind::preBreakToast, NoticeActionId::skip, std::nullopt});
    drain(&c);
    EXPECT_EQ(c.phase(), Phase::counting);
    ASSERT_EQ(h.history->events().size(), 1u);
    EXPECT_EQ(h.history->events()[0].outcome, BreakOutcome::skipped);
    h.notifications->act(NoticeAction{NoticeKind::preBreakToast, NoticeActionId::pauseHour, std::nullopt});
    drain(&c);
    EXPECT_EQ(c.phase(), Phase::paused);
    EXPECT_EQ(c.state().pausedUntil, h.clock.wall + 1h);
    h.tray->click(TrayCommand::resume);
    drain(&c);
    EXPECT_EQ(c.phase(), Phase::counting);
    h.tray->click(TrayCommand::pause30m);
    drain(&c);
    EXPECT_EQ(c.state().pausedUntil, h.clock.wall + 30min);
    EXPECT_EQ(h.tray->lastStatus()->phase, Phase::paused);
  }
}

// After dispose nothing reaches the controller any more: no tick, no service stream, no tray
// command, and its listeners hear nothing.
TEST(DesktopSchedulerTest, DisposeStopsTheTimerTheStreamsAndTheListeners) {
  ZoneGuard zone(0);
  DesktopHarness h;
  DesktopSchedulerController& c = h.make();
  int opened = 0;
  c.onOpenApp = [&] { ++opened; };
  h.start();
  ASSERT_TRUE(c.timerActive());
  int changes = 0;
  QObject::connect(&c, &SchedulerController::changed, [&] { ++changes; });
  h.sample(activeSample());
  ASSERT_EQ(c.lastSample(), activeSample());

  c.dispose();
  EXPECT_TRUE(c.isDisposed());
  EXPECT_FALSE(c.timerActive());
  const SchedulerState before = c.state();
  ActivitySample idle;
  idle.inputIdle = 10min;
  h.sample(idle);
  h.notifications->act(NoticeAction{NoticeKind::preBreakToast, NoticeActionId::takeNow, std::nullopt});
  h.tray->click(TrayCommand::pause30m);
  h.presenter->report(FeedbackCompleted{});
  drain(&c);
  EXPECT_EQ(c.lastSample(), activeSample());
  EXPECT_EQ(c.state(), before);
  EXPECT_EQ(opened, 0);
  // A job still asked for runs, but no listener hears of it.
  finish(c.takeBreakNow());
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(c.queueIdle());
}

TEST(DesktopSchedulerTest, PauseUntilTomorrowAcrossTheYearEnd) {
  ZoneGuard zone(0);
  DesktopHarness h;
  h.clock.wall = pelu::testing::fromLocal(2024, 12, 31, 23, 30);
  DesktopSchedulerController& c = h.make();
  h.start();
  finish(c.pauseUntilTomorrow());
  EXPECT_EQ(c.state().pausedUntil, pelu::testing::fromLocal(2025, 1, 1, 6, 0));
  EXPECT_EQ(c.nextDueIn(), std::nullopt);
}

// Mend: a double press of start, or a stop while the start is under way, never starts twice
// or leaves a timer behind.
TEST(DesktopSchedulerTest, RepeatedStartAndStopAreSafe) {
  ZoneGuard zone(0);
  DesktopHarness h;
  DesktopSchedulerController& c = h.make();
  h.tray->script().holdNext("init");
  Job<void> first = c.start();
  Job<void> second = c.start();
  EXPECT_TRUE(first.sameAs(second)) << "a second start answers the start under way";
  Job<void> stopped = c.stop();
  h.tray->script().release("init");
  finish(stopped);
  EXPECT_TRUE(first.isOk());
  EXPECT_TRUE(stopped.isOk());
  EXPECT_FALSE(c.timerActive()) << "the stop ran after the start";
  EXPECT_FALSE(c.isRunning());
  EXPECT_EQ(h.tray->script().countOf("init"), 1);

  h.start();
  h.start();
  EXPECT_EQ(h.activity->script().countOf("start"), 2) << "once per real start";
  h.report(FeedbackShown{BreakKind::micro});
  finish(c.takeBreakNow());
  drain(&c);
  h.report(FeedbackSkipped{BreakKind::micro});
  EXPECT_EQ(h.history->events().size(), 1u) << "one subscription, one record";

  // A start that fails part-way can be tried again.
  finish(c.stop());
  ErrorCapture capture;
  h.notifications->script().failNext("init", "no notices");
  Job<void> failedStart = c.start();
  finish(failedStart);
  EXPECT_TRUE(failedStart.isFailed());
  EXPECT_FALSE(c.isRunning());
  EXPECT_FALSE(c.timerActive());
  h.start();
  EXPECT_TRUE(c.isRunning());
}

// Mend: every end goes through the orderly stop, so feedback queued before the end is logged
// and the last state is written before the quit hook runs.
TEST(DesktopSchedulerTest, QuitAndExitDrainTheQueueAndWriteTheSnapshot) {
  ZoneGuard zone(0);
  for (bool viaTray : {true, false}) {
    DesktopHarness h;
    DesktopSchedulerController& c = h.make();
    h.start();
    finish(c.takeBreakNow());
    drain(&c);
    std::vector<std::string> order;
    c.onQuit = [&] {
      order.push_back("quit with " + std::to_string(h.history->events().size()) + " records");
      return Job<void>::fromValue();
    };
    h.presenter->report(FeedbackCompleted{BreakKind::micro, 40, 30, false, false});  // not yet delivered
    if (viaTray) {
      h.tray->click(TrayCommand::quit);
      h.tray->click(TrayCommand::quit);  // a double click quits once
      drain(&c);
      EXPECT_EQ(order, std::vector<std::string>{"quit with 1 records"});
    } else {
      QCoreApplication::processEvents();  // the feedback reaches the queue
      c.stopForExit();
      EXPECT_EQ(h.history->events().size(), 1u);
    }
    EXPECT_FALSE(c.isRunning());
    EXPECT_FALSE(h.activity->isStarted());
    auto saved = SchedulerState::tryParse(h.kv->values()["pp.scheduler.snapshot"], c.config());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->phase, Phase::counting) << "the snapshot holds the last state";
  }
}

TEST(DesktopSchedulerTest, DestroyedWhileAJobWaitsOnAService) {
  ZoneGuard zone(0);
  DesktopHarness h;
  DesktopSchedulerController& c = h.make();
  h.start();
  h.presenter->script().holdNext("showBreak");
  Job<void> take = c.takeBreakNow();
  Job<void> queued = c.tickOnce();
  processPostedEvents();
  ASSERT_EQ(h.presenter->script().heldCount("showBreak"), 1);
  h.controller.reset();
  EXPECT_TRUE(queued.isFailed()) << "a job that never started fails with the queue";
  h.presenter->script().release("showBreak");
  processPostedEvents();
  EXPECT_TRUE(take.isFailed()) << "the running job ends without touching the destroyed controller";
}

// The tick runs on the injected timers: once a period of their time, again from the start when
// the period changes, and no more after the stop.
TEST(DesktopSchedulerTest, TheTickRunsOnTheInjectedTimers) {
  ZoneGuard zone(0);
  DesktopHarness h;
  DesktopSchedulerController& c = h.make();
  h.start();
  EXPECT_TRUE(c.timerActive());
  const auto polls = [&] {
    drain(&c);
    return h.quiet->script().countOf("poll");
  };
  const int before = polls();
  h.timers.advance(999ms);
  EXPECT_EQ(polls(), before);
  h.timers.advance(1ms);
  EXPECT_EQ(polls(), before + 1);
  c.setTickPeriod(3s);
  h.timers.advance(2999ms);
  EXPECT_EQ(polls(), before + 1);
  h.timers.advance(1ms);
  EXPECT_EQ(polls(), before + 2);
  finish(c.stop());
  EXPECT_FALSE(c.timerActive());
  EXPECT_EQ(h.timers.activeTimers(), 0);
}

}  // namespace
}  // namespace pelu
