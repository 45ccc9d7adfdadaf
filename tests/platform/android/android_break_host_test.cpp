// The mappers between the wire records and the app's values, the break host access and the
// monitor bridge, against the fake host transport.
#include "platform/android/android_break_host.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "platform/android/android_monitor_bridge.h"
#include "platform/android/android_permission_service.h"
#include "testing/fakes/fake_host_transport.h"
#include "testing/job_wait.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

TEST(AndroidMappersTest, BreakRequestFromMsg) {
  struct Case {
    BreakRequestMsg msg;
    BreakRequest expected;
  };
  // Only kind, duration, friction and source travel on the wire, so the fourth and fifth fields
  // stay empty and false. A zero or negative duration falls back to the kind's own default: -5
  // becomes 20 for micro, 0 becomes 300 for short_ and 600 for long_, while 900 is kept. INT64_MAX
  // is cut to kMaxHostBreakSec.
  const std::vector<Case> cases = {
      {{BreakKindMsg::short_, 0, FrictionMsg::strict, "prompt"},
       {BreakKind::short_, 300, Friction::strict, "", false, "prompt"}},
      {{BreakKindMsg::micro, -5, FrictionMsg::gentle, "scheduler"},
       {BreakKind::micro, 20, Friction::gentle, "", false, "scheduler"}},
      {{BreakKindMsg::long_, 900, FrictionMsg::balanced, "s"},
       {BreakKind::long_, 900, Friction::balanced, "", false, "s"}},
      {{BreakKindMsg::long_, 0, FrictionMsg::balanced, "s"},
       {BreakKind::long_, 600, Friction::balanced, "", false, "s"}},
      {{BreakKindMsg::micro, INT64_MAX, FrictionMsg::balanced, "s"},
       {BreakKind::micro, kMaxHostBreakSec, Friction::balanced, "", false, "s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg.toString());
    EXPECT_EQ(breakRequestFromMsg(c.msg), c.expected);
  }
}

TEST(AndroidMappersTest, OutcomeMsgFromFeedback) {
  // Showing a break is no outcome yet, so the mapper returns an empty optional; a caller has to
  // test it before dereferencing.
  EXPECT_FALSE(outcomeMsgFromFeedback(FeedbackShown{}, 1, "x", 1).has_value());

  BreakOutcomeMsg done =
      *outcomeMsgFromFeedback(FeedbackCompleted{BreakKind::long_, 600, 40, true, true}, 600, "lawn", 40);
  EXPECT_EQ(done, (BreakOutcomeMsg{BreakKindMsg::long_, OutcomeMsg::completed, 600, 40, true, std::nullopt, true,
                                   std::string("lawn")}));

  struct Snooze {
    Micros duration;
    std::int64_t sec;
  };
  // Seconds go out whole and rounded down: 59.9 s becomes 59. A duration below one second, zero
  // and negative ones included, is replaced by 300, so 500 ms gives 300 and not 0.
  for (const Snooze& s :
       {Snooze{90s, 90}, Snooze{59'900ms, 59}, Snooze{500ms, 300}, Snooze{0s, 300}, Snooze{-5s, 300}}) {
    auto m = outcomeMsgFromFeedback(FeedbackSnoozed{BreakKind::short_, s.duration}, 3, std::nullopt, 0);
    EXPECT_EQ(m->outcome, OutcomeMsg::snoozed);
    EXPECT_EQ(m->snoozeSec, s.sec);
    EXPECT_FALSE(m->auto_.has_value());
  }

  // Negative counts are raised to 0 (-3 actual seconds, -1 far-look seconds), and an empty
  // exercise id becomes an absent one.
  auto skipped = *outcomeMsgFromFeedback(FeedbackSkipped{BreakKind::micro}, -3, "", -1);
  EXPECT_EQ(skipped, (BreakOutcomeMsg{BreakKindMsg::micro, OutcomeMsg::skipped, 0, 0, false, std::nullopt, std::nullopt,
                                      std::nullopt}));
  EXPECT_EQ(outcomeMsgFromFeedback(FeedbackEscaped{}, 1, "a", 0)->outcome, OutcomeMsg::escaped);
  EXPECT_EQ(outcomeMsgFromFeedback(FeedbackPresentFailed{}, 1, "a", 0)->outcome, OutcomeMsg::failed);
}

TEST(AndroidMappersTest, MonitorSnapshotFromMsg) {
  MonitorSnapshotMsg msg;
  msg.running = true;
  msg.microActiveSec = -4;
  msg.shortActiveSec = INT64_MAX;  // clamped before it becomes microseconds
  // A due time in the past maps to a zero that is still present, not to an absent value.
  msg.nextDueInSec = -3;
  msg.pendingKind = BreakKindMsg::long_;
  // The unknown foo is dropped, and the repeated micCam counts once because the result is a set.
  msg.quiet = {"micCam", "foo", "call", "micCam", "Call"};
  MonitorSnapshot s = monitorSnapshotFromMsg(msg);
  EXPECT_TRUE(s.running);
  EXPECT_EQ(s.micro, 0s);
  // INT64_MAX seconds times 1,000,000 does not fit 64 bits, so the clamp has to come before the
  // conversion; the check for a positive count would catch a wrapped result.
  EXPECT_EQ(s.short_, std::chrono::seconds(kMaxHostSeconds));
  EXPECT_GT(s.short_.count(), 0);
  EXPECT_EQ(s.next, std::optional<Micros>(0s));
  EXPECT_EQ(s.pending, BreakKind::long_);
  EXPECT_EQ(s.quiet, (QuietSet{QuietReason::micCam, QuietReason::call}));

  MonitorSnapshotMsg idle;
  EXPECT_EQ(monitorSnapshotFromMsg(idle), MonitorSnapshot{});
}

// Installs a new fake as the default transport for each test. Members are initialized before the
// constructor body, so host exists when it is installed, and the destructor body runs before
// members are destroyed, so the default is cleared while the fixture still holds the fake.
class AndroidHostTest : public ::testing::Test {
 protected:
  AndroidHostTest() { setDefaultHostTransport(host); }
  ~AndroidHostTest() override { setDefaultHostTransport(nullptr); }
  // Waits up to three seconds and hands the job back so that the caller can chain value() or
  // isFailed(). A timeout is recorded as a failure but does not stop the test.
  template <typename T>
  Job<T> settle(Job<T> job) {
    EXPECT_TRUE(waitForJob(job, 3000));
    return job;
  }
  std::shared_ptr<FakeHostTransport> host = std::make_shared<FakeHostTransport>();
};

TEST_F(AndroidHostTest, FetchAndReportGoThroughTheSharedHost) {
  EXPECT_EQ(&AndroidBreakHost::shared(), &AndroidBreakHost::shared());
  // A queued answer serves one call, so the second fetch below finds neither an answer nor a
  // handler and fails.
  host->answerNext("BreakHostApi.getBreakRequest",
                   HostAnswer::of(BreakRequestMsg{BreakKindMsg::micro, 20, FrictionMsg::gentle, "scheduler"}));
  EXPECT_EQ(settle(fetchBreakRequest()).value(),
            (BreakRequest{BreakKind::micro, 20, Friction::gentle, "", false, "scheduler"}));
  // No handler: the failure reaches the caller unchanged.
  Job<BreakRequest> failed = settle(fetchBreakRequest());
  EXPECT_THROW(failed.value(), HostCallError);

  // FeedbackShown sends nothing.
  EXPECT_TRUE(settle(reportOutcome(FeedbackShown{}, 0, 0, std::nullopt)).isOk());
  EXPECT_EQ(host->countOf("BreakHostApi.reportOutcome"), 0);
  host->answerNext("BreakHostApi.reportOutcome", HostAnswer::empty());
  // Here the far-look seconds come before the exercise id, the reverse of outcomeMsgFromFeedback.
  EXPECT_TRUE(settle(reportOutcome(FeedbackSkipped{BreakKind::short_}, 12, 0, std::string(""))).isOk());
  EXPECT_EQ(host->requestsTo("BreakHostApi.reportOutcome").at(0),
            HostValue(HostList{BreakOutcomeMsg{BreakKindMsg::short_, OutcomeMsg::skipped, 12, 0, false, std::nullopt,
                                               std::nullopt, std::nullopt}}));
  host->answerNext("BreakHostApi.reportOutcome", HostAnswer::error("full", "outbox full"));
  EXPECT_THROW(settle(reportOutcome(FeedbackSkipped{}, 1, 0, std::nullopt)).value(), HostCallError);
}

TEST_F(AndroidHostTest, WithoutAHostEveryCallFailsWithChannelError) {
  // Takes away the fake that the fixture installed. The failure surfaces in value(), with the same
  // code as a call that has no handler; FAIL is reached only if nothing is thrown.
  setDefaultHostTransport(nullptr);
  try {
    settle(fetchBreakRequest()).value();
    FAIL();
  } catch (const HostCallError& e) {
    EXPECT_EQ(e.code(), "channel-error");
  }
}

TEST_F(AndroidHostTest, MonitorBridgeSendsSnapshotsUntilClosed) {
  AndroidMonitorBridge bridge(host);
  QSignalSpy spy(&bridge, &MonitorBridge::snapshots);
  MonitorSnapshotMsg msg;
  msg.running = true;
  msg.microActiveSec = 30;
  // The handler holds msg by reference, so msg has to outlive the calls. The fetched snapshot is
  // both returned and, while the bridge is open, emitted as a signal.
  host->handle("MonitorHostApi.getSnapshot", [&](const HostValue&) { return HostAnswer::of(msg); });
  MonitorSnapshot first = settle(bridge.currentSnapshot()).value();
  EXPECT_EQ(first.micro, 30s);
  EXPECT_EQ(spy.count(), 1);
  // Closing stops the signal but not the calls: the next fetch still answers while the spy stays
  // at 1.
  bridge.close();
  EXPECT_EQ(settle(bridge.currentSnapshot()).value(), first);  // still answered
  EXPECT_EQ(spy.count(), 1);
  // A queued answer goes ahead of the standing handler, so this fetch fails although getSnapshot
  // has one.
  host->answerNext("MonitorHostApi.getSnapshot", HostAnswer::error("gone"));
  EXPECT_TRUE(settle(bridge.currentSnapshot()).isFailed());

  host->handle("MonitorHostApi.configure", [](const HostValue&) { return HostAnswer::empty(); });
  EXPECT_TRUE(settle(bridge.configure("{}")).isOk());
  EXPECT_TRUE(settle(bridge.resync()).isFailed());  // no handler for resync
}

TEST_F(AndroidHostTest, PermissionServiceMapsTheHostsStatus) {
  AndroidPermissionService service(host);
  host->handle("PermissionHostApi.getStatus", [](const HostValue&) {
    return HostAnswer::of(PermissionStatusMsg{true, false, false, true});
  });
  host->handle("PermissionHostApi.openSettings", [](const HostValue&) { return HostAnswer::empty(); });
  PermissionSnapshot s = settle(service.snapshot()).value();
  // The two structs do not line up by position: {true, false, false, true} arrives as {false,
  // true, false, true}, so copying field by field in order would report the wrong permissions.
  EXPECT_EQ(s, (PermissionSnapshot{false, true, false, true}));
  EXPECT_TRUE(settle(service.open(PermissionKind::batteryUnrestricted)).isOk());
  EXPECT_EQ(host->requestsTo("PermissionHostApi.openSettings").at(0),
            HostValue(HostList{PermissionKindMsg::batteryUnrestricted}));
}

}  // namespace
}  // namespace pelu
