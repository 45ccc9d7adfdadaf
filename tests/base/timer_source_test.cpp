#include "base/timer_source.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "base/error_reporter.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(TimerSourceArithmetic, OneShotDelaysRoundUpToWholeMillisecondsAndNeverUnderOne) {
  const struct {
    microseconds delay;
    milliseconds runs;
  } cases[] = {{0us, 1ms}, {-5ms, 1ms}, {1us, 1ms}, {1000us, 1ms}, {1001us, 2ms}, {250ms, 250ms}, {1999us, 2ms}};
  for (const auto& c : cases) EXPECT_EQ(onceDelay(c.delay), c.runs) << c.delay.count() << " us";
}

// Whole-second timers are due on whole seconds of the monotonic clock whenever they start, so
// they wake together; precise ones (and periods not of whole seconds) keep their own phase.
TEST(TimerSourceArithmetic, FirstTickDelayPutsWholeSecondTimersOnWholeSeconds) {
  const struct {
    microseconds now;
    milliseconds period;
    TimerAccuracy accuracy;
    milliseconds delay;
  } cases[] = {
      {12'345'678us, 1000ms, TimerAccuracy::wholeSeconds, 655ms},  // 13 s
      {12'000'000us, 1000ms, TimerAccuracy::wholeSeconds, 1000ms},
      {12'999'999us, 1000ms, TimerAccuracy::wholeSeconds, 1ms},    // 13 s, the shared wake-up
      {7'900'000us, 3000ms, TimerAccuracy::wholeSeconds, 2100ms},  // 10 s
      {7'900'000us, 1500ms, TimerAccuracy::wholeSeconds, 1500ms},  // not whole seconds: precise
      {7'900'000us, 1000ms, TimerAccuracy::precise, 1000ms},
      {7'900'000us, 0ms, TimerAccuracy::precise, 1ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.now.count() << " us, " << c.period.count() << " ms");
    EXPECT_EQ(firstTickDelay(c.now, c.period, c.accuracy), c.delay);
  }
  // Timers started at different moments of one second share their first wake-up.
  for (microseconds now : {20'000'001us, 20'330'000us, 20'999'000us}) EXPECT_EQ(wholeSecondDeadline(now, 1000ms), 21s);
}

TEST(QtTimerSourceTest, OneShotFiresOnceAndACancelledOneNever) {
  TimerSource& timers = qtTimerSource();
  int fired = 0;
  int cancelledFired = 0;
  auto cancelled = timers.once(0ms, [&] { ++cancelledFired; });
  auto shot = timers.once(3ms, [&] { ++fired; });
  cancelled.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 2000));
  auto marker = false;
  auto after = timers.once(5ms, [&] { marker = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return marker; }, 2000));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelledFired, 0);
}

// A periodic timer cancelled inside its own tick stops there; a throwing callback is reported
// and the timer goes on.
TEST(QtTimerSourceTest, CancelInsideATickAndThrowingCallbacks) {
  TimerSource& timers = qtTimerSource();
  ErrorCapture capture;
  int selfTicks = 0;
  int throwingTicks = 0;
  std::unique_ptr<TimerHandle> self;
  self = timers.every(2ms, [&] {
    ++selfTicks;
    self.reset();
  });
  auto throwing = timers.every(2ms, [&] {
    ++throwingTicks;
    throw std::runtime_error("tick failed");
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return throwingTicks >= 3; }, 3000));
  throwing.reset();
  EXPECT_EQ(selfTicks, 1);
  ASSERT_FALSE(capture.reports().empty());
  EXPECT_EQ(capture.reports().front(), (ReportedError{"timer", "tick failed"}));
}

TEST(QtTimerSourceTest, NowIsMonotonic) {
  TimerSource& timers = qtTimerSource();
  const auto a = timers.now();
  bool ticked = false;
  auto t = timers.once(2ms, [&] { ticked = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticked; }, 2000));
  EXPECT_GE(timers.now() - a, 2ms);
}

// Whole-second timers started at different moments fire together, so the idle program wakes
// once a second however many of them run.
TEST(QtTimerSourceTimingTest, WholeSecondTimersShareTheirWakeUps) {
  TimerSource& timers = qtTimerSource();
  QElapsedTimer clock;
  clock.start();
  std::vector<qint64> first;
  std::vector<qint64> second;
  auto a = timers.every(
      1000ms, [&] { first.push_back(clock.elapsed()); }, TimerAccuracy::wholeSeconds);
  QTest::qWait(330);
  auto b = timers.every(
      1000ms, [&] { second.push_back(clock.elapsed()); }, TimerAccuracy::wholeSeconds);
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.size() >= 3 && second.size() >= 2; }, 6000));
  a.reset();
  b.reset();
  for (qint64 t : second) {
    qint64 nearest = 100000;
    for (qint64 u : first) nearest = std::min(nearest, std::abs(t - u));
    EXPECT_LE(nearest, 30) << "a wake-up of its own at " << t << " ms";
  }
  // Still about a second apart (a busy machine may wake the program late).
  for (std::size_t i = 1; i < first.size(); ++i) {
    EXPECT_GE(first[i] - first[i - 1], 800);
    EXPECT_LE(first[i] - first[i - 1], 1400);
  }
}

TEST(QtTimerSourceTimingTest, PreciseTimersKeepTheirOwnPhase) {
  TimerSource& timers = qtTimerSource();
  QElapsedTimer clock;
  clock.start();
  std::vector<qint64> fired;
  auto t = timers.every(250ms, [&] { fired.push_back(clock.elapsed()); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return fired.size() >= 2; }, 3000));
  t.reset();
  // Its own phase: the first tick a period after the start, not on a whole second.
  EXPECT_GE(fired[0], 240);
  EXPECT_LE(fired[0], 450);
  EXPECT_GE(fired[1] - fired[0], 150);
}

}  // namespace
}  // namespace pelu
