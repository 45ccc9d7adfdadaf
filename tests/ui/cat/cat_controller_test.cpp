#include "ui/cat/cat_controller.h"

#include <gtest/gtest.h>

#include <deque>

#include "testing/manual_wake_timers.h"

using namespace pelu;
using namespace std::chrono_literals;

namespace {

// Random draws the test scripts; once they run out every draw is 0.5.
struct ScriptedRandom {
  std::deque<double> values;
  std::function<double()> source() {
    return [this] {
      if (values.empty()) return 0.5;
      const double v = values.front();
      values.pop_front();
      return v;
    };
  }
};

struct CatControllerFixture : ::testing::Test {
  ManualWakeTimers timers;
  ManualTickerProvider tickers;
  ScriptedRandom random;

  std::unique_ptr<CatController> make(bool reduced, CatControllerOptions options = {}) {
    return std::make_unique<CatController>(reduced, options,
                                           CatControllerDeps{timers.clock(), random.source(), &timers});
  }
  // Runs time forward, ticking the frame tickers every 16 ms while they tick.
  void run(CatController& c, std::chrono::microseconds until) {
    while (timers.now() < until) {
      const auto step = std::min<std::chrono::microseconds>(16ms, until - timers.now());
      timers.advanceBy(step);
      tickers.frame(timers.now());
    }
    (void)c;
  }
};

TEST(CatEaseTest, CurvesAreExactAtTheEnds) {
  for (CatEase e : {CatEase::inOutCubic, CatEase::inCubic, CatEase::outCubic}) {
    EXPECT_EQ(catEase(e, 0), 0);
    EXPECT_EQ(catEase(e, 1), 1);
  }
  EXPECT_DOUBLE_EQ(catEase(CatEase::inOutCubic, 0.25), 4 * 0.25 * 0.25 * 0.25);
  EXPECT_DOUBLE_EQ(catEase(CatEase::inOutCubic, 0.75), 1 - std::pow(0.5, 3) / 2);
  EXPECT_DOUBLE_EQ(catEase(CatEase::outCubic, 0.5), 0.875);
  EXPECT_EQ(toString(CatEase::inOutCubic), "CatEase.inOutCubic");
}

TEST(CatTweenTest, RetargetContinuesFromTheCurrentValue) {
  CatTween t;
  t.retarget(1, 100ms, 0us, CatEase::inCubic);
  EXPECT_DOUBLE_EQ(t.value(50ms), 0.125);
  t.retarget(0, 0ms, 50ms);  // a zero length lasts 1 ms
  EXPECT_EQ(t.length, 1ms);
  EXPECT_DOUBLE_EQ(t.from, 0.125);
  EXPECT_TRUE(t.isActive(50ms));
  EXPECT_FALSE(t.isActive(51ms));
  t.jump(0.4);
  EXPECT_FALSE(t.isActive(0us));
  EXPECT_DOUBLE_EQ(t.value(1s), 0.4);
}

TEST_F(CatControllerFixture, ABlinkShutsIn70MsAndOpensBy260Ms) {
  auto c = make(false, {CatVariant::head, true, false});
  c->start(&tickers);
  timers.advanceTo(1s);
  tickers.frame(timers.now());
  c->blink();
  const auto t0 = timers.now();
  run(*c, t0 + 70ms);
  EXPECT_DOUBLE_EQ(c->lid(t0 + 70ms), 1);
  EXPECT_DOUBLE_EQ(c->lid(t0 + 109ms), 1);
  run(*c, t0 + 300ms);
  EXPECT_DOUBLE_EQ(c->lid(t0 + 260ms), 0);
  EXPECT_FALSE(c->isTicking());  // the ticker stops once the tweens settle
}

TEST_F(CatControllerFixture, PointerGazeGrowsWithDistance) {
  struct Case {
    double widths;
    double gaze;
  };
  for (Case k : {Case{2.2, 1.0}, Case{0.55, 0.5}}) {
    auto c = make(false, {CatVariant::full, true, false});
    const QRectF box(0, 0, 100, 100 * 460.0 / 430);
    const QPointF eye(box.width() * CatFrames::eyeFraction(CatVariant::full).x(),
                      box.height() * CatFrames::eyeFraction(CatVariant::full).y());
    c->track(eye + QPointF(k.widths * 100, 0), box);
    EXPECT_NEAR(c->gazeX(timers.now() + 1s), k.gaze, 1e-9);
    EXPECT_NEAR(c->gazeY(timers.now() + 1s), 0, 1e-9);
  }
}

TEST_F(CatControllerFixture, IdleGlancesPauseWhileThePointerMoves) {
  // Draws: phase, first idle delay (2200 ms), first blink delay; later draws are 0.5.
  random.values = {0.0, 0.0, 0.99};
  auto c = make(false, {CatVariant::head, true, true});
  c->start(&tickers);
  timers.advanceTo(2s);
  c->track(QPointF(1000, 0), QRectF(0, 0, 88, 82));  // looks right
  const double followed = c->gazeX(timers.now() + 1s);
  random.values = {0.35};  // would pick (-1, 0)
  run(*c, 2300ms);
  EXPECT_DOUBLE_EQ(c->gazeX(timers.now() + 2s), followed);  // no glance: the pointer is recent
}

TEST_F(CatControllerFixture, ReducedMotionNeverBlinksOrGlancesAndJumps) {
  auto c = make(true, {CatVariant::full, true, true});
  int changes = 0;
  QObject::connect(c.get(), &CatController::frameChanged, [&] { ++changes; });
  c->start(&tickers);
  run(*c, 20s);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(c->frameAt(timers.now()).body, 0);
  c->look(1, 0);
  EXPECT_DOUBLE_EQ(c->gazeX(timers.now()), 1);
  c->nap(true);
  EXPECT_EQ(c->frameAt(timers.now()).head, CatFrames::kNapFirst);
}

TEST_F(CatControllerFixture, NapAndWakeBeforeTheNapFaceShows) {
  auto c = make(false, {CatVariant::head, false, false});
  c->start(&tickers);
  c->nap(true);
  run(*c, 500ms);
  c->nap(false);
  run(*c, 2s);
  EXPECT_EQ(c->face(), CatFace::eyes);
  c->nap(true);
  c->jumpTo();
  const CatFrame f = c->frameAt(timers.now());
  EXPECT_GE(f.head, 151);
  EXPECT_LE(f.head, 156);
  c->blink();  // asleep: nothing
  EXPECT_DOUBLE_EQ(c->lid(timers.now() + 50ms), 1);
}

TEST_F(CatControllerFixture, HoldStopsScheduledBlinksButNotExplicitOnes) {
  random.values = {0.0, 0.0};  // phase 0, first blink after 2600 ms
  auto c = make(false, {CatVariant::head, false, false});
  c->setHold(true);
  c->start(&tickers);
  run(*c, 2700ms);
  EXPECT_DOUBLE_EQ(c->lid(timers.now()), 0);  // the loop blink was skipped
  c->blink();
  EXPECT_GT(c->lid(timers.now() + 60ms), 0.5);
}

TEST_F(CatControllerFixture, AHeadCatArmsNoTimerBetweenItsEvents) {
  random.values = {0.0, 0.5, 0.5};  // idle at 3500 ms, blink loop at 4300 ms
  auto c = make(false, {CatVariant::head, true, true});
  c->start(&tickers);
  ASSERT_EQ(timers.live(), 1);
  EXPECT_EQ(timers.lastDelay(), 3500ms);  // straight to the first event
  const int armed = timers.armed();
  timers.advanceTo(3400ms);
  EXPECT_EQ(timers.armed(), armed);  // slept through
}

TEST_F(CatControllerFixture, AFullCatWakesAtBodyFrameBoundaries) {
  auto c = make(false, {CatVariant::full, false, false});
  int changes = 0;
  QObject::connect(c.get(), &CatController::frameChanged, [&] { ++changes; });
  c->start(&tickers);
  EXPECT_EQ(timers.lastDelay(), 84ms);  // 83.3 ms, rounded up to whole ms
  timers.advanceTo(1010ms);
  EXPECT_EQ(changes, 12);  // one per body frame, no more
  EXPECT_FALSE(tickers.anyTicking());
}

TEST_F(CatControllerFixture, StoppedCatArmsNothingAndRunsOverdueLoopEventsOnceOnRestart) {
  random.values = {0.0, 0.0, 0.0};  // idle at 2200 ms, blink loop at 2600 ms
  auto c = make(false, {CatVariant::head, true, true});
  c->start(&tickers);
  c->stop();
  EXPECT_FALSE(c->hasWakeTimer());
  EXPECT_EQ(timers.live(), 0);
  timers.jumpTo(60s);
  EXPECT_EQ(c->pendingEvents(), 2u);
  random.values = {0.9, 0.9, 0.9, 0.9, 0.9, 0.9};
  c->start(&tickers);
  // Both loop events ran once at the restart and queued their next runs; no duplicates.
  EXPECT_EQ(c->pendingEvents(), 3u);  // next idle, next blink loop, the blink's reopen
  run(*c, 61s);
  EXPECT_LE(c->pendingEvents(), 3u);
}

TEST_F(CatControllerFixture, EventsDueTogetherRunInQueueOrderAndDisposeSilences) {
  auto c = make(false, {CatVariant::head, false, false});
  c->start(&tickers);
  c->look(1, 0);
  c->look(-1, 0);  // the later call wins
  run(*c, 1s);
  EXPECT_DOUBLE_EQ(c->gazeX(timers.now()), -1);
  int changes = 0;
  QObject::connect(c.get(), &CatController::frameChanged, [&] { ++changes; });
  c->dispose();
  c->look(1, 0);
  c->blink();
  run(*c, 2s);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(timers.live(), 0);
}

TEST_F(CatControllerFixture, EventsDueAtTheSameTimeRunInTheOrderTheyWereQueued) {
  // The idle glance (queued first) and the blink loop both fall due at 3000 ms. Each takes its
  // draws from the random source in turn, so the glance's target shows which ran first.
  random.values = {0.0, 800.0 / 2600, 400.0 / 3400, 0.35, 0.5, 0.95, 0.5};
  auto c = make(false, {CatVariant::head, true, true});
  c->start(&tickers);
  run(*c, 3000ms);
  EXPECT_NEAR(c->gazeX(timers.now() + 2s), -1, 1e-9);  // index 3: (-1, 0), drawn by the glance
  EXPECT_NEAR(c->gazeY(timers.now() + 2s), 0, 1e-9);
}

TEST(CatControllerTimers, WakeDelaysRoundUpToWholeMilliseconds) {
  EXPECT_EQ(WakeTimers::timerMilliseconds(0us), 1);
  EXPECT_EQ(WakeTimers::timerMilliseconds(-5ms), 1);
  EXPECT_EQ(WakeTimers::timerMilliseconds(1000us), 1);
  EXPECT_EQ(WakeTimers::timerMilliseconds(1001us), 2);
  EXPECT_EQ(WakeTimers::timerMilliseconds(83300us), 84);
}

}  // namespace
