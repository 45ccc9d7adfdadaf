/*
 * Pins down the value types and fakes that stand between the platform services and their users.
 * The first tests compare equality, hashes and exact text of plain values; the later ones drive
 * fakes whose script can hold, fail or release a call by name, with the outcome read from the
 * returned job. Events from the fakes go out as Qt signals, and the queued listeners here hear
 * them once posted events are processed.
 */
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/job_wait.h"
#include "testing/fakes/fake_activity_source.h"
#include "testing/fakes/fake_autostart_service.h"
#include "testing/fakes/fake_break_presenter.h"
#include "testing/fakes/fake_history_store.h"
#include "testing/fakes/fake_ios_bridge.h"
#include "testing/fakes/fake_monitor_bridge.h"
#include "testing/fakes/fake_notification_service.h"
#include "testing/fakes/fake_permission_service.h"
#include "testing/fakes/fake_quiet_detector.h"
#include "testing/fakes/fake_tray_service.h"
#include "platform/interfaces/platform_services.h"

namespace pelu {
namespace {

using std::chrono::seconds;

TEST(PlatformContractTest, TrayStatusEqualityAndText) {
  const WallTime t = fromEpochMillis(1'700'000'000'000);
  EXPECT_EQ((TrayStatus{Phase::paused, std::nullopt, t}), (TrayStatus{Phase::paused, std::nullopt, t}));
  // A time of zero is not the same as no time at all, so an optional holding zero must differ from
  // an empty one.
  EXPECT_NE((TrayStatus{Phase::counting, Micros(0), std::nullopt}),
            (TrayStatus{Phase::counting, std::nullopt, std::nullopt}));
  EXPECT_NE((TrayStatus{Phase::counting, std::nullopt, t}), (TrayStatus{Phase::paused, std::nullopt, t}));
  EXPECT_EQ((TrayStatus{Phase::counting, seconds(75), std::nullopt}).toString(),
            "TrayStatus(Phase.counting, next: 0:01:15.000000, until: null)");
}

TEST(PlatformContractTest, MonitorSnapshotIgnoresQuietOrder) {
  MonitorSnapshot a{true, seconds(10), seconds(20), std::nullopt, BreakKind::short_, {}};
  MonitorSnapshot b = a;
  // The reasons go in as call, fullscreen here and as fullscreen, call below; the two snapshots
  // must still compare equal.
  a.quiet.insert(QuietReason::call);
  a.quiet.insert(QuietReason::fullscreen);
  b.quiet.insert(QuietReason::fullscreen);
  b.quiet.insert(QuietReason::call);
  EXPECT_EQ(a, b);
  // Equal snapshots need equal hashes, or an unordered container could keep both.
  EXPECT_EQ(std::hash<MonitorSnapshot>{}(a), std::hash<MonitorSnapshot>{}(b));
  b.quiet.erase(QuietReason::call);
  EXPECT_NE(a, b);
  // The text lists fullscreen first although call was inserted first, so the printed order does
  // not come from insertion.
  EXPECT_EQ(a.toString(),
            "MonitorSnapshot(running: true, micro: 0:00:10.000000, short: 0:00:20.000000, next: null, "
            "pending: BreakKind.short, quiet: {QuietReason.fullscreen, QuietReason.call})");
  EXPECT_EQ(MonitorSnapshot{}.toString(),
            "MonitorSnapshot(running: false, micro: 0:00:00.000000, short: 0:00:00.000000, next: null, "
            "pending: null, quiet: {})");
}

TEST(PlatformContractTest, TextForms) {
  EXPECT_EQ((NoticeAction{NoticeKind::preBreakToast, NoticeActionId::postpone, BreakKind::long_}).toString(),
            "NoticeAction(NoticeKind.preBreakToast, NoticeActionId.postpone, BreakKind.long)");
  EXPECT_EQ((NoticeAction{NoticeKind::d3dDeferred, NoticeActionId::open, std::nullopt}).toString(),
            "NoticeAction(NoticeKind.d3dDeferred, NoticeActionId.open, null)");
  EXPECT_EQ((PermissionSnapshot{true, false, true, false}).toString(),
            "PermissionSnapshot(notifications: true, usageAccess: false, overlay: true, batteryUnrestricted: false)");
  EXPECT_EQ(toString(TrayCommand::pauseUntilTomorrow), "TrayCommand.pauseUntilTomorrow");
  EXPECT_EQ(toString(PermissionKind::overlay), "PermissionKind.overlay");
  // Pins the position of this enumerator, so moving it within the enum shows up here.
  EXPECT_EQ(enumIndex(NoticeActionId::pauseHour), 4);
}

// History and presenter alone are not enough; adding notifications makes the set complete while
// tray, activity and quiet are still null, so users must check those three before use.
TEST(PlatformContractTest, ServicesMayLackOptionalMembers) {
  PlatformServices services;
  services.history = std::make_shared<FakeHistoryStore>();
  services.presenter = std::make_shared<FakeBreakPresenter>();
  EXPECT_FALSE(services.isComplete());
  services.notifications = std::make_shared<FakeNotificationService>();
  EXPECT_TRUE(services.isComplete());
  EXPECT_EQ(services.tray, nullptr);
  EXPECT_EQ(services.activity, nullptr);
  EXPECT_EQ(services.quiet, nullptr);
}

TEST(FakeServicesTest, RecordHoldAndFailCalls) {
  FakeBreakPresenter presenter;
  BreakRequest request;
  request.kind = BreakKind::short_;
  request.durationSec = 300;

  // The script is set before the calls, as each entry acts on the next call of that name: the
  // first dismissBreak fails with the given text and the second succeeds.
  presenter.script().holdNext("showBreak");
  presenter.script().failNext("dismissBreak", "gone");
  Job<void> shown = presenter.showBreak(request);
  Job<void> heads = presenter.showHeadsUp(BreakKind::micro, seconds(10));
  Job<void> dismissed = presenter.dismissBreak();
  Job<void> dismissedAgain = presenter.dismissBreak();

  // A held job stays pending without blocking the others, since showHeadsUp has finished by now.
  EXPECT_FALSE(shown.isDone());
  EXPECT_EQ(presenter.script().heldCount("showBreak"), 1);
  EXPECT_TRUE(heads.isOk());
  EXPECT_EQ(dismissed.errorText(), "gone");
  EXPECT_TRUE(dismissedAgain.isOk());
  EXPECT_TRUE(presenter.script().release("showBreak"));
  EXPECT_TRUE(shown.isOk());
  EXPECT_EQ(presenter.script().callsTo("showHeadsUp"),
            (std::vector<std::string>{"showHeadsUp(BreakKind.micro, 0:00:10.000000)"}));
  EXPECT_EQ(presenter.script().countOf("dismissBreak"), 2);
  // The held call was recorded when made, not when released, so it comes first.
  EXPECT_EQ(presenter.script().calls().front(), "showBreak(" + request.toString() + ")");

  FakeHistoryStore history;
  history.script().holdNext("append");
  HistoryEvent e = HistoryEvent::stretch(PlatformKind::windows, 1800, fromEpochMillis(1000));
  Job<void> appended = history.append(e);
  // A held append has stored nothing yet, and ending it with an error leaves the store empty; the
  // same event can then be appended again and is read back once.
  EXPECT_TRUE(history.events().empty());
  history.script().releaseWithError("append", "disk full");
  EXPECT_EQ(appended.errorText(), "disk full");
  EXPECT_TRUE(history.events().empty());
  EXPECT_TRUE(history.append(e).isOk());
  EXPECT_EQ(history.read(fromEpochMillis(0), fromEpochMillis(2000)).value(), std::vector<HistoryEvent>{e});

  FakeQuietDetector quiet;
  quiet.setReasons(QuietSet{QuietReason::micCam});
  EXPECT_EQ(quiet.poll().value(), QuietSet{QuietReason::micCam});
  // An unset reading is passed through as nullopt, a result of its own beside a set of reasons.
  quiet.setReasons(std::nullopt);
  EXPECT_EQ(quiet.poll().value(), std::nullopt);
}

TEST(FakeServicesTest, StreamsReachQueuedListeners) {
  FakeBreakPresenter presenter;
  FakeTrayService tray;
  FakeNotificationService notices;
  FakeMonitorBridge monitor;
  FakeActivitySource activity;
  // Gives the queued connections a target: the calls are posted to this object and wait until its
  // thread handles posted events. As all five share it, they arrive in the order sent.
  QObject receiver;
  std::vector<std::string> got;
  QObject::connect(
      &presenter, &BreakPresenter::feedback, &receiver, [&](const BreakFeedback& fb) { got.push_back(toString(fb)); },
      Qt::QueuedConnection);
  QObject::connect(
      &tray, &TrayService::commands, &receiver, [&](TrayCommand c) { got.push_back(toString(c)); },
      Qt::QueuedConnection);
  QObject::connect(
      &notices, &NotificationService::actions, &receiver, [&](const NoticeAction& a) { got.push_back(a.toString()); },
      Qt::QueuedConnection);
  QObject::connect(
      &monitor, &MonitorBridge::snapshots, &receiver,
      [&](const MonitorSnapshot& s) { got.push_back(s.running ? "running" : "stopped"); }, Qt::QueuedConnection);
  QObject::connect(
      &activity, &ActivitySource::samples, &receiver,
      [&](const ActivitySample& s) { got.push_back(s.locked ? "locked" : "unlocked"); }, Qt::QueuedConnection);

  presenter.report(FeedbackSkipped{BreakKind::micro});
  tray.click(TrayCommand::quit);
  notices.act({NoticeKind::preBreakToast, NoticeActionId::skip, BreakKind::short_});
  monitor.push(MonitorSnapshot{true, {}, {}, {}, {}, {}});
  ActivitySample sample;
  sample.locked = true;
  activity.send(sample);
  EXPECT_TRUE(got.empty());  // nothing runs inside the emitter's call
  processPostedEvents();
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], toString(BreakFeedback{FeedbackSkipped{BreakKind::micro}}));
  EXPECT_EQ(got[1], "TrayCommand.quit");
  EXPECT_EQ(got[2], "NoticeAction(NoticeKind.preBreakToast, NoticeActionId.skip, BreakKind.short)");
  EXPECT_EQ(got[3], "running");
  EXPECT_EQ(got[4], "locked");
  // A pushed snapshot is also kept, so it can be asked for later without listening to the signal.
  EXPECT_EQ(monitor.currentSnapshot().value().running, true);

  FakeAutostartService autostart;
  // A failed setEnabled must leave the stored state alone, so it still reads as off.
  autostart.script().failNext("setEnabled", "denied");
  EXPECT_TRUE(autostart.setEnabled(true).isFailed());
  EXPECT_FALSE(autostart.isEnabled().value());
  FakeIosBridge ios;
  ios.queueAction({BreakKind::micro, "app1"});
  EXPECT_EQ(ios.takePendingAction().value(), (PendingAction{BreakKind::micro, "app1"}));
  // Taking an action removes it, so a second take finds nothing.
  EXPECT_EQ(ios.takePendingAction().value(), std::nullopt);
  FakePermissionService permissions;
  EXPECT_EQ(permissions.snapshot().value(), PermissionSnapshot{});
}

}  // namespace
}  // namespace pelu
