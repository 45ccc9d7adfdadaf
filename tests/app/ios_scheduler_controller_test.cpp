// The iOS scheduler wired to the in-app presenter, the iOS bridge fake and the link launcher
// fake, over a memory preference store and a scripted clock.
#include "app/ios_scheduler_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "platform/inapp/in_app_break_presenter.h"
#include "testing/desktop_harness.h"
#include "testing/fakes/fake_ios_bridge.h"
#include "testing/fakes/fake_link_launcher.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using namespace pelu::testing;

// Each test gets a fresh controller over fakes it can read and steer directly. A typical test
// opens a break through a pending action, reports feedback as the presenter would, then checks the
// stored keys, the history events and the launcher.
class IosSchedulerTest : public ::testing::Test {
 protected:
  // The lengths and tracked apps are set before make(), so the controller is built with them.
  // Tests rely on the numbers: 180 s for a short break, 20 s for a micro one.
  IosSchedulerTest() {
    config.shortDuration = 180s;
    config.microDuration = 20s;
    config.trackedApps = {"youtube", "safari"};
    make();
  }
  ~IosSchedulerTest() override {
    if (controller) controller->dispose();
  }
  void make(bool withBridge = true) {
    PlatformServices s;
    s.kind = PlatformKind::ios;
    s.history = history;
    s.presenter = presenter;
    s.notifications = std::make_shared<FakeNotificationService>();
    if (withBridge) s.iosBridge = bridge;
    controller = std::make_unique<IosSchedulerController>(config, launcher.launcher(), PickerState::fresh(3), prefs,
                                                          presenter, s, clock.source());
  }
  // The assertion ends only this helper, not the calling test, so a failed job is recorded while
  // the test body carries on.
  void run(Job<void> job) {
    finish(job);
    ASSERT_TRUE(job.isOk()) << job.errorText();
  }
  // Lets queued feedback arrive and the serial queue run dry.
  void settle() {
    // An idle queue may only mean that the feedback has not arrived yet, so idleness counts only
    // from the tenth round (i = 9). After 200 rounds the wait ends without failing, and the
    // caller's checks then show what is missing.
    for (int i = 0; i < 200; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (i > 8 && controller->queueIdle()) return;
    }
  }
  void report(const BreakFeedback& f) {
    presenter->report(f);
    settle();
  }
  // Starts and opens a break for a tracked app through a pending action.
  void breakFor(const std::string& app, BreakKind kind = BreakKind::short_) {
    // The action has to be queued before start() or onAppResumed(), since those are the calls that
    // collect it. One helper therefore serves both the first break of a test and later ones.
    bridge->queueAction(PendingAction{kind, app});
    if (!controller->isRunning()) {
      run(controller->start());
    } else {
      run(controller->onAppResumed());
    }
  }
  bool has(const std::string& key) const { return kv->values().count(key) > 0; }

  // Declared first, so the zone is in place before the other members are built and until after
  // they are destroyed.
  ZoneGuard zone{0};
  ScriptedClock clock;
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::ios);
  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  PrefsStore prefs{kv, PlatformKind::ios};
  std::shared_ptr<FakeHistoryStore> history = std::make_shared<FakeHistoryStore>();
  std::shared_ptr<InAppBreakPresenter> presenter = std::make_shared<InAppBreakPresenter>();
  std::shared_ptr<FakeIosBridge> bridge = std::make_shared<FakeIosBridge>();
  FakeLinkLauncher launcher;
  // Declared last and so destroyed first, while the clock and launcher it was built with still
  // exist.
  std::unique_ptr<IosSchedulerController> controller;
};

TEST_F(IosSchedulerTest, APendingActionOpensABreakForTheTrackedApp) {
  breakFor("youtube");
  // Starting pushes the tracked list once, in configuration order.
  EXPECT_EQ(bridge->pushes(), (std::vector<std::vector<std::string>>{{"youtube", "safari"}}));
  ASSERT_TRUE(presenter->shownRequest().has_value());
  const BreakRequest& shown = *presenter->shownRequest();
  EXPECT_EQ(shown.kind, BreakKind::short_);
  EXPECT_EQ(shown.durationSec, 180);
  EXPECT_EQ(shown.source, "ios:youtube");
  EXPECT_FALSE(shown.exerciseId.empty());
  EXPECT_EQ(controller->phase(), Phase::inBreak);
  EXPECT_EQ(controller->active()->request, shown);
  EXPECT_EQ(bridge->resumeCount(), 1);
}

TEST_F(IosSchedulerTest, ResumeWhileABreakIsShownTakesNoAction) {
  breakFor("youtube");
  bridge->queueAction(PendingAction{BreakKind::micro, "x"});
  run(controller->onAppResumed());
  // The single call is the one from the start; the second action stays queued for a later resume.
  EXPECT_EQ(bridge->script().countOf("takePendingAction"), 1);
  EXPECT_EQ(bridge->resumeCount(), 2);  // afterResume is still waited for
  EXPECT_EQ(bridge->pendingCount(), 1u);
}

TEST_F(IosSchedulerTest, ResumeBeforeStartDoesNothing) {
  QSignalSpy changes(controller.get(), &SchedulerController::changed);
  bridge->queueAction(PendingAction{BreakKind::micro, "youtube"});
  run(controller->onAppResumed());
  EXPECT_TRUE(kv->calls().empty());
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(bridge->script().calls().size(), 0u);
}

TEST_F(IosSchedulerTest, ACompletedBreakIsRecordedThenTheAppReopens) {
  breakFor("youtube");
  clock.advance(180s);
  report(FeedbackShown{BreakKind::short_});
  // After the kind come the seconds taken, the far-look seconds, the blink-set flag and the
  // automatic flag.
  report(FeedbackCompleted{BreakKind::short_, 180, 0, false, true});
  EXPECT_EQ(controller->phase(), Phase::counting);
  EXPECT_TRUE(has(prefkeys::kLastBreakEndedAt));
  EXPECT_EQ(controller->accum().lastActivityAt, epochMillis(clock.wall));
  // The stored text must parse back to the totals held in memory, so a restart would continue from
  // the same values.
  EXPECT_EQ(IosAccum::parse(kv->values().at(prefkeys::kIosAccum)), controller->accum());
  ASSERT_EQ(history->events().size(), 1u);
  EXPECT_EQ(history->events()[0].outcome, BreakOutcome::completed);
  EXPECT_EQ(history->events()[0].platform, PlatformKind::ios);
  EXPECT_EQ(launcher.launched(), (std::vector<std::string>{"youtube://"}));
  EXPECT_FALSE(controller->returnHint().has_value());
  EXPECT_FALSE(controller->active().has_value());
}

TEST_F(IosSchedulerTest, TheHintShowsWhenTheAppCannotBeReopened) {
  struct Case {
    const char* app;
    bool launchFails;
    std::size_t attempts;
  };
  // The first three apps end in the hint with no launch attempted, even "safari", which is
  // tracked. Only "youtube" reaches the launcher, and its one attempt fails. The break itself
  // opens for untracked names too.
  for (const Case& c :
       {Case{"safari", false, 0}, Case{"other", false, 0}, Case{"nope", false, 0}, Case{"youtube", true, 1}}) {
    SCOPED_TRACE(c.app);
    // Assigned in place: the controller keeps the function it got from this object, and the
    // attempts counted below must start from zero for each case.
    launcher = FakeLinkLauncher();
    if (c.launchFails) launcher.failNext("no such app");
    breakFor(c.app);
    ASSERT_TRUE(presenter->shownRequest().has_value());
    report(FeedbackSkipped{BreakKind::short_});
    EXPECT_EQ(controller->returnHint(), std::string("Swipe back to continue."));
    EXPECT_EQ(launcher.attempts().size(), c.attempts);
    // Cleared so that the next case cannot pass on this one's hint.
    controller->clearReturnHint();
  }
}

TEST_F(IosSchedulerTest, AFalseAnswerFromTheLauncherShowsTheHint) {
  // The launcher answers false for a link it does not know; the table's link is known, so
  // stand in a launcher that declines.
  PlatformServices s = controller->services();
  // The replacement is built before the assignment destroys the old controller, so the old one is
  // disposed first and the two are not both live on the same presenter.
  controller->dispose();
  controller = std::make_unique<IosSchedulerController>(
      config, [](const std::string&) { return Job<bool>::fromValue(false); }, PickerState::fresh(3), prefs, presenter,
      s, clock.source());
  breakFor("instagram");
  report(FeedbackCompleted{BreakKind::short_, 10, 0, false, false});
  EXPECT_EQ(controller->returnHint(), std::string("Swipe back to continue."));
  // The next pending action clears it.
  breakFor("youtube");
  EXPECT_FALSE(controller->returnHint().has_value());
}

TEST_F(IosSchedulerTest, TakeBreakNowIsASkippableMicroBreakWithoutReturn) {
  run(controller->start());
  run(controller->pauseFor(1h));
  run(controller->takeBreakNow());
  ASSERT_TRUE(presenter->shownRequest().has_value());
  EXPECT_EQ(presenter->shownRequest()->source, "takeNow");
  EXPECT_EQ(presenter->shownRequest()->durationSec, 20);
  run(controller->takeBreakNow());  // a break is shown: nothing more
  // Skipped feedback carries no length, so the 12 s recorded below must come from the clock.
  clock.advance(12s);
  report(FeedbackSkipped{BreakKind::micro});
  EXPECT_TRUE(launcher.attempts().empty());
  EXPECT_FALSE(controller->returnHint().has_value());
  ASSERT_EQ(history->events().size(), 1u);
  EXPECT_EQ(history->events()[0].outcome, BreakOutcome::skipped);
  EXPECT_EQ(history->events()[0].actualSec, 12);
  // The break was taken during a pause, and ending it leaves that pause in force.
  EXPECT_EQ(controller->phase(), Phase::paused);
}

TEST_F(IosSchedulerTest, APostponeWritesOnlyTheSnoozeEnd) {
  breakFor("youtube");
  report(FeedbackSnoozed{BreakKind::short_, 5min});
  EXPECT_EQ(PrefsStore::parseEpoch(kv->values().at(prefkeys::kSnoozeUntil)), clock.wall + 5min);
  // A postponed break has not ended, so neither the break end nor the running totals may be
  // written.
  EXPECT_FALSE(has(prefkeys::kLastBreakEndedAt));
  EXPECT_FALSE(has(prefkeys::kIosAccum));
  ASSERT_EQ(history->events().size(), 1u);
  EXPECT_EQ(history->events()[0].outcome, BreakOutcome::snoozed);
}

TEST_F(IosSchedulerTest, ABreakThatCouldNotShowWritesNothingButIsLogged) {
  breakFor("safari", BreakKind::micro);
  report(FeedbackPresentFailed{BreakKind::micro, "overlay: gone"});
  EXPECT_FALSE(has(prefkeys::kSnoozeUntil));
  EXPECT_FALSE(has(prefkeys::kLastBreakEndedAt));
  ASSERT_EQ(history->events().size(), 1u);
  EXPECT_EQ(history->events()[0].outcome, BreakOutcome::failed);
  EXPECT_FALSE(controller->active().has_value());
}

TEST_F(IosSchedulerTest, AFinishedBlinkSetIsMarkedBeforeTheHistoryAppend) {
  // 10:05 local, with the slots 600, 840 and 1080: slot 600 is due.
  clock.wall = pelu::testing::fromLocal(2026, 3, 10, 10, 5);
  breakFor("youtube", BreakKind::micro);
  ASSERT_EQ(controller->active()->blinkSlot, std::optional<std::int64_t>(600));
  // Holding the append stops the controller between marking the slot and writing history, which
  // makes the order visible.
  history->script().holdNext("append");
  // Sent straight to the presenter, because report() would wait for a queue that cannot run dry
  // while the append is held.
  presenter->report(FeedbackCompleted{BreakKind::micro, 110, 20, true, false});
  for (int i = 0; i < 50 && history->script().heldCount("append") == 0; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  ASSERT_EQ(history->script().heldCount("append"), 1);
  EXPECT_TRUE(controller->picker().blinkDoneOn(clock.wall, pelu::testing::localZone()).count(600));
  history->script().release("append");
  settle();
  EXPECT_TRUE(history->events()[0].blinkSet);
}

TEST_F(IosSchedulerTest, ConfigurationPushesTheTrackedAppsRunningOrNot) {
  ScheduleConfig changed = config;
  changed.trackedApps = {"x"};
  // The controller has not been started here, yet the new list must still reach the bridge.
  run(controller->applyConfig(changed));
  EXPECT_EQ(bridge->trackedApps(), (std::vector<std::string>{"x"}));
  run(controller->pauseFor(30min));
  EXPECT_EQ(controller->phase(), Phase::paused);
  EXPECT_EQ(controller->trayStatus(), (TrayStatus{Phase::paused, std::nullopt, clock.wall + 30min}));
  run(controller->resume());
  EXPECT_EQ(controller->phase(), Phase::counting);
}

TEST_F(IosSchedulerTest, AFailingResumeStepReachesItsCallerAndTheQueueGoesOn) {
  run(controller->start());
  // Set after the start, whose own collection would otherwise use up the failure.
  bridge->script().failNext("takePendingAction", "bridge down");
  ErrorCapture capture;
  Job<void> failed = controller->onAppResumed();
  // Not run(), which would assert that the job succeeded.
  finish(failed);
  EXPECT_TRUE(failed.isFailed());
  bridge->queueAction(PendingAction{BreakKind::micro, "reddit"});
  run(controller->onAppResumed());
  EXPECT_TRUE(presenter->shownRequest().has_value());
}

}  // namespace
}  // namespace pelu
