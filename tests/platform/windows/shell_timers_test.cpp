#include "platform/windows/shell_timers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <cstdlib>
#include <vector>

namespace pelu {
namespace {

using namespace std::chrono_literals;

// Whole-second timers started at different moments fire together, so the idle program wakes
// once a second however many of them run.
TEST(QtShellTimersTest, WholeSecondTimersShareTheirWakeUps) {
  ShellTimers& timers = qtShellTimers();
  QElapsedTimer clock;
  clock.start();
  std::vector<qint64> first;
  std::vector<qint64> second;
  auto a = timers.every(1000ms, [&] { first.push_back(clock.elapsed()); }, TimerAccuracy::wholeSeconds);
  QTest::qWait(330);
  auto b = timers.every(1000ms, [&] { second.push_back(clock.elapsed()); }, TimerAccuracy::wholeSeconds);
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

TEST(QtShellTimersTest, PreciseTimersKeepTheirOwnPhase) {
  ShellTimers& timers = qtShellTimers();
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
