// The Android scheduler against a scriptable monitor bridge, a memory preference store and a
// scripted clock.
#include "app/android_scheduler_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "platform/android/android_monitor_bridge.h"
#include "testing/desktop_harness.h"
#include "testing/fakes/fake_android_host.h"
#include "testing/fakes/fake_monitor_bridge.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using namespace pelu::testing;

// Each test starts with a controller that is built but not started. The fakes and the store
// outlive a second call to make, so what they have recorded carries over to the new controller.
class AndroidSchedulerTest : public ::testing::Test {
 protected:
  AndroidSchedulerTest() { make(); }
  // The body runs before the members are destroyed, so the controller is disposed while the clock,
  // the store and the fakes still exist.
  ~AndroidSchedulerTest() override {
    if (controller) controller->dispose();
  }

  // Reads `config` at the time of the call: a test that edits it has to call make again before the
  // controller sees the edit. Passing false leaves the monitor service null.
  void make(bool withMonitor = true) {
    PlatformServices s;
    s.kind = PlatformKind::android;
    s.history = history;
    s.presenter = presenter;
    s.notifications = std::make_shared<FakeNotificationService>();
    if (withMonitor) s.monitor = monitor;
    controller = std::make_unique<AndroidSchedulerController>(config, PickerState::fresh(7), prefs, s, clock.source());
    // A spy watches one object, so it is rebuilt with the controller and counts from zero again.
    changes = std::make_unique<QSignalSpy>(controller.get(), &SchedulerController::changed);
  }
  // A failed assertion leaves only this helper; the test body carries on after it. Jobs that are
  // expected to fail must go through finish instead.
  void run(Job<void> job) {
    finish(job);
    ASSERT_TRUE(job.isOk()) << job.errorText();
  }
  // Counts sets and removals since the store was created. The "=" keeps longer keys out: for key
  // "a", "set a=1" counts and "set ab=1" does not.
  int writesOf(const std::string& key) const {
    int n = 0;
    for (const std::string& c : kv->calls())
      if (c.rfind("set " + key + "=", 0) == 0 || c == "remove " + key) ++n;
    return n;
  }
  static MonitorSnapshot pendingWith(QuietSet quiet) {
    MonitorSnapshot s;
    s.running = true;
    s.pending = BreakKind::short_;
    s.quiet = quiet;
    return s;
  }

  // Members are destroyed in reverse order, so the spy and the controller go before the clock, the
  // store and the fakes declared above them.
  ZoneGuard zone{0};
  ScriptedClock clock;
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::android);
  // Has to stand before `prefs`, whose initializer copies this pointer.
  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  PrefsStore prefs{kv, PlatformKind::android};
  std::shared_ptr<FakeHistoryStore> history = std::make_shared<FakeHistoryStore>();
  std::shared_ptr<FakeBreakPresenter> presenter = std::make_shared<FakeBreakPresenter>();
  std::shared_ptr<FakeMonitorBridge> monitor = std::make_shared<FakeMonitorBridge>();
  std::unique_ptr<AndroidSchedulerController> controller;
  std::unique_ptr<QSignalSpy> changes;
};

// A pending break alone still counts as counting; a quiet reason on top of it makes the phase
// deferred, and a pause outranks both.
TEST_F(AndroidSchedulerTest, PhaseFollowsThePauseAndTheMonitor) {
  EXPECT_EQ(controller->phase(), Phase::counting);  // the idle snapshot has nothing pending
  run(controller->start());
  monitor->push(pendingWith({}));
  drain();
  EXPECT_EQ(controller->phase(), Phase::counting);
  monitor->push(pendingWith({QuietReason::call}));
  drain();
  EXPECT_EQ(controller->latest(), pendingWith({QuietReason::call}));
  EXPECT_EQ(controller->phase(), Phase::deferred);
  MonitorSnapshot counting = pendingWith({});
  counting.next = 90s;
  monitor->push(counting);
  drain();
  EXPECT_EQ(controller->trayStatus(), (TrayStatus{Phase::counting, Micros(90s), std::nullopt}));
  monitor->push(pendingWith({QuietReason::call}));
  drain();
  // The last snapshot still has a break pending during a call, so only the pause can turn deferred
  // into paused.
  run(controller->pauseUntil(clock.wall + 10min));
  EXPECT_EQ(controller->phase(), Phase::paused);
  const int pauseWrites = writesOf(prefkeys::kPausedUntil);
  clock.advance(11min);  // the pause has passed: no write needed
  // The phase is judged against the clock when it is asked for: 11 minutes in, the 10-minute pause
  // no longer holds and the deferred break underneath shows again.
  EXPECT_EQ(controller->phase(), Phase::deferred);
  EXPECT_EQ(writesOf(prefkeys::kPausedUntil), pauseWrites);
  run(controller->resume());
  EXPECT_EQ(kv->values().at(prefkeys::kPausedUntil), "");
}

TEST_F(AndroidSchedulerTest, StartHandsTheMonitorTheConfigurationOnce) {
  MonitorSnapshot current = pendingWith({});
  current.micro = 90s;
  // Has to be set before the start. Nothing is pushed in this test, so latest() can match only
  // because start asked for the current snapshot.
  monitor->setCurrent(current);
  run(controller->start());
  EXPECT_EQ(monitor->configs(), (std::vector<std::string>{config.toJson().dump()}));
  EXPECT_EQ(writesOf(prefkeys::kConfig), 1);
  EXPECT_EQ(controller->latest(), current);
  EXPECT_GE(changes->count(), 1);
  // Arms the store to fail, so a second start that used it would run into the error.
  kv->failNext("must not be touched");
  run(controller->start());  // the second start does nothing
  EXPECT_EQ(monitor->configs().size(), 1u);
  EXPECT_EQ(monitor->script().countOf("currentSnapshot"), 1);
}

// Before the start, a change is stored but the monitor hears nothing; afterwards each change asks
// for a resync.
TEST_F(AndroidSchedulerTest, ChangesReachTheMonitorOnlyOnceRunning) {
  ScheduleConfig changed = config;
  changed.friction = Friction::strict;
  run(controller->applyConfig(changed));
  run(controller->pauseFor(1h));
  EXPECT_EQ(controller->config(), changed);
  EXPECT_EQ(writesOf(prefkeys::kConfig), 1);
  EXPECT_EQ(monitor->script().countOf("resync"), 0);
  EXPECT_EQ(monitor->script().countOf("configure"), 0);
  run(controller->start());
  run(controller->applyConfig(config));
  run(controller->pauseUntilTomorrow());
  run(controller->resume());
  // One each for the configuration, the pause and the resume made after the start; the start
  // itself adds none.
  EXPECT_EQ(monitor->script().countOf("resync"), 3);
  // A failing resync reaches the caller.
  monitor->script().failNext("resync", "host gone");
  Job<void> failed = controller->resume();
  finish(failed);
  EXPECT_TRUE(failed.isFailed());
}

TEST_F(AndroidSchedulerTest, AFailedSnapshotKeepsTheLatestAndStillNotifies) {
  run(controller->start());
  monitor->push(pendingWith({QuietReason::micCam}));
  drain();
  const int before = changes->count();
  monitor->script().failNext("currentSnapshot", "channel-error");
  // The job has to succeed although the snapshot request inside it fails.
  run(controller->onAppResumed());
  EXPECT_EQ(controller->latest(), pendingWith({QuietReason::micCam}));
  EXPECT_GT(changes->count(), before);
}

TEST_F(AndroidSchedulerTest, ResumeReadsThePauseAndDrainsTheOutbox) {
  run(controller->start());
  const HistoryEvent e = HistoryEvent::breakEvent(BreakKind::micro, BreakOutcome::completed, 20, 20, 15, false, true,
                                                  Friction::balanced, PlatformKind::android, clock.wall, std::nullopt);
  // The outbox is a JSON array. The 5 is not an event: it has to be dropped without losing the
  // valid entry beside it, and the key is removed once the outbox is drained.
  kv->values()[prefkeys::kAndroidOutbox] = "[" + e.toJsonLine(pelu::testing::localZone()) + ", 5]";
  // Written straight into the stored values, behind the controller's back, so the pause can be
  // found only by reading the store on resume.
  kv->values()[prefkeys::kPausedUntil] = std::to_string(epochMillis(clock.wall + 5min));
  run(controller->onAppResumed());
  EXPECT_EQ(controller->phase(), Phase::paused);
  ASSERT_EQ(history->events().size(), 1u);
  EXPECT_EQ(history->events()[0], e);
  EXPECT_EQ(kv->values().count(prefkeys::kAndroidOutbox), 0u);
}

TEST_F(AndroidSchedulerTest, TakeBreakNowShowsAMicroBreakWhateverThePhase) {
  config.microDuration = 20s;
  // The fixture's controller was built before the edit above, so a new one is needed to carry it.
  make();
  run(controller->pauseFor(1h));
  run(controller->takeBreakNow());
  EXPECT_EQ(presenter->shownRequest(), (BreakRequest{BreakKind::micro, 20, config.friction, "", false, "takeNow"}));
  EXPECT_FALSE(controller->active().has_value());
}

TEST_F(AndroidSchedulerTest, WithoutAMonitorEveryMonitorStepIsSkipped) {
  make(false);
  run(controller->start());
  run(controller->pauseFor(1h));
  run(controller->onAppResumed());
  // The fixture's first controller did have this monitor, so zero calls also shows that building a
  // controller calls nothing.
  EXPECT_EQ(monitor->script().calls().size(), 0u);
  EXPECT_EQ(controller->phase(), Phase::paused);
}

TEST(AndroidSchedulerOverTheHostTest, TheMonitorIsReadOverTheHostChannels) {
  ZoneGuard zone{0};
  ScriptedClock clock;
  FakeAndroidHost host;
  auto kv = std::make_shared<MemoryKeyValueStore>();
  PrefsStore prefs{kv, PlatformKind::android};
  host.setOutbox(kv, [&clock] { return clock.wall; });
  PlatformServices s;
  s.kind = PlatformKind::android;
  s.history = std::make_shared<FakeHistoryStore>();
  s.presenter = std::make_shared<FakeBreakPresenter>();
  s.notifications = std::make_shared<FakeNotificationService>();
  s.monitor = std::make_shared<AndroidMonitorBridge>(host.transport());
  const ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::android);
  AndroidSchedulerController c(config, PickerState::fresh(1), prefs, s, clock.source());

  host.snapshot.running = true;
  host.snapshot.pendingKind = BreakKindMsg::micro;
  // A name that is not a known quiet reason is dropped; the quiet set checked below holds only the
  // call.
  host.snapshot.quiet = {"call", "nonsense"};
  Job<void> started = c.start();
  finish(started);
  ASSERT_TRUE(started.isOk()) << started.errorText();
  EXPECT_EQ(host.configs(), (std::vector<std::string>{config.toJson().dump()}));
  EXPECT_EQ(c.phase(), Phase::deferred);

  // The host stops answering: the latest snapshot stays.
  host.transport()->removeHandler("MonitorHostApi.getSnapshot");
  // finish only waits and does not check the outcome, so the phase and the quiet set are what
  // prove the snapshot was kept.
  finish(c.onAppResumed());
  EXPECT_EQ(c.phase(), Phase::deferred);
  EXPECT_EQ(c.latest().quiet, QuietSet{QuietReason::call});
  // An error reply and an unreadable reply keep it too.
  host.transport()->answerNext("MonitorHostApi.getSnapshot", HostAnswer::error("busy"));
  host.transport()->answerNext("MonitorHostApi.getSnapshot", HostAnswer::raw({0x86, 0x0C, 0x00}));
  // Two resumes, one for each queued answer.
  finish(c.onAppResumed());
  finish(c.onAppResumed());
  EXPECT_EQ(c.phase(), Phase::deferred);
  // A pause reaches the host as a resync.
  finish(c.pauseFor(1h));
  EXPECT_EQ(host.resyncCount(), 1);
  // There is no fixture here to do this, and the clock and the host are still alive at this point.
  c.dispose();
}

}  // namespace
}  // namespace pelu
