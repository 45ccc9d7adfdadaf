// The Android break entry against the fake host: the session it loads, what it reports, and
// what it keeps when the report cannot be delivered.
#include "startup/phone_break_entry.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "core/history/history_event.h"
#include "data/memory_key_value_store.h"
#include "platform/android/android_break_host.h"
#include "testing/fakes/fake_host_transport.h"
#include "testing/job_wait.h"
#include "testing/fake_platform_appearance.h"
#include "testing/zone_guard.h"
#include "ui/break/break_screen.h"
#include "ui/screens/shell/break_activity_window.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

// Runs the break session against a fake host and preferences kept in memory, at a fixed local time
// that tests move through `now`.
class PhoneBreakEntryTest : public ::testing::Test {
 protected:
  // The stored config, strict with 20 seconds, differs from the requests some tests send, so it is
  // visible which of the two a session was built from. The default transport is shared by the
  // process, so the destructor removes it.
  PhoneBreakEntryTest() {
    setDefaultHostTransport(host);
    host->handle("BreakHostApi.reportOutcome", [](const HostValue&) { return HostAnswer::empty(); });
    ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::android);
    config.microDuration = 20s;
    config.friction = Friction::strict;
    finishJob(prefs.saveConfig(config));
    kv->calls();
  }
  ~PhoneBreakEntryTest() override { setDefaultHostTransport(nullptr); }
  // Waits up to three seconds and unwraps the result. A Job<void> has nothing to return, but
  // value() is called on it all the same.
  template <typename T>
  static T finishJob(const Job<T>& job) {
    EXPECT_TRUE(waitForJob(job, 3000));
    if constexpr (!std::is_void_v<T>)
      return job.value();
    else
      job.value();
  }
  // The clock reads `now` at each call, so changing the member moves time for a session that is
  // already loaded.
  std::shared_ptr<BreakSession> load() {
    return finishJob(BreakSession::load(prefs, [this] { return now; }));
  }
  // Decoded afresh from the host's record on each call: the message is the first argument of every
  // reportOutcome request, delivered or not.
  std::vector<BreakOutcomeMsg> reported() const {
    std::vector<BreakOutcomeMsg> out;
    for (const HostValue& v : host->requestsTo("BreakHostApi.reportOutcome"))
      out.push_back(*v.get<HostList>()->at(0).get<BreakOutcomeMsg>());
    return out;
  }

  // Must stay above `now`, because members are initialised in order and the local time below needs
  // the zone to be set.
  testing::ZoneGuard zone{0};
  // 10:05 is five minutes past 10:00, which is minute 600 of the day.
  WallTime now = pelu::testing::fromLocal(2026, 3, 10, 10, 5);  // slot 600 is due
  std::shared_ptr<FakeHostTransport> host = std::make_shared<FakeHostTransport>();
  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  PrefsStore prefs{kv, PlatformKind::android};
};

TEST_F(PhoneBreakEntryTest, APromptBecomesAnHourlyRestAtTheRequestsLength) {
  host->answerNext("BreakHostApi.getBreakRequest",
                   HostAnswer::of(BreakRequestMsg{BreakKindMsg::micro, 20, FrictionMsg::gentle, "prompt"}));
  auto s = load();
  // The request says micro, yet its source "prompt" turns it into a short break. Length and
  // friction come from the request, gentle here against the stored strict.
  EXPECT_EQ(s->request.kind, BreakKind::short_);
  EXPECT_EQ(s->request.durationSec, 20);
  EXPECT_EQ(s->request.friction, Friction::gentle);
  EXPECT_EQ(s->request.source, "prompt");
  EXPECT_FALSE(s->request.exerciseId.empty());
  EXPECT_EQ(s->exercise.exerciseId, s->request.exerciseId);
  // Slot 600 is due, but a prompted break does not offer it.
  EXPECT_FALSE(s->blinkSlot.has_value());
  // The picker state after the pick is saved.
  EXPECT_EQ(finishJob(prefs.loadPicker(1)), s->picker);
}

TEST_F(PhoneBreakEntryTest, AnUnreachableHostGivesTheConfiguredMicroBreak) {
  finishJob(prefs.setTheme(ThemePreference::system));
  auto s = load();  // no handler for getBreakRequest
  // Without an answer from the host, the session is built from the stored config: 20 seconds and
  // strict friction, as saved by the fixture.
  EXPECT_EQ(s->request.kind, BreakKind::micro);
  EXPECT_EQ(s->request.durationSec, 20);
  EXPECT_EQ(s->request.friction, Friction::strict);
  EXPECT_EQ(s->request.source, "scheduler");
  EXPECT_EQ(s->blinkSlot, std::optional<std::int64_t>(600));
  EXPECT_EQ(s->theme, ThemePreference::system);
  BreakApp app(s);
  // The argument is the system's own setting. It counts for the system theme, while a fixed light
  // theme ignores it.
  EXPECT_TRUE(app.darkTheme(true));
  EXPECT_FALSE(app.darkTheme(false));
  s->theme = ThemePreference::light;
  EXPECT_FALSE(app.darkTheme(true));
  // Large scales are cut to 2.0; a small one passes unchanged.
  EXPECT_DOUBLE_EQ(BreakApp::clampTextScale(3.5), 2.0);
  EXPECT_DOUBLE_EQ(BreakApp::clampTextScale(0.5), 0.5);
}

TEST_F(PhoneBreakEntryTest, ACompletedBlinkSetMarksTheSlotBeforeTheOutcomeIsSent) {
  auto s = load();
  bool slotSavedWhenSent = false;
  // Reads the stored picker at the moment the report arrives, which proves the order: slot first,
  // message second. A check after the fact could not tell the two apart.
  host->handle("BreakHostApi.reportOutcome", [&](const HostValue&) {
    slotSavedWhenSent = finishJob(prefs.loadPicker(1)).blinkDoneOn(now, pelu::testing::localZone()).count(600) > 0;
    return HostAnswer::empty();
  });
  finishJob(s->onFeedback(FeedbackShown{BreakKind::micro}));
  finishJob(s->onFeedback(FeedbackCompleted{BreakKind::micro, 110, 18, true, false}));
  EXPECT_TRUE(slotSavedWhenSent);
  ASSERT_EQ(reported().size(), 1u);
  // The seconds come from the feedback itself, since the clock has not moved in this test.
  EXPECT_EQ(reported()[0].actualSec, 110);
  EXPECT_EQ(reported()[0].farLookSec, 18);
  EXPECT_TRUE(reported()[0].blinkSet);
  EXPECT_EQ(reported()[0].exerciseId, s->request.exerciseId);
}

TEST_F(PhoneBreakEntryTest, SecondsOnScreenAreReportedForABreakThatDidNotComplete) {
  auto s = load();
  finishJob(s->onFeedback(FeedbackShown{BreakKind::micro}));
  now += 5s;
  finishJob(s->onFeedback(FeedbackShown{BreakKind::micro}));  // does not move the start
  now += 7700ms;
  finishJob(s->onFeedback(FeedbackSnoozed{BreakKind::micro, 5min}));
  finishJob(s->onFeedback(FeedbackSkipped{BreakKind::micro}));  // after the postpone: ignored
  ASSERT_EQ(reported().size(), 1u);
  EXPECT_EQ(reported()[0].outcome, OutcomeMsg::snoozed);
  // 5 s + 7.7 s = 12.7 s, cut to whole seconds. Had the second shown event restarted the count,
  // the result would be 7.
  EXPECT_EQ(reported()[0].actualSec, 12);

  // A break that was never shown has no start time, so it counts 0 seconds.
  auto unseen = load();
  finishJob(unseen->onFeedback(FeedbackSkipped{BreakKind::micro}));
  EXPECT_EQ(reported().back().actualSec, 0);
}

TEST_F(PhoneBreakEntryTest, AnUndeliveredOutcomeIsLoggedAndQueuedForTheApp) {
  auto s = load();
  // With no handler the report cannot be delivered, which is the case in which the outcome has to
  // be kept locally.
  host->removeHandler("BreakHostApi.reportOutcome");
  ErrorCapture capture;
  finishJob(s->onFeedback(FeedbackSkipped{BreakKind::micro}));
  ASSERT_FALSE(capture.lines().empty());
  EXPECT_EQ(capture.lines()[0].rfind("Break outcome report failed: ", 0), 0u);
  // The outbox is a JSON array stored as text under one key. Its entry must read back as a history
  // event, the form the app picks up later.
  const nlohmann::json outbox = nlohmann::json::parse(kv->values().at(prefkeys::kAndroidOutbox));
  ASSERT_EQ(outbox.size(), 1u);
  auto event = HistoryEvent::tryFromJson(nlohmann::ordered_json(outbox[0]), pelu::testing::localZone());
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->outcome, BreakOutcome::skipped);
  EXPECT_EQ(event->platform, PlatformKind::android);
  // Reported stays set: nothing is sent again.
  finishJob(s->onFeedback(FeedbackSkipped{BreakKind::micro}));
  // The one request counted is the failed attempt.
  EXPECT_EQ(host->countOf("BreakHostApi.reportOutcome"), 1);
}

TEST_F(PhoneBreakEntryTest, AnUnreadableReplyIsLoggedButNotQueuedTwice) {
  auto s = load();
  // The host has received the outcome and only its reply cannot be decoded. Queueing it as well
  // would record the same break twice.
  host->answerNext("BreakHostApi.reportOutcome", HostAnswer::raw({0xFF}));
  ErrorCapture capture;
  finishJob(s->onFeedback(FeedbackEscaped{BreakKind::micro}));
  EXPECT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(kv->values().count(prefkeys::kAndroidOutbox), 0u);
}

TEST_F(PhoneBreakEntryTest, RunBreakMainMakesTheView) {
  host->answerNext("BreakHostApi.getBreakRequest",
                   HostAnswer::of(BreakRequestMsg{BreakKindMsg::long_, 600, FrictionMsg::balanced, "scheduler"}));
  // Preferences and clock are passed in, so the entry point works on the fixture's data and time,
  // and no ambient player is installed.
  BreakMainOptions options;
  options.prefs = prefs;
  options.clock = [this] { return now; };
  options.installAmbientPlayer = false;
  auto app = finishJob(runBreakMain(options));
  EXPECT_EQ(app->session()->request.kind, BreakKind::long_);
  EXPECT_EQ(app->session()->request.durationSec, 600);
}

TEST_F(PhoneBreakEntryTest, TheWindowShowsThePhoneFlowWhoseReportsReachTheHost) {
  auto s = load();
  ASSERT_TRUE(s->blinkSlot.has_value());
  BreakApp app(s);
  const PhoneBreakFlowArgs args = app.flowArgs();
  EXPECT_EQ(args.request, s->request);
  EXPECT_EQ(args.exercise->exerciseId, s->exercise.exerciseId);
  EXPECT_EQ(args.blinkOfferSlot, s->blinkSlot);
  EXPECT_EQ(args.haptics, s->haptics);
  EXPECT_FALSE(args.doneLabel.has_value());
  EXPECT_EQ(args.offerTimeout, std::chrono::microseconds(30s));

  auto dark = std::make_shared<FakePlatformAppearance>(true, 3.0);
  // With the system theme the window has to take its darkness from the fake appearance, which
  // reports dark.
  s->theme = ThemePreference::system;
  auto window = app.createWindow(dark);
  EXPECT_EQ(window->windowTitle(), "Pelu Pelu");
  EXPECT_TRUE(window->isDark());
  ASSERT_NE(window->flow(), nullptr);
  ASSERT_NE(window->flow()->screen(), nullptr);
  EXPECT_EQ(window->flow()->screen()->request(), s->request);

  // The flow's sink is the session's: the first final report goes to the host.
  args.onFeedback(FeedbackShown{BreakKind::micro});
  args.onFeedback(FeedbackSkipped{BreakKind::micro});
  // The results of the two calls above are not waited for, so the test polls until the report
  // arrives. Exactly one is expected, because showing a break is not reported.
  ASSERT_TRUE(QTest::qWaitFor([&] { return reported().size() == 1; }, 3000));
  EXPECT_EQ(reported()[0].outcome, OutcomeMsg::skipped);
}

}  // namespace
}  // namespace pelu
