/*
 * Drives the phone flow from its main break through the offer of a blink set to the set itself,
 * and checks which reports reach the owner. The static rules, earning an offer, merging two
 * completions and building the set's request, are tested on plain values first. FlowRig then plays
 * real screens on hand-driven time. A completion that earns an offer is held back until an answer,
 * a timeout, the end of the set or the removal of the flow, so the owner gets one Shown and at
 * most one final report.
 */
#include "ui/break/phone_break_flow.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "break_rig.h"
#include "exercise_fixture.h"
#include "testing/fake_announcer.h"
#include "ui/break/break_cue_player.h"
#include "ui/break/break_screen.h"
#include "ui/cat/painted_cat.h"
#include "ui/kernel/pelu_control.h"
#include "ui/widgets/pelu_label.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using testing::exerciseOf;
using testing::shared;
using testing::stepOf;

// A 4 s far look (4 far-look seconds).
std::shared_ptr<const Exercise> mainExercise() {
  // The reports below expect these 4 s both as the actual seconds and as the far seconds.
  ExerciseStep far = stepOf(StepKind::far, 4000ms, StepCue::farEnd, "Look far.");
  far.far = true;
  return shared(exerciseOf({far}, "far_look_blinks"));
}

// Gentle friction shows Skip and the 300 s snooze from the start, so tests can press them without
// playing time first. The 4 s match mainExercise.
BreakRequest requestOf(BreakKind kind, bool blinkSet = false) {
  BreakRequest r;
  r.kind = kind;
  r.durationSec = 4;
  r.friction = Friction::gentle;
  r.exerciseId = "far_look_blinks";
  r.blinkSet = blinkSet;
  r.source = "scheduler";
  return r;
}

// time comes first so that its ticker provider outlives the window and the flow inside it.
struct FlowRig {
  testing::BreakTime time;
  FakeAnnouncer::Installed spoken;
  std::vector<std::string> reports;  // outlives the window: a flow going with it may report
  QWidget window;
  QPointer<PhoneBreakFlow> flow;

  // By default a slot is due, which lets a completed micro break reach the offer; std::nullopt
  // turns the offer off.
  explicit FlowRig(BreakRequest request, std::optional<std::int64_t> slot = 600, bool haptics = true) {
    PhoneBreakFlowArgs args;
    args.request = std::move(request);
    args.exercise = mainExercise();
    args.config = ScheduleConfig::forPlatform(PlatformKind::android);
    // Switched on explicitly so the haptics test can see the flow turn the sound cues off.
    args.config.soundCues = true;
    args.onFeedback = [this](const BreakFeedback& f) { reports.push_back(toString(f)); };
    args.blinkOfferSlot = slot;
    args.haptics = haptics;
    args.ticker = time.tickers();
    flow = new PhoneBreakFlow(std::move(args), &window);
    window.resize(390, 844);
    flow->resize(390, 844);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // screen() can be null, as the flow has no break screen in every stage, so it is checked
    // before each use.
    EXPECT_TRUE(QTest::qWaitFor([this] { return flow->screen() && flow->screen()->shownSent(); }, 5000));
    time.drain();
  }
  // The main break and the set use the same control keys, so the first match visible in the window
  // is taken. Null means that none is on show.
  PeluControl* control(const char* key) const {
    for (auto* c : window.findChildren<PeluControl*>(QLatin1String(key)))
      if (c->isVisibleTo(&window)) return c;
    return nullptr;
  }
  void press(const char* key) {
    // A failed ASSERT leaves only this function, so the calling test goes on after a missing
    // control.
    PeluControl* c = control(key);
    ASSERT_NE(c, nullptr) << key;
    c->activate();
    time.drain();
  }
  // Plays the screen on show to its end, presses Done and waits out the completion view.
  void complete(std::chrono::microseconds length) {
    // Goes 200 ms past the end so that Done has its action before it is pressed.
    time.advance(length + 200ms, 100ms);
    press("break.done");
    time.advance(1300ms, 100ms);
  }
  void finishSet() {
    ASSERT_EQ(flow->stage(), FlowStage::blinkSet);
    // The set runs on a screen of its own, with its own first frame, so its Shown is awaited
    // before time moves.
    ASSERT_TRUE(QTest::qWaitFor([this] { return flow->screen() && flow->screen()->shownSent(); }, 5000));
    complete(90s);
  }
};

const std::string kShown = "FeedbackShown(BreakKind.micro)";

TEST(PhoneBreakFlowTest, WhichReportsEarnTheOffer) {
  struct Row {
    const char* name;
    BreakFeedback report;
    BreakKind kind;
    std::optional<std::int64_t> slot;
    bool offer;
  };
  // Only the first row meets all the conditions: a completed report, a micro break, no blink set
  // yet and a slot due. The slot number itself makes no difference here.
  const Row rows[] = {
      {"completed micro, slot due", FeedbackCompleted{BreakKind::micro, 4, 4, false, false}, BreakKind::micro, 600,
       true},
      {"no slot due", FeedbackCompleted{BreakKind::micro, 4, 4, false, false}, BreakKind::micro, std::nullopt, false},
      {"already a blink set", FeedbackCompleted{BreakKind::micro, 94, 4, true, false}, BreakKind::micro, 600, false},
      {"hourly rest", FeedbackCompleted{BreakKind::short_, 300, 0, false, false}, BreakKind::short_, 600, false},
      {"skipped", FeedbackSkipped{BreakKind::micro}, BreakKind::micro, 600, false},
      {"snoozed", FeedbackSnoozed{BreakKind::micro, 300s}, BreakKind::micro, 600, false},
      {"escaped", FeedbackEscaped{BreakKind::micro}, BreakKind::micro, 600, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The request is built without a blink set, so the row with one is turned down on the report's
    // own flag.
    EXPECT_EQ(PhoneBreakFlow::earnsOffer(r.report, requestOf(r.kind), r.slot), r.offer);
  }
}

TEST(PhoneBreakFlowTest, MergedReportSumsSecondsAndKeepsTheMainBreaksAuto) {
  struct Row {
    FeedbackCompleted main, set, merged;
  };
  // Seconds are added field by field: 20 + 90 = 110 and 14 + 0 = 14, then 25 + 61 = 86 and 10 + 3
  // = 13. The auto flag differs between the two parts in both rows, which shows that the set's
  // value is dropped.
  const Row rows[] = {
      {{BreakKind::micro, 20, 14, false, true},
       {BreakKind::micro, 90, 0, true, false},
       {BreakKind::micro, 110, 14, true, true}},
      {{BreakKind::micro, 25, 10, false, false},
       {BreakKind::micro, 61, 3, true, true},
       {BreakKind::micro, 86, 13, true, false}},
  };
  for (const Row& r : rows) EXPECT_EQ(PhoneBreakFlow::merge(r.main, r.set), r.merged);
}

TEST(PhoneBreakFlowTest, TheBlinkSetIsNinetySecondsOfTheSameRequest) {
  BreakRequest main = requestOf(BreakKind::micro);
  main.friction = Friction::strict;
  main.source = "ios:instagram";
  // Only the exercise, the length and the blink set flag change; kind, friction and source carry
  // over from the main break.
  const BreakRequest set = PhoneBreakFlow::blinkSetRequest(main);
  EXPECT_EQ(set.exerciseId, "blink_set");
  EXPECT_EQ(set.durationSec, 90);
  EXPECT_TRUE(set.blinkSet);
  EXPECT_EQ(set.kind, BreakKind::micro);
  EXPECT_EQ(set.friction, Friction::strict);
  EXPECT_EQ(set.source, "ios:instagram");
  ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::android);
  const Exercise exercise = PhoneBreakFlow::blinkSetExercise(config);
  EXPECT_EQ(exercise.exerciseId, "blink_set");
  // The exercise is built apart from the request, so its total is checked against the same 90 s.
  EXPECT_EQ(exercise.total(), std::chrono::microseconds(90s));
  EXPECT_EQ(toString(FlowStage::blinkSet), "_Stage.blinkSet");
}

TEST(PhoneBreakFlowTest, ACompletedMicroBreakWithADueSlotWaitsForAnAnswer) {
  FlowRig rig(requestOf(BreakKind::micro));
  EXPECT_EQ(rig.reports, std::vector<std::string>{kShown});
  EXPECT_EQ(rig.window.findChild<QWidget*>("flow.main") != nullptr, true);
  rig.complete(4s);
  ASSERT_EQ(rig.flow->stage(), FlowStage::offer);
  // The main break is complete, but its report is held, since the set could still be merged into
  // it.
  EXPECT_EQ(rig.reports, std::vector<std::string>{kShown}) << "nothing before an answer";
  ASSERT_NE(rig.flow->offer(), nullptr);
  auto* title = rig.flow->offer()->findChild<PeluLabel*>("offer.title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Full blink set, 90 s?");
  EXPECT_TRUE(title->isHeader());
  EXPECT_EQ(rig.flow->offer()->findChild<PeluLabel*>("offer.body")->text(),
            "Slow, complete blinks. One of three today.");
  EXPECT_EQ(rig.flow->offer()->cat()->catWidth(), 150);
  ASSERT_NE(rig.control("offer.start"), nullptr);
  ASSERT_NE(rig.control("offer.notNow"), nullptr);
  EXPECT_TRUE(rig.flow->offerTimerRunning());
}

TEST(PhoneBreakFlowTest, TheOffersAnswersAndWhatReachesTheOwner) {
  const std::string mainDone = "FeedbackCompleted(BreakKind.micro, actual: 4, far: 4, blinkSet: false, auto: false)";
  struct Row {
    const char* name;
    std::function<void(FlowRig&)> answer;
    std::string last;
  };
  const Row rows[] = {
      {"not now", [](FlowRig& r) { r.press("offer.notNow"); }, mainDone},
      {"no answer within 30 s",
       [](FlowRig& r) {
         // Still waiting after 29 s; one more second reaches the limit, and no answer then counts
         // like Not now.
         r.time.advance(29s, 100ms);
         EXPECT_EQ(r.reports.size(), 1u);
         r.time.advance(1s, 100ms);
       },
       mainDone},
      {"start, then the set completes",
       [](FlowRig& r) {
         r.press("offer.start");
         EXPECT_FALSE(r.flow->offerTimerRunning());
         // The merged report has 4 + 90 = 94 actual seconds and keeps the main break's 4 far
         // seconds.
         r.finishSet();
       },
       "FeedbackCompleted(BreakKind.micro, actual: 94, far: 4, blinkSet: true, auto: false)"},
      {"start, then the set is skipped",
       [](FlowRig& r) {
         r.press("offer.start");
         ASSERT_TRUE(QTest::qWaitFor([&] { return r.flow->screen() && r.flow->screen()->shownSent(); }, 5000));
         r.time.advance(1s);
         // Skipping the set loses only the set: the owner hears that the main break completed, not
         // that something was skipped.
         r.press("break.skip");
         r.time.advance(500ms);
       },
       mainDone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FlowRig rig(requestOf(BreakKind::micro));
    rig.complete(4s);
    ASSERT_EQ(rig.flow->stage(), FlowStage::offer);
    row.answer(rig);
    EXPECT_EQ(rig.reports, (std::vector<std::string>{kShown, row.last})) << "one Shown, one final report";
    EXPECT_TRUE(rig.flow->finalSent());
    // Nothing after the final report: not the timer, not a late answer.
    rig.time.advance(31s, 500ms);
    // The offer's button may still be on show after the answer. Pressing it again must not send a
    // second final report.
    if (PeluControl* late = rig.control("offer.notNow")) late->activate();
    EXPECT_EQ(rig.reports.size(), 2u);
  }
}

TEST(PhoneBreakFlowTest, ReportsWithoutAnOfferGoOutAtOnce) {
  struct Row {
    const char* name;
    BreakRequest request;
    std::optional<std::int64_t> slot;
    std::function<void(FlowRig&)> end;
    std::string last;
  };
  const Row rows[] = {
      {"skipped", requestOf(BreakKind::micro), 600,
       [](FlowRig& r) {
         r.press("break.skip");
         r.time.advance(500ms);
       },
       "FeedbackSkipped(BreakKind.micro)"},
      {"snoozed", requestOf(BreakKind::micro), 600,
       [](FlowRig& r) {
         r.press("break.snooze.300");
         r.time.advance(500ms);
       },
       "FeedbackSnoozed(BreakKind.micro, 0:05:00.000000)"},
      {"completed without a due slot", requestOf(BreakKind::micro), std::nullopt, [](FlowRig& r) { r.complete(4s); },
       "FeedbackCompleted(BreakKind.micro, actual: 4, far: 4, blinkSet: false, auto: false)"},
      {"a micro break that carried the set", requestOf(BreakKind::micro, true), 600, [](FlowRig& r) { r.complete(4s); },
       "FeedbackCompleted(BreakKind.micro, actual: 4, far: 4, blinkSet: true, auto: false)"},
      {"an hourly rest", requestOf(BreakKind::short_), 600, [](FlowRig& r) { r.complete(4s); },
       "FeedbackCompleted(BreakKind.short, actual: 4, far: 4, blinkSet: false, auto: false)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FlowRig rig(row.request, row.slot);
    row.end(rig);
    ASSERT_EQ(rig.reports.size(), 2u);
    EXPECT_EQ(rig.reports[1], row.last);
    // The flow is still in its main stage, so the report went out without passing through the
    // offer.
    EXPECT_EQ(rig.flow->stage(), FlowStage::main);
  }
}

TEST(PhoneBreakFlowTest, OnlyTheMainBreaksShownReachesTheOwner) {
  FlowRig rig(requestOf(BreakKind::micro));
  rig.complete(4s);
  rig.press("offer.start");
  // Waits until the set's screen has sent its own Shown; only then does the unchanged list prove
  // that the flow keeps it from the owner.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.flow->screen() && rig.flow->screen()->shownSent(); }, 5000));
  EXPECT_EQ(rig.reports, std::vector<std::string>{kShown});
  EXPECT_NE(rig.window.findChild<QWidget*>("flow.blinkSet"), nullptr);
  EXPECT_TRUE(rig.flow->screen()->request().blinkSet);
}

TEST(PhoneBreakFlowTest, WithHapticsOffBothScreensRunWithoutSoundCues) {
  for (bool haptics : {true, false}) {
    SCOPED_TRACE(haptics ? "haptics on" : "haptics off");
    FlowRig rig(requestOf(BreakKind::micro), 600, haptics);
    // The config asks for sound cues in both runs, so with haptics off it is the flow that turns
    // them off.
    EXPECT_EQ(rig.flow->screen()->cues().soundCues(), haptics);
    EXPECT_EQ(rig.flow->screen()->cues().haptics(), haptics);
    rig.complete(4s);
    rig.press("offer.start");
    ASSERT_NE(rig.flow->screen(), nullptr);
    // The set gets a new screen, so the setting has to be carried over to it as well.
    EXPECT_EQ(rig.flow->screen()->cues().soundCues(), haptics);
  }
}

TEST(PhoneBreakFlowTest, AFlowRemovedAfterItsMainBreakCompletedStillReportsIt) {
  const std::string mainDone = "FeedbackCompleted(BreakKind.micro, actual: 4, far: 4, blinkSet: false, auto: false)";
  struct Row {
    const char* name;
    std::function<void(FlowRig&)> before;
    std::vector<std::string> reports;
  };
  // What matters is whether the main break has completed. Before that, removal leaves only Shown;
  // afterwards the held completion is owed, and a set broken off midway adds no seconds to it.
  const Row rows[] = {
      {"while the main break runs", [](FlowRig& r) { r.time.advance(1s); }, {kShown}},
      {"during the offer", [](FlowRig& r) { r.complete(4s); }, {kShown, mainDone}},
      {"during the set",
       [](FlowRig& r) {
         r.complete(4s);
         r.press("offer.start");
         r.time.advance(3s);
       },
       {kShown, mainDone}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FlowRig rig(requestOf(BreakKind::micro));
    row.before(rig);
    // The held report is sent from inside this delete, so it is already in the list on the next
    // line.
    delete rig.flow.data();
    EXPECT_EQ(rig.reports, row.reports);
    // 31 s outlast the 30 s offer timer, which would otherwise fire for a flow that is gone.
    rig.time.advance(31s, 500ms);
    EXPECT_EQ(rig.reports, row.reports) << "no timer outlives the flow";
  }
}

}  // namespace
}  // namespace pelu
