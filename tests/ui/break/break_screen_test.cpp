/*
 * Runs a whole break screen in a real window on hand-driven time and compares the feedback it
 * reports, as strings, with what each way of ending should give. ScreenRig builds the screen,
 * collects the reports and waits until the screen has sent its Shown report, so a test begins with
 * one report and the break at its start. A test then presses controls or keys, moves time past the
 * exit fade or the completion view, and reads the final report. Several tests delete the screen
 * midway to pin what destruction itself reports.
 */
#include "ui/break/break_screen.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

#include "break_rig.h"
#include "exercise_fixture.h"
#include "testing/fake_announcer.h"
#include "ui/break/break_cue_player.h"
#include "ui/break/completion_view.h"
#include "ui/exercise_player/exercise_clock.h"
#include "ui/kernel/pelu_control.h"
#include "ui/widgets/long_press_escape_button.h"
#include "ui/widgets/pelu_buttons.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using testing::exerciseOf;
using testing::shared;
using testing::stepOf;
using K = StepKind;

// far 10 s (2 far-look seconds counted below) then blink2 4 s: 14 s.
std::shared_ptr<const Exercise> shortExercise() {
  // The completions below expect 10 far seconds, the length of this step, and nothing for the 4 s
  // of blinking.
  ExerciseStep far = stepOf(K::far, 10000ms, StepCue::farEnd, "Look far.");
  far.far = true;
  return shared(exerciseOf({far, stepOf(K::blink2, 4000ms, StepCue::none, "Blink twice.")}));
}

// The 14 s and the id "test" match shortExercise: 10 s + 4 s, and the default id of exerciseOf.
BreakRequest requestOf(BreakKind kind, Friction friction, bool blinkSet = false) {
  BreakRequest r;
  r.kind = kind;
  r.friction = friction;
  r.durationSec = 14;
  r.blinkSet = blinkSet;
  r.exerciseId = "test";
  return r;
}

// time is declared before window, so the ticker provider is destroyed after the screen, which the
// window deletes as its child. screen is a QPointer and turns null when a test deletes the screen.
struct ScreenRig {
  testing::BreakTime time;
  FakeAnnouncer::Installed spoken;
  QWidget window;
  std::vector<std::string> reports;
  QPointer<BreakScreen> screen;
  bool removeOnFinal = false;

  ScreenRig(BreakRequest request, BreakScreenOptions options = {},
            std::shared_ptr<const Exercise> exercise = shortExercise(),
            ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows)) {
    // Must be set before the screen is built, or its frames would not come from the manual time.
    options.ticker = time.tickers();
    screen = new BreakScreen(
        request, std::move(exercise), config,
        [this](const BreakFeedback& f) {
          reports.push_back(toString(f));
          // Every report but Shown counts as final. The screen is still running its callback here,
          // so it is removed with deleteLater rather than delete; the null check covers a report
          // sent once the screen is going away.
          if (removeOnFinal && !std::holds_alternative<FeedbackShown>(f) && screen) screen->deleteLater();
        },
        options, &window);
    window.resize(1000, 800);
    screen->resize(1000, 800);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Waits in real time for the first frame, while the manual clock stays at zero. EXPECT is used
    // because the ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(QTest::qWaitFor([this] { return screen->shownSent(); }, 5000));
    time.drain();
  }
  template <typename T = QWidget>
  T* find(const char* key) const {
    return window.findChild<T*>(QLatin1String(key));
  }
  // A missing widget counts as not shown, so a hidden check passes whether the control is absent
  // or only invisible.
  bool shown(const char* key) const {
    QWidget* w = find(key);
    return w != nullptr && w->isVisibleTo(&window);
  }
  void press(const char* key) { find<PeluControl>(key)->activate(); }
  // Sends the event straight to the screen, so the result does not depend on which widget has the
  // focus.
  void key(int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(screen.data(), &e);
  }
  // Runs the break to the end of its exercise.
  void finish() { time.advance(14s + 100ms, 100ms); }
};

TEST(BreakScreenTest, ButtonsFollowFrictionKindAndCanSnooze) {
  struct Row {
    Friction friction;
    BreakKind kind;
    bool canSnooze;
    std::vector<const char*> shownAtStart;
    std::vector<const char*> hiddenAtStart;
    std::vector<const char*> shownAt5;
  };
  const Row rows[] = {
      {Friction::gentle,
       BreakKind::micro,
       true,
       {"break.snooze.300", "break.skip"},
       {"break.snooze.60", "break.escape"},
       {}},
      {Friction::balanced,
       BreakKind::micro,
       true,
       {"break.snooze.60", "break.snooze.300"},
       {"break.skip", "break.escape"},
       {"break.skip"}},
      {Friction::balanced,
       BreakKind::short_,
       true,
       {"break.snooze.300"},
       {"break.snooze.60", "break.skip"},
       {"break.skip"}},
      {Friction::balanced,
       BreakKind::micro,
       false,
       {},
       {"break.snooze.60", "break.snooze.300", "break.skip"},
       {"break.skip"}},
      {Friction::strict,
       BreakKind::micro,
       true,
       {"break.escape"},
       {"break.snooze.60", "break.snooze.300", "break.skip"},
       {}},
      {Friction::strict, BreakKind::short_, true, {"break.snooze.300", "break.escape"}, {"break.skip"}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(enumName(r.friction)) + " " + std::string(enumName(r.kind)));
    BreakScreenOptions options;
    options.canSnooze = r.canSnooze;
    ScreenRig rig(requestOf(r.kind, r.friction), options);
    for (const char* k : r.shownAtStart) EXPECT_TRUE(rig.shown(k)) << k;
    for (const char* k : r.hiddenAtStart) EXPECT_FALSE(rig.shown(k)) << k;
    // Done must exist from the start, since it is dereferenced here; until the end it only lacks
    // an action.
    EXPECT_FALSE(rig.find<PeluControl>("break.done")->hasAction()) << "Done waits for the end";
    rig.time.advance(5s, 100ms);
    for (const char* k : r.shownAt5) EXPECT_TRUE(rig.shown(k)) << k;
    // Adds 14.1 s to the 5 s already played: at 19.1 s the 14 s exercise is over, but automatic
    // completion is still far off.
    rig.finish();
    EXPECT_TRUE(rig.find<PeluControl>("break.done")->hasAction());
    EXPECT_TRUE(rig.shown("break.skip")) << "Skip beside Done once finished";
    EXPECT_FALSE(rig.shown("break.snooze.300"));
    EXPECT_FALSE(rig.shown("break.escape"));
  }
}

TEST(BreakScreenTest, ShownAfterTheFirstFrameThenOneSkipAfterTheFade) {
  ScreenRig rig(requestOf(BreakKind::micro, Friction::gentle));
  EXPECT_EQ(rig.reports, std::vector<std::string>{"FeedbackShown(BreakKind.micro)"});
  EXPECT_TRUE(rig.screen->clock().isStarted());
  rig.time.advance(1s);
  rig.press("break.skip");
  // The first press decides the exit. The second press and Escape arrive during its fade and must
  // add no report of their own.
  rig.press("break.skip");
  rig.key(Qt::Key_Escape);
  EXPECT_EQ(rig.reports.size(), 1u) << "reported only after the 400 ms fade";
  rig.time.advance(420ms);
  EXPECT_EQ(rig.reports,
            (std::vector<std::string>{"FeedbackShown(BreakKind.micro)", "FeedbackSkipped(BreakKind.micro)"}));
  // Time moves on past the end of the exercise to show that a skipped break does not also
  // complete.
  rig.finish();
  EXPECT_EQ(rig.reports.size(), 2u);
}

TEST(BreakScreenTest, EscapeSnoozesForTheLongestOptionBeforeSkipShows) {
  ScreenRig rig(requestOf(BreakKind::micro, Friction::balanced));
  // Balanced friction shows Skip only from 5 s, so at 2 s Escape falls back to snoozing. The
  // options are 60 s and 300 s, and the longer one is reported.
  rig.time.advance(2s);
  rig.key(Qt::Key_Escape);
  rig.time.advance(500ms);
  ASSERT_EQ(rig.reports.size(), 2u);
  EXPECT_EQ(rig.reports[1], toString(BreakFeedback(FeedbackSnoozed{BreakKind::micro, 300s})));
  EXPECT_FALSE(rig.screen->clock().isRunning());
}

TEST(BreakScreenTest, EnterCompletesOnlyAFinishedBreakWithTheElapsedSeconds) {
  ScreenRig rig(requestOf(BreakKind::micro, Friction::strict, true));
  rig.time.advance(3s);
  rig.key(Qt::Key_Return);
  EXPECT_FALSE(rig.screen->completed());
  rig.time.advance(17s, 100ms);  // 20 s in
  rig.key(Qt::Key_Return);
  ASSERT_TRUE(rig.screen->completed());
  ASSERT_NE(rig.find("break.completion"), nullptr);
  rig.press("break.skip");  // ignored during the completion view
  // The report waits for the completion view: nothing after 1100 ms, sent by 1300 ms.
  rig.time.advance(1100ms);
  EXPECT_EQ(rig.reports.size(), 1u);
  rig.time.advance(200ms);
  ASSERT_EQ(rig.reports.size(), 2u);
  // The seconds are those at the moment of Enter, 3 + 17 = 20, not the 14 s of the exercise. The
  // blink set flag comes from the request.
  EXPECT_EQ(rig.reports[1], toString(BreakFeedback(FeedbackCompleted{BreakKind::micro, 20, 10, true, false})));
}

TEST(BreakScreenTest, AutomaticCompletionAfterTheGraceRestartedByInput) {
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows);
  ScreenRig rig(requestOf(BreakKind::micro, Friction::balanced), {}, shortExercise(), config);
  rig.time.advance(14s + 40s, 250ms);
  // A click at total + 40 s restarts the grace.
  QTest::mouseClick(rig.find("break.player"), Qt::LeftButton);
  // Without the click the grace would count from 14 s. Restarted at 54 s, it is still open at 113
  // s and has run out by 115 s.
  rig.time.advance(59s, 250ms);
  EXPECT_FALSE(rig.screen->completed());
  rig.time.advance(2s, 250ms);
  ASSERT_TRUE(rig.screen->completed());
  rig.time.advance(1300ms);
  ASSERT_EQ(rig.reports.size(), 2u);
  // An automatic completion reports the exercise's 14 s, not the time spent waiting for an answer.
  EXPECT_EQ(rig.reports[1], toString(BreakFeedback(FeedbackCompleted{BreakKind::micro, 14, 10, false, true})));
}

TEST(BreakScreenTest, RemovalDuringTheExitFadeReportsTheExitOnce) {
  ScreenRig rig(requestOf(BreakKind::micro, Friction::gentle));
  rig.press("break.skip");
  rig.time.advance(100ms);
  // Deleted 100 ms into the 400 ms fade: the skip is already decided, so destruction sends it at
  // once, and the later advance must not send it again.
  delete rig.screen.data();
  EXPECT_EQ(rig.reports.back(), "FeedbackSkipped(BreakKind.micro)");
  rig.time.advance(500ms);
  EXPECT_EQ(rig.reports.size(), 2u);
}

TEST(BreakScreenTest, RemovalDuringTheCompletionViewStillReportsTheCompletion) {
  ScreenRig rig(requestOf(BreakKind::micro, Friction::gentle));
  rig.finish();
  rig.press("break.done");
  rig.time.advance(300ms);
  // Only 300 ms of the completion view have passed, so the report is still owed and has to come
  // from destruction.
  delete rig.screen.data();
  ASSERT_EQ(rig.reports.size(), 2u);
  EXPECT_EQ(rig.reports[1], toString(BreakFeedback(FeedbackCompleted{BreakKind::micro, 14, 10, false, false})));
}

TEST(BreakScreenTest, RemovalWhileRunningOrBeforeTheFirstFrameReportsNothing) {
  ScreenRig rig(requestOf(BreakKind::micro, Friction::gentle));
  rig.time.advance(2s);
  delete rig.screen.data();
  EXPECT_EQ(rig.reports, std::vector<std::string>{"FeedbackShown(BreakKind.micro)"});

  std::vector<std::string> reports;
  auto* early = new BreakScreen(requestOf(BreakKind::micro, Friction::gentle), shortExercise(),
                                ScheduleConfig::forPlatform(PlatformKind::windows),
                                [&](const BreakFeedback& f) { reports.push_back(toString(f)); });
  delete early;
  // Gives a queued first-frame call the chance to run after the screen is gone; it must not report
  // Shown.
  testing::BreakTime::drain();
  EXPECT_TRUE(reports.empty());
}

TEST(BreakScreenTest, OwnerRemovesTheScreenInsideTheCallback) {
  ScreenRig rig(requestOf(BreakKind::micro, Friction::gentle));
  rig.removeOnFinal = true;
  rig.finish();
  rig.press("break.done");
  rig.key(Qt::Key_Escape);
  rig.time.advance(1300ms);
  // Outside a running event loop processEvents leaves deleteLater pending, so the deferred deletes
  // are sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(rig.screen.isNull());
  EXPECT_EQ(rig.reports.size(), 2u);
}

TEST(BreakScreenTest, StrictEscapeButtonLeavesTheBreak) {
  ScreenRig rig(requestOf(BreakKind::micro, Friction::strict));
  auto* escape = rig.find<LongPressEscapeButton>("break.escape");
  ASSERT_NE(escape, nullptr);
  // The semantics action triggers the long press directly, so no hold time has to be played.
  EXPECT_TRUE(escape->doSemanticsAction(LongPressEscapeButton::kLongPressAction));
  rig.time.advance(500ms);
  EXPECT_EQ(rig.reports.back(), "FeedbackEscaped(BreakKind.micro)");
}

TEST(BreakScreenTest, FailingCuesAndAnnouncementsNeverStopTheBreak) {
  struct Broken final : CueSoundPlayer {
    void play(CueSound) override { throw std::runtime_error("no audio"); }
    void stop() override { throw std::runtime_error("no audio"); }
  };
  // Installed before the rig so that the screen meets the throwing player from its first cue. The
  // instance is shared by the whole process, hence the reset at the end of the test.
  CueSoundPlayer::setInstance(std::make_shared<Broken>());
  ScreenRig rig(requestOf(BreakKind::micro, Friction::gentle));
  rig.spoken->fail = true;
  rig.finish();
  EXPECT_TRUE(rig.screen->finished());
  rig.key(Qt::Key_Return);
  rig.time.advance(1300ms);
  EXPECT_EQ(rig.reports.size(), 2u);
  CueSoundPlayer::setInstance(nullptr);
}

TEST(BreakScreenTest, DoneLabelAndCueHint) {
  BreakScreenOptions options;
  options.doneLabel = QStringLiteral("Back to Notes");
  ScreenRig rig(requestOf(BreakKind::micro, Friction::gentle), options);
  EXPECT_EQ(rig.find<PeluPrimaryButton>("break.done")->label(), "Back to Notes");
  EXPECT_EQ(rig.screen->cueHint(), "A rising tone tells you to open.");
  EXPECT_EQ(BreakScreen::snoozeLabel(60s), "Snooze 1 min");
}

}  // namespace
}  // namespace pelu
