/*
 * Runs the exercise player in a real window on hand-moved time and checks what it speaks, which
 * cues and sounds it hands to its callbacks, when a countdown takes the place of the stage, and
 * that the ring's repaints leave the right picture on the screen. The clock drives the player: a
 * test starts the clock and moves the time, and the player reacts to the times published. Only the
 * first line needs no running clock; it is spoken once the window has shown a frame.
 */
#include "ui/exercise_player/exercise_player.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "../break/break_rig.h"
#include "../break/exercise_fixture.h"
#include "testing/fake_announcer.h"
#include "testing/job_wait.h"
#include "ui/exercise_player/cat_stage.h"
#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using testing::exerciseOf;
using testing::shared;
using testing::stepOf;
using K = StepKind;

// The callbacks capture this object and write into its fields, so a rig must stay where it was
// built. The clock takes its tickers from time, which is therefore declared before it.
struct PlayerRig {
  testing::BreakTime time;
  FakeAnnouncer::Installed spoken;
  QWidget window;
  ExerciseClock clock{time.tickers()};
  std::vector<StepCue> cues;
  std::vector<CueSound> sounds;
  int finished = 0;
  ExercisePlayer* player = nullptr;

  explicit PlayerRig(std::shared_ptr<const Exercise> exercise, std::optional<QString> hint = std::nullopt) {
    ExercisePlayer::Callbacks cb;
    cb.onCue = [this](StepCue c) { cues.push_back(c); };
    cb.onSound = [this](CueSound s) { sounds.push_back(s); };
    cb.onFinished = [this] { ++finished; };
    player = new ExercisePlayer(std::move(exercise), &clock, std::move(cb), std::move(hint), &window);
    window.resize(800, 600);
    player->resize(800, 600);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The first line is spoken only after a frame, so it is awaited here and tests can count lines
    // from a known state. An exercise without steps has no line to wait for and would otherwise
    // use up the whole 5 s.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !spoken->lines.empty() || player->exercise()->steps.empty(); }, 5000));
    time.drain();
  }
};

// The steps end at 10, 15 and 20 s; the tests below take their times and countdown texts from
// these sums.
std::shared_ptr<const Exercise> sample() {
  return shared(exerciseOf({stepOf(K::far, 10000ms, StepCue::farEnd, "Look far."),
                            stepOf(K::eyesClosed, 5000ms, StepCue::eyesClosedEnd, "Close your eyes and rest."),
                            stepOf(K::gazeLeft, 5000ms, StepCue::breakEnd, "Look left.")}));
}

TEST(ExercisePlayerTest, AnnouncesCuesAndFinishesOnTheClock) {
  PlayerRig rig(sample(), QStringLiteral("A rising tone tells you to open."));
  EXPECT_EQ(rig.spoken->texts(), QStringList{"Look far. 10 seconds."})
      << "the first step at zero, after the first frame";
  rig.clock.start();
  rig.time.advance(600ms);
  EXPECT_EQ(rig.sounds, std::vector<CueSound>{CueSound::far});
  rig.time.advance(9400ms, 200ms);  // exactly 10 s: the boundary belongs to the next step
  EXPECT_EQ(rig.cues, std::vector<StepCue>{StepCue::farEnd});
  // The hint follows the length of the eyes-closed step only; the line of the first step came
  // without it.
  EXPECT_EQ(rig.spoken->texts().back(), "Close your eyes and rest. 5 seconds. A rising tone tells you to open.");
  EXPECT_EQ(rig.player->currentStep(), 1);
  // A stalled frame past every cue: all step ends, one sound (done), one finish.
  rig.time.jump(30s);
  EXPECT_EQ(rig.cues, (std::vector<StepCue>{StepCue::farEnd, StepCue::eyesClosedEnd, StepCue::breakEnd}));
  EXPECT_EQ(rig.sounds.back(), CueSound::done);
  EXPECT_EQ(rig.finished, 1);
  // Frames keep coming after the end, and none of them may report a second finish.
  rig.time.advance(100ms);
  EXPECT_EQ(rig.finished, 1);
  EXPECT_EQ(rig.player->currentStep(), 2) << "the last step stays current";
  EXPECT_EQ(rig.player->countdownText(), "0:00");
}

TEST(ExercisePlayerTest, TimerModeForDimStepsAndOffScreenExercises) {
  Exercise off = exerciseOf({stepOf(K::dimTimer, 60000ms, StepCue::breakEnd, "Stand up.")});
  off.offScreen = true;
  PlayerRig rig(shared(off));
  EXPECT_TRUE(rig.player->timerMode());
  EXPECT_FALSE(rig.player->stage()->isVisible());
  rig.clock.start();
  // The countdown rounds up to whole seconds: after 0.4 s, 59.6 s remain and it reads 1:00; after
  // 1.4 s, 58.6 s remain and it reads 0:59.
  rig.time.advance(400ms, 200ms);
  EXPECT_EQ(rig.player->countdownText(), "1:00");
  rig.time.advance(1000ms, 200ms);
  EXPECT_EQ(rig.player->countdownText(), "0:59");

  PlayerRig stage(shared(exerciseOf({stepOf(K::stretch, 3000ms), stepOf(K::dimTimer, 3000ms)})));
  EXPECT_FALSE(stage.player->timerMode());
  EXPECT_TRUE(stage.player->stage()->isVisible());
  stage.clock.start();
  // 3.1 s is just past the 3 s stretch step. The mode follows the current step, so an exercise
  // that began on the stage changes to the timer when the dim step begins.
  stage.time.advance(3100ms, 200ms);
  EXPECT_TRUE(stage.player->timerMode());
}

TEST(ExercisePlayerTest, ReducedMotionShowsTheInlineCountdown) {
  // Set before the player is built and put back at the end, because the setting is shared with
  // every other test in the process.
  UiEnvironment::instance().setReducedMotion(true);
  PlayerRig rig(sample());
  EXPECT_FALSE(rig.player->timerMode());
  // The whole exercise is counted, 10 + 5 + 5 = 20 s, not the 10 s of the current step. This is
  // not the timer mode: the label appears and the ring is hidden.
  EXPECT_EQ(rig.player->countdownText(), "0:20");
  EXPECT_TRUE(rig.window.findChild<QWidget*>("player.countdown")->isVisible());
  EXPECT_FALSE(rig.window.findChild<QWidget*>("player.ring")->isVisible());
  UiEnvironment::instance().setReducedMotion(false);
}

TEST(ExercisePlayerTest, AnEqualButDistinctExerciseRestarts) {
  auto first = sample();
  PlayerRig rig(first);
  rig.clock.start();
  // Just past the first boundary: one cue has been given and two lines have been spoken.
  rig.time.advance(10100ms, 250ms);
  ASSERT_EQ(rig.cues.size(), 1u);
  rig.player->setExercise(first);  // the same object: nothing
  EXPECT_EQ(rig.spoken->texts().size(), 2);
  // The copy has the same content at another address, and the address decides. The clock is not
  // reset and still stands at 10.1 s, so the first step's cue comes again, 1 + 1 = 2, and the
  // second step is the one spoken.
  rig.player->setExercise(std::make_shared<const Exercise>(*first));
  // Processing starts over: every step that ended so far reports again, the current one is spoken.
  EXPECT_EQ(rig.cues.size(), 2u);
  EXPECT_EQ(rig.spoken->texts().back(), "Close your eyes and rest. 5 seconds.");
}

TEST(ExercisePlayerTest, AThrowingCallbackOrAnnouncerDoesNotStopThePlayer) {
  testing::BreakTime time;
  FakeAnnouncer::Installed spoken;
  // Set before the window is shown, since the first line is spoken as soon as a frame is up. The
  // test builds its parts by hand because PlayerRig waits for a spoken line.
  spoken->fail = true;
  QWidget window;
  ExerciseClock clock(time.tickers());
  int finished = 0;
  ExercisePlayer::Callbacks cb;
  cb.onCue = [](StepCue) { throw std::runtime_error("cue"); };
  cb.onSound = [](CueSound) { throw std::runtime_error("sound"); };
  cb.onFinished = [&] { ++finished; };
  auto* player = new ExercisePlayer(sample(), &clock, cb, std::nullopt, &window);
  window.resize(600, 500);
  player->resize(600, 500);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  clock.start();
  // One second past the end at 20 s, so the throwing callbacks have had their turns; the finish
  // must still arrive, and once.
  time.advance(21s, 500ms);
  EXPECT_EQ(finished, 1);
}

// The ring paints the break's flat background itself and is opaque while it runs (nothing is
// painted under its repaints), but not under an enabled fade of a view around it: what the
// screen shows of the ring after its repaints is what a fresh render of the window shows.
TEST(ExercisePlayerTest, TheRingOnTheScreenMatchesAFreshRender) {
  // Fills just the rectangle it is asked to repaint, with the same flat background that the ring
  // paints for itself.
  struct Backdrop final : QWidget {
    Backdrop() { setAttribute(Qt::WA_OpaquePaintEvent); }
    void paintEvent(QPaintEvent* e) override { QPainter(this).fillRect(e->rect(), PeluTokens::of(this).background); }
  };
  testing::BreakTime time;
  FakeAnnouncer::Installed spoken;
  Backdrop window;
  auto* fade = new QWidget(&window);
  auto* effect = new QGraphicsOpacityEffect(fade);
  effect->setOpacity(0.5);
  // The effect is attached from the start but switched off, so enabling it later is the only
  // change made around the ring.
  effect->setEnabled(false);
  fade->setGraphicsEffect(effect);
  ExerciseClock clock{time.tickers()};
  auto* player = new ExercisePlayer(shared(exerciseOf({stepOf(K::gazeLeft, 20000ms, StepCue::breakEnd, "Look left.")})),
                                    &clock, {}, std::nullopt, fade);
  fade->setGeometry(0, 0, 600, 500);
  player->setGeometry(0, 0, 600, 500);
  window.resize(600, 500);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* ring = player->findChild<QWidget*>(QStringLiteral("player.ring"));
  ASSERT_NE(ring, nullptr);
  // Compares the ring's part of the screen with a grab, which paints the widgets anew. Posted
  // events run first so that waiting repaints are done, and both pictures are brought to one pixel
  // format so that they can be compared directly.
  const auto same = [&](const char* when) {
    processPostedEvents();
    const QRect r(ring->mapTo(&window, QPoint(0, 0)), ring->size());
    const QImage screen =
        window.screen()->grabWindow(window.winId()).toImage().copy(r).convertToFormat(QImage::Format_RGB32);
    const QImage render = window.grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(screen == render) << when;
  };
  clock.start();
  // Four rounds of 400 ms stay within the single 20 s step, so the ring is repainted over its own
  // earlier picture; anything left over from an earlier frame would show as a difference.
  for (int i = 0; i < 4; ++i) {
    time.advance(400ms);
    same("running");
  }
  EXPECT_TRUE(ring->testAttribute(Qt::WA_OpaquePaintEvent));
  clock.pause();  // as an exit does, before its fade
  // The paused clock sends no more frames, so the ring has to drop its opaque flag on the enabling
  // alone. Under a fade it is translucent, and what lies beneath it must be painted too.
  effect->setEnabled(true);
  EXPECT_FALSE(ring->testAttribute(Qt::WA_OpaquePaintEvent));
  same("fading");
}

}  // namespace
}  // namespace pelu
