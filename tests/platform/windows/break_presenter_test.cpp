/*
 * Tests what the break presenter shows and in which order it changes the drawn surface and the
 * window. The window is a pair of callbacks, one for the mode and one for the next frame, that
 * write to a log and succeed or fail on demand. Requests are queued as jobs and run one after
 * another, so a test waits for the returned job, or for a barrier when the call returns none,
 * before it looks at the log. Feedback and notice actions are different: they are emitted during
 * the call. The last test covers window jobs that end after the presenter is gone.
 */
#include "platform/windows/windows_break_presenter.h"
#include "testing/manual_timer_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <set>

#include "testing/job_wait.h"
#include "platform/windows/windows_notification_service.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The presenter over a scripted window: every surface change, frame wait and mode change goes
// into one log, so the order "surface first, window second" can be read off it.
class PresenterTest : public ::testing::Test {
 public:
  // Replaces the presenter but leaves the recorded lists alone, so tests that build several clear
  // them as needed. The failing modes are looked up at each mode change, so they can also be
  // altered while a presenter is in use.
  void make(bool appVisible = true) {
    presenter = std::make_unique<WindowsBreakPresenter>(
        appVisible,
        [this](WindowMode mode, bool activate) -> Job<void> {
          const std::string line = "mode " + std::string(enumName(mode)) + (activate ? " activated" : "");
          log.push_back(line);
          // The line is logged before the failure, so a refused mode still appears in the log.
          if (failModes.contains(mode)) return Job<void>::fromError("boom");
          return Job<void>::fromValue();
        },
        [this] {
          log.push_back("frame");
          return Job<void>::fromValue();
        },
        timers);
    QObject::connect(presenter.get(), &WindowsBreakPresenter::surfaceChanged,
                     [this] { log.push_back("surface " + toString(*presenter->surface())); });
    QObject::connect(presenter.get(), &BreakPresenter::feedback,
                     [this](const BreakFeedback& f) { feedback.push_back(toString(f)); });
    QObject::connect(presenter.get(), &WindowsBreakPresenter::noticeActions,
                     [this](const NoticeAction& a) { actions.push_back(a.toString()); });
  }
  // An ASSERT leaves only the function it stands in, so after a failure here the calling test goes
  // on with its next line.
  template <typename T>
  void run(const Job<T>& job) {
    ASSERT_TRUE(waitForJob(job));
    ASSERT_TRUE(job.isOk()) << job.errorText();
  }
  // The barrier is queued behind the jobs already waiting, so once it is done they are too. It is
  // needed after calls that return no job, such as report and noticeAction.
  void settle() { run(presenter->barrier()); }
  // A timer that fires only queues the change, so the queue has to be drained before the surface
  // is read.
  void advance(std::chrono::milliseconds by) {
    timers.advance(by);
    settle();
  }
  std::string surface() const { return toString(*presenter->surface()); }
  // A notice is a pill with a lead of zero and its kind set. A heads-up pill has a lead and no
  // kind, and the presenter tells them apart by this.
  static PillSurface notice(NoticeKind kind, const std::string& text, BreakKind breakKind = BreakKind::short_) {
    return PillSurface{breakKind, 0us, text, kind};
  }
  static BreakRequest request(BreakKind kind = BreakKind::micro) {
    BreakRequest r;
    r.kind = kind;
    r.durationSec = 20;
    r.source = "scheduler";
    return r;
  }

  ManualTimerSource timers;
  std::unique_ptr<WindowsBreakPresenter> presenter;
  std::vector<std::string> log;
  std::vector<std::string> feedback;
  std::vector<std::string> actions;
  std::set<WindowMode> failModes;
};

// What matters is what the user sees in between. A window that will be visible gets its new
// content first and waits for a frame, or it would show the old page at the new size. A window
// that is about to vanish is hidden first, so that nobody sees the content go.
TEST_F(PresenterTest, PresentsTheSurfaceBeforeTheWindowAndRestoresInTheRightOrder) {
  make(true);
  run(presenter->showHeadsUp(BreakKind::micro, 5s));
  EXPECT_THAT(log,
              ElementsAre("surface PillSurface(BreakKind.micro, lead: 0:00:05.000000, message: null, notice: null)",
                          "frame", "mode pill"));
  log.clear();
  // Back to a visible app: the app page is drawn before the window grows back.
  run(presenter->hideHeadsUp());
  EXPECT_THAT(log, ElementsAre("surface NoSurface()", "frame", "mode app"));

  // The new presenter believes the app window is hidden, so the end of the break has to lead back
  // to hidden and not to the app page.
  make(false);
  run(presenter->showBreak(request()));
  log.clear();
  // Back to a hidden window: hidden first, the content dropped after.
  run(presenter->dismissBreak());
  EXPECT_THAT(log, ElementsAre("mode hidden", "surface NoSurface()"));
}

// The surface/mode transition table: each row starts from a fresh presenter, sets up a state
// and applies one event.
TEST_F(PresenterTest, TransitionTable) {
  // The rows fix the priorities: a break replaces a heads-up, a heads-up replaces a notice, and a
  // weaker request is dropped without an error. An empty mode list means that the window was not
  // touched at all.
  struct Row {
    const char* name;
    std::function<void(PresenterTest&)> setup;
    std::function<void(PresenterTest&)> event;
    std::string surfaceAfter;  // prefix of the text form
    std::vector<std::string> modesAfter;
  };
  const std::vector<Row> rows = {
      {"heads-up over a notice replaces it",
       [](PresenterTest& t) { t.run(t.presenter->showNotice(notice(NoticeKind::d3dDeferred, "wait"))); },
       [](PresenterTest& t) { t.run(t.presenter->showHeadsUp(BreakKind::short_, 60s)); },
       "PillSurface(BreakKind.short, lead: 0:01:00",
       {"mode pill"}},
      {"heads-up while a break is up changes nothing",
       [](PresenterTest& t) { t.run(t.presenter->showBreak(request())); },
       [](PresenterTest& t) { t.run(t.presenter->showHeadsUp(BreakKind::micro, 5s)); },
       "BreakSurface(",
       {}},
      {"break replaces a heads-up pill",
       [](PresenterTest& t) { t.run(t.presenter->showHeadsUp(BreakKind::micro, 5s)); },
       [](PresenterTest& t) { t.run(t.presenter->showBreak(request())); },
       "BreakSurface(",
       {"mode breakOverlay"}},
      {"hideHeadsUp leaves a notice in place",
       [](PresenterTest& t) { t.run(t.presenter->showNotice(notice(NoticeKind::preBreakToast, "n"))); },
       [](PresenterTest& t) { t.run(t.presenter->hideHeadsUp()); },
       "PillSurface(BreakKind.short, lead: 0:00:00.000000, message: n",
       {}},
      {"dismissBreak without a break does nothing",
       [](PresenterTest& t) { t.run(t.presenter->showHeadsUp(BreakKind::micro, 5s)); },
       [](PresenterTest& t) { t.run(t.presenter->dismissBreak()); },
       "PillSurface(BreakKind.micro",
       {}},
      {"notice while a heads-up is up is dropped",
       [](PresenterTest& t) { t.run(t.presenter->showHeadsUp(BreakKind::micro, 5s)); },
       [](PresenterTest& t) { t.run(t.presenter->showNotice(notice(NoticeKind::preBreakToast, "n"))); },
       "PillSurface(BreakKind.micro, lead: 0:00:05",
       {}},
      {"notice while a break is up is dropped",
       [](PresenterTest& t) { t.run(t.presenter->showBreak(request())); },
       [](PresenterTest& t) { t.run(t.presenter->showNotice(notice(NoticeKind::preBreakToast, "n"))); },
       "BreakSurface(",
       {}},
      {"cancelNotice of another kind leaves the notice",
       [](PresenterTest& t) { t.run(t.presenter->showNotice(notice(NoticeKind::preBreakToast, "n"))); },
       [](PresenterTest& t) { t.run(t.presenter->cancelNotice(NoticeKind::d3dDeferred)); },
       "PillSurface(",
       {}},
      {"cancelNotice of its kind removes it",
       [](PresenterTest& t) { t.run(t.presenter->showNotice(notice(NoticeKind::preBreakToast, "n"))); },
       [](PresenterTest& t) { t.run(t.presenter->cancelNotice(NoticeKind::preBreakToast)); },
       "NoSurface()",
       {"mode app"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    make(true);
    row.setup(*this);
    // The setup has logged its own mode changes, and only those of the event are to be compared.
    log.clear();
    row.event(*this);
    // A prefix is enough, so a row can leave out the parts of the text form that do not matter to
    // it.
    EXPECT_EQ(surface().rfind(row.surfaceAfter, 0), 0u) << surface();
    std::vector<std::string> modes;
    for (const auto& l : log)
      if (l.rfind("mode", 0) == 0) modes.push_back(l);
    EXPECT_EQ(modes, row.modesAfter);
    // Requests that are dropped or replaced must not look like something the user did.
    EXPECT_THAT(feedback, IsEmpty());
  }
}

// Each notice stays for 6 s from its own showing. The second appears at 4 s and so lasts until 10
// s: at 8 s the first timer would already have removed it, at 9.9 s it is still there, and at 10 s
// it goes.
TEST_F(PresenterTest, ANewerNoticeReplacesTheOldOneAndRestartsTheSixSeconds) {
  make(true);
  run(presenter->showNotice(notice(NoticeKind::preBreakToast, "first")));
  advance(4s);
  run(presenter->showNotice(notice(NoticeKind::d3dDeferred, "second")));
  advance(4s);  // the first notice's timer would have fired by now
  EXPECT_THAT(surface(), ::testing::HasSubstr("message: second"));
  advance(1900ms);
  EXPECT_THAT(surface(), ::testing::HasSubstr("message: second"));
  advance(100ms);
  EXPECT_EQ(surface(), "NoSurface()");
  // The timer has to be gone together with the notice, or it could remove whatever is shown next.
  EXPECT_FALSE(presenter->noticeTimerRunning());
}

TEST_F(PresenterTest, PostponeShowsTheLabelForSixteenHundredMillisecondsAndEmitsAtOnce) {
  make(true);
  run(presenter->showHeadsUp(BreakKind::short_, 30s));
  log.clear();
  // The press does two things at different times: the feedback goes out inside the call, while the
  // label that replaces the pill goes through the queue.
  presenter->postponeFromPill(5min);
  EXPECT_THAT(feedback, ElementsAre("FeedbackSnoozed(BreakKind.short, 0:05:00.000000)"));  // before any job ran
  settle();
  EXPECT_EQ(surface(), "PillSurface(BreakKind.short, lead: 0:00:00.000000, message: Postponed 5 min, notice: null)");
  EXPECT_THAT(log, ElementsAre(::testing::StartsWith("surface PillSurface")));  // content only, no mode change
  // A cancel without a kind does not take the postponed label away.
  run(presenter->cancelNotice());
  EXPECT_THAT(surface(), ::testing::HasSubstr("Postponed 5 min"));
  // A second press no longer finds a heads-up pill.
  presenter->postponeFromPill(5min);
  // The label has neither a lead nor a notice kind, so the second press is not taken for one on a
  // heads-up, and the break is not postponed twice.
  EXPECT_EQ(feedback.size(), 1u);
  // The label's time began when it was shown, and the second press did not restart it: it is still
  // there after 1599 ms and gone 1 ms later.
  advance(1599ms);
  EXPECT_THAT(surface(), ::testing::HasSubstr("Postponed"));
  advance(1ms);
  EXPECT_EQ(surface(), "NoSurface()");
}

TEST_F(PresenterTest, ReportEmitsShownOnceAndOneFinalReportThenRestoresTheApp) {
  make(true);
  run(presenter->showBreak(request(BreakKind::micro)));
  // A shown report is passed on but is not final, so the break stays up. A completed or skipped
  // report also takes the break down.
  presenter->report(FeedbackShown{BreakKind::micro});
  settle();
  EXPECT_THAT(surface(), ::testing::StartsWith("BreakSurface("));
  log.clear();
  presenter->report(FeedbackCompleted{BreakKind::micro, 20, 20, false, false});
  EXPECT_EQ(feedback.size(), 2u);  // emitted at once
  settle();
  EXPECT_THAT(feedback,
              ElementsAre("FeedbackShown(BreakKind.micro)",
                          "FeedbackCompleted(BreakKind.micro, actual: 20, far: 20, blinkSet: false, auto: false)"));
  EXPECT_THAT(log, ElementsAre("surface NoSurface()", "frame", "mode app"));
  // A late second report is passed on but changes nothing on screen.
  log.clear();
  presenter->report(FeedbackSkipped{BreakKind::micro});
  settle();
  // The break is already gone, so there is nothing to restore. A second restore would disturb the
  // app window.
  EXPECT_THAT(log, IsEmpty());
}

// The failure travels as feedback, with the step that failed in front of the error text, and the
// job succeeds so that it is not handled twice. The window goes back to the app because a
// half-finished change could leave it in the wrong mode.
TEST_F(PresenterTest, AFailedShowIsReportedOnceAndTheJobItselfSucceeds) {
  struct Case {
    WindowMode failing;
    std::function<Job<void>(WindowsBreakPresenter&)> show;
    std::string feedback;
  };
  const std::vector<Case> cases = {
      {WindowMode::pill, [](WindowsBreakPresenter& p) { return p.showHeadsUp(BreakKind::short_, 10s); },
       "FeedbackPresentFailed(BreakKind.short, pill: boom)"},
      {WindowMode::breakOverlay, [](WindowsBreakPresenter& p) { return p.showBreak(request(BreakKind::long_)); },
       "FeedbackPresentFailed(BreakKind.long, overlay: boom)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(enumName(c.failing)));
    feedback.clear();
    // Only the mode being shown fails. The way back to the app still works, which is why the last
    // logged line can be checked.
    failModes = {c.failing};
    make(true);
    auto job = c.show(*presenter);
    run(job);  // the caller is not handed the same failure a second time
    EXPECT_THAT(feedback, ElementsAre(c.feedback));
    EXPECT_EQ(surface(), "NoSurface()");
    EXPECT_EQ(log.back(), "mode app");
  }
}

TEST_F(PresenterTest, AFailingRestoreStillClearsTheSurface) {
  make(true);
  run(presenter->showBreak(request()));
  // The window refuses to go back to the app. The surface must be cleared all the same, or the
  // presenter would believe that a break is still up and drop later requests.
  failModes = {WindowMode::app};
  run(presenter->dismissBreak());
  EXPECT_EQ(surface(), "NoSurface()");
  // A failing notice shows nothing and reports nothing.
  failModes = {WindowMode::pill};
  run(presenter->showNotice(notice(NoticeKind::preBreakToast, "n")));
  EXPECT_EQ(surface(), "NoSurface()");
  EXPECT_THAT(feedback, IsEmpty());
}

// The emitted action carries the notice's own kind and break kind, so the receiver knows which
// break to postpone. The removal follows through the queue.
TEST_F(PresenterTest, NoticeActionEmitsPostponeForAnyNoticeAndRemovesIt) {
  for (NoticeKind kind : {NoticeKind::preBreakToast, NoticeKind::d3dDeferred}) {
    make(true);
    actions.clear();
    run(presenter->showNotice(notice(kind, "n", BreakKind::long_)));
    presenter->noticeAction();
    settle();
    EXPECT_THAT(actions, ElementsAre("NoticeAction(" + enumText(kind) + ", NoticeActionId.postpone, BreakKind.long)"));
    EXPECT_EQ(surface(), "NoSurface()");
  }
  // On a heads-up pill nothing happens.
  run(presenter->showHeadsUp(BreakKind::micro, 5s));
  presenter->noticeAction();
  settle();
  EXPECT_EQ(actions.size(), 1u);
}

TEST_F(PresenterTest, AppWishesDuringABreakApplyWhenItEnds) {
  make(false);
  run(presenter->showBreak(request()));
  log.clear();
  // Moving the window now would break into the overlay. The wish only changes where the window
  // goes afterwards: this presenter began hidden, yet it ends in the app mode.
  run(presenter->showApp());
  EXPECT_THAT(log, IsEmpty());  // recorded only
  presenter->report(FeedbackSkipped{BreakKind::micro});
  settle();
  EXPECT_THAT(log, ElementsAre("surface NoSurface()", "frame", "mode app"));  // shown, not activated

  run(presenter->showBreak(request()));
  // The opposite wish during a second break overrides the earlier one, so the end now leads to
  // hidden, with the window step first.
  run(presenter->hideApp());
  log.clear();
  run(presenter->dismissBreak());
  EXPECT_THAT(log, ElementsAre("mode hidden", "surface NoSurface()"));
  // With nothing up, showApp activates the window at once.
  log.clear();
  run(presenter->showApp());
  EXPECT_THAT(log, ElementsAre("mode app activated"));
}

// The button appears on a pill with a lead and on a pre-break notice. It is absent on the deferred
// notice and on the postponed label, which has a zero lead and no kind.
TEST(OverlaySurfaceTest, ValuesTextsAndPostponeButton) {
  const PillSurface headsUp{BreakKind::micro, std::chrono::seconds(5), std::nullopt, std::nullopt};
  const PillSurface pre{BreakKind::short_, Micros{0}, "x", NoticeKind::preBreakToast};
  const PillSurface d3d{BreakKind::short_, Micros{0}, "x", NoticeKind::d3dDeferred};
  const PillSurface label{BreakKind::short_, Micros{0}, postponedLabel(std::chrono::seconds(45)), std::nullopt};
  EXPECT_TRUE(headsUp.showsPostpone());
  EXPECT_TRUE(pre.showsPostpone());
  EXPECT_FALSE(d3d.showsPostpone());
  EXPECT_FALSE(label.showsPostpone());
  EXPECT_EQ(label.toString(),
            "PillSurface(BreakKind.short, lead: 0:00:00.000000, message: Postponed 45 s, notice: null)");
  EXPECT_EQ(pre.toString(),
            "PillSurface(BreakKind.short, lead: 0:00:00.000000, message: x, notice: NoticeKind.preBreakToast)");
  // Equal values must have equal hashes, here checked with a copy, or hashed containers would not
  // find them.
  EXPECT_EQ(std::hash<PillSurface>{}(pre), std::hash<PillSurface>{}(PillSurface(pre)));
  EXPECT_NE(pre, d3d);
  EXPECT_EQ(OverlaySurface(NoSurface{}), OverlaySurface(NoSurface{}));
  EXPECT_EQ(toString(*noSurface()), "NoSurface()");

  struct Label {
    Micros d;
    const char* text;
  };
  // Below a minute the label counts whole seconds, from there on whole minutes, and both are cut
  // off rather than rounded: 59999 ms reads 59 s, and 299 s reads 4 min although it is nearly 5.
  for (const Label& l :
       {Label{std::chrono::seconds(0), "Postponed 0 s"}, Label{std::chrono::milliseconds(59999), "Postponed 59 s"},
        Label{std::chrono::seconds(60), "Postponed 1 min"}, Label{std::chrono::seconds(299), "Postponed 4 min"},
        Label{std::chrono::minutes(10), "Postponed 10 min"}})
    EXPECT_EQ(postponedLabel(l.d), l.text);
}

// The service turns a notice kind into text and hands it to the presenter as a pill. A kind
// without a text, such as the phone prompt, shows nothing, but its job still succeeds.
TEST_F(PresenterTest, NoticeServiceTextsAndDrops) {
  EXPECT_EQ(windowsNoticeMessage(NoticeKind::preBreakToast, 5), "5-minute rest break in 1 minute.");
  EXPECT_EQ(windowsNoticeMessage(NoticeKind::preBreakToast, 0), "0-minute rest break in 1 minute.");
  EXPECT_EQ(windowsNoticeMessage(NoticeKind::d3dDeferred, 5), "Break waiting until your fullscreen app closes.");
  EXPECT_EQ(windowsNoticeMessage(NoticeKind::phonePrompt, 5), std::nullopt);

  make(true);
  // The service wants shared ownership while the fixture already owns the presenter. The empty
  // deleter prevents a second delete.
  auto shared = std::shared_ptr<WindowsBreakPresenter>(presenter.get(), [](WindowsBreakPresenter*) {});
  WindowsNotificationService notices(shared);
  std::vector<std::string> passedOn;
  QObject::connect(&notices, &NotificationService::actions,
                   [&](const NoticeAction& a) { passedOn.push_back(a.toString()); });
  EXPECT_TRUE(notices.requestPermission().value());
  run(notices.show(NoticeKind::phonePrompt, BreakKind::short_, 5));
  EXPECT_EQ(surface(), "NoSurface()");
  run(notices.show(NoticeKind::preBreakToast, BreakKind::short_, 5));
  EXPECT_EQ(surface(),
            "PillSurface(BreakKind.short, lead: 0:00:00.000000, message: 5-minute rest break in 1 minute., "
            "notice: NoticeKind.preBreakToast)");
  // The action reaches the service's listeners during the call itself, before the queue has run.
  presenter->noticeAction();
  EXPECT_THAT(passedOn,
              ElementsAre("NoticeAction(NoticeKind.preBreakToast, NoticeActionId.postpone, BreakKind.short)"));
  // Waits until the old notice is gone, so the heads-up below starts from an empty surface.
  settle();
  // A pre-break notice that arrives while the heads-up pill is up is lost.
  run(presenter->showHeadsUp(BreakKind::short_, 60s));
  run(notices.show(NoticeKind::preBreakToast, BreakKind::short_, 5));
  // The show job succeeded although nothing appeared, so a caller cannot tell from the job whether
  // the notice was seen.
  EXPECT_TRUE(isHeadsUpPill(presenter->surface()));
}

}  // namespace
}  // namespace pelu

namespace pelu {
namespace {

// The window controller can outlive the presenter and end its pending window jobs afterwards
// (it cancels them at its own end): the presenter's queued steps must not run then. Under the
// address sanitizer a step that did would read the freed presenter.
TEST(PresenterLifetimeTest, WindowJobsEndingAfterThePresenterIsGoneRunNoStep) {
  ManualTimerSource timers;
  std::vector<Job<void>> pendingModes;
  auto presenter = std::make_unique<WindowsBreakPresenter>(
      true,
      [&](WindowMode, bool) {
        // Copies of a job share one state. Failing the stored copy later therefore ends the job
        // that the presenter is waiting for.
        Job<void> pending;
        pendingModes.push_back(pending);
        return pending;
      },
      [] { return Job<void>::fromValue(); }, timers);
  // The break's mode change stays pending, so the dismissal queued behind it cannot begin. Both
  // still have steps left when the presenter is destroyed.
  presenter->showBreak(BreakRequest{});
  presenter->dismissBreak();
  // The queue runs through the event loop, so the test waits until the mode request has really
  // arrived. Destroying the presenter earlier would leave no window job to end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pendingModes.empty(); }, 5000));
  presenter.reset();
  // Ending the job now wakes whatever still waits on it, and the event round below gives posted
  // steps their chance to run.
  for (auto& job : pendingModes) job.fail("queue disposed");
  QCoreApplication::processEvents();
  // A second entry would mean that a queued step went on and asked for another mode after the
  // presenter was destroyed.
  EXPECT_EQ(pendingModes.size(), 1u);  // the dismissal never reached the window
}

}  // namespace
}  // namespace pelu
