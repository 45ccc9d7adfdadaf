/*
 * Drives a RestSceneBody through whole rests on simulated time and checks its phases, spoken
 * lines, dimming, hint, pointer handling and layout. BodyRig wires the body to an ExerciseClock
 * and counts its callbacks; a test then advances time in small steps, or jumps over long
 * stretches, and reads the body's state. The expected moments follow the rest timeline: for a long
 * rest, arrival ends at 20 s and the return takes the last 15 s.
 */
#include "ui/break/rest/rest_scene_body.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "../break_rig.h"
#include "testing/fake_announcer.h"
#include "ui/exercise_player/exercise_clock.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

// The clock and body are created with window as their parent and are not deleted here. Members are
// destroyed in reverse order, so window and its children go before time, whose tickers the clock
// uses.
struct BodyRig {
  testing::BreakTime time;
  FakeAnnouncer::Installed spoken;
  QWidget window;
  ExerciseClock* clock = nullptr;
  RestSceneBody* body = nullptr;
  int returns = 0;
  std::vector<bool> finishes;
  int dones = 0;

  explicit BodyRig(std::chrono::milliseconds total, Friction friction = Friction::balanced, QSize size = {1280, 720}) {
    clock = new ExerciseClock(time.tickers(), &window);
    RestSceneInputs in;
    in.total = total;
    in.friction = friction;
    in.copy = QStringLiteral("Look out a window.");
    in.showHint = true;
    in.onReturn = [this] { ++returns; };
    in.onFinished = [this](bool early) { finishes.push_back(early); };
    in.onDone = [this] { ++dones; };
    body = new RestSceneBody(in, clock, {}, &window);
    window.resize(size);
    body->resize(size);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Started only after the window is exposed, so the elapsed time begins with the body on
    // screen.
    clock->start();
    time.drain();
  }
};

TEST(RestSceneBody, PhasesAnnouncementsAndReturn) {
  BodyRig rig(600000ms);  // 10 minutes
  EXPECT_EQ(rig.spoken->texts(), QStringList{"Rest break. Look out a window. Time left: 10 minutes"});
  EXPECT_FALSE(rig.body->pointerHidden());
  // At 21 s, 9 min 39 s remain, which rounds up to the 10 minutes spoken below.
  rig.time.advance(21s, 100ms);
  EXPECT_EQ(rig.body->frame().phase, RestPhase::rest);
  EXPECT_EQ(rig.spoken->texts().back(), "Screen dimmed. Time left: 10 minutes.");
  EXPECT_TRUE(rig.body->pointerHidden());  // panel hidden while resting
  // Now 24.1 s in, 4.1 s after the rest began, and the dimming has reached its full value.
  rig.time.advance(3100ms, 100ms);
  EXPECT_NEAR(rig.body->dimOpacity(), 0.82, 1e-6);
  // Minute steps at 5 and 1.
  rig.time.jump(300s - 24100ms + 1ms);
  EXPECT_EQ(rig.spoken->texts().back(), "Time left: 5 minutes");
  // Elapsed is now 540.001 s, just under a minute from the end. The step is spoken as 1 minute,
  // not as 60 seconds.
  rig.time.jump(240s);
  EXPECT_EQ(rig.spoken->texts().back(), "Time left: 1 minute");
  // The return at 585 s.
  rig.time.jump(585s - rig.time.now() + 1ms);
  EXPECT_EQ(rig.body->frame().phase, RestPhase::ret);
  EXPECT_EQ(rig.spoken->texts().back(), "Nice. Back to it.");
  EXPECT_EQ(rig.returns, 1);
  // The phase changes at once but the text does not: the old copy is still there at the start of
  // the return and has been replaced 1.3 s later.
  EXPECT_EQ(rig.body->copyText(), "Look out a window.");
  rig.time.advance(1300ms, 50ms);
  EXPECT_EQ(rig.body->copyText(), "Nice. Back to it.");
  EXPECT_DOUBLE_EQ(rig.body->checkProgress(), 1.0);
  rig.time.advance(1600ms, 100ms);
  EXPECT_EQ(rig.body->dimOpacity(), 0.0);
  rig.time.jump(15s);
  // The false means that the rest ran its full length; a single entry means that it was reported
  // once.
  EXPECT_EQ(rig.finishes, std::vector<bool>{false});
  EXPECT_TRUE(rig.body->controlsVisible());  // always shown once done
  EXPECT_EQ(rig.returns, 1);
}

TEST(RestSceneBody, ShortRestHasNoRestPhase) {
  BodyRig rig(30000ms);
  int minuteLines = 0;
  // Runs slightly past 30 s, so the end of the rest is covered as well.
  for (std::int64_t ms = 0; ms <= 30100; ms += 100) {
    rig.time.advance(100ms);
    EXPECT_NE(rig.body->frame().phase, RestPhase::rest);
    EXPECT_EQ(rig.body->dimOpacity(), 0.0);
  }
  for (const QString& t : rig.spoken->texts())
    if (t.startsWith("Time left")) ++minuteLines;
  EXPECT_EQ(minuteLines, 0);
  EXPECT_EQ(rig.finishes, std::vector<bool>{false});
}

TEST(RestSceneBody, DoneEarlyThenDoneAgain) {
  BodyRig rig(300000ms, Friction::gentle);
  rig.time.advance(2s, 100ms);
  rig.body->pressDone();
  EXPECT_EQ(rig.body->frame().phase, RestPhase::ret);
  EXPECT_EQ(rig.returns, 1);
  rig.body->pressDone();  // during the return: complete now
  EXPECT_EQ(rig.dones, 1);
  rig.time.jump(15s);
  // The second press and the later end of the timeline together give one finish, marked early.
  EXPECT_EQ(rig.finishes, std::vector<bool>{true});
}

TEST(RestSceneBody, StrictDoneUnlocksOnlyAtTheEnd) {
  BodyRig rig(40000ms, Friction::strict);
  EXPECT_FALSE(rig.body->doneEnabled());
  // Strict friction ignores the press, so the phase stays at arrival.
  rig.body->pressDone();
  EXPECT_EQ(rig.body->frame().phase, RestPhase::arrive);
  rig.time.jump(40s);
  EXPECT_EQ(rig.body->frame().phase, RestPhase::done);
  EXPECT_TRUE(rig.body->doneEnabled());
  EXPECT_EQ(rig.finishes, std::vector<bool>{false});
}

TEST(RestSceneBody, HintWindowAndPointerTravel) {
  BodyRig rig(300000ms);
  EXPECT_FALSE(rig.body->hintShown());
  rig.time.advance(1300ms, 100ms);
  EXPECT_TRUE(rig.body->hintShown());
  rig.time.advance(4200ms, 100ms);
  EXPECT_FALSE(rig.body->hintShown());
  // 3 px of drift do not show the panel; 4 px within 500 ms do.
  auto move = [&](int x, quint64 stamp) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, 100), QPointF(x, 100), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The explicit stamps make the 500 ms window depend on the events and not on how fast the test
    // runs.
    e.setTimestamp(stamp);
    QCoreApplication::sendEvent(rig.body, &e);
  };
  move(100, 1000);
  move(103, 1100);
  EXPECT_FALSE(rig.body->controlsVisible());
  move(104, 1700);  // more than 500 ms later: the sum starts again
  EXPECT_FALSE(rig.body->controlsVisible());
  move(106, 1800);
  // From 104 to 108 is 4 px in 200 ms, which reaches the threshold.
  move(108, 1900);
  EXPECT_TRUE(rig.body->controlsVisible());
}

TEST(RestSceneBody, MonitorFactor) {
  // The results match width / 1280 held between 1.0 and 1.5: 1600 / 1280 = 1.25, while 3840 / 1280
  // = 3 is cut to 1.5 and a portrait 1080 is raised to 1.0.
  const std::pair<QSizeF, double> cases[] = {{{1920, 1080}, 1.5}, {{1600, 900}, 1.25}, {{1280, 720}, 1.0},
                                             {{1024, 600}, 1.0},  {{1080, 1920}, 1.0}, {{3840, 2160}, 1.5}};
  for (const auto& [size, f] : cases) EXPECT_DOUBLE_EQ(RestSceneBody::monitorFactor(size), f) << size.width();
}

TEST(RestSceneBody, ATallWindowThatDoesNotFitScrollsAsOneColumn) {
  BodyRig rig(300000ms, Friction::strict, QSize(300, 330));
  rig.body->noteActivity();
  rig.time.advance(100ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.body->columnMode(); }, 2000));
  EXPECT_NE(rig.body->findChild<QWidget*>("rest.column"), nullptr);
}

}  // namespace
}  // namespace pelu
