/*
 * Checks when the shared FrameClock runs: while an unmuted ticker is started or a frame callback
 * is waiting, and not otherwise. Frames arrive through the event loop, so the tests pump it until
 * a condition holds. Each test begins or ends by checking that the clock is idle, since they share
 * one instance.
 */
#include "ui/kernel/frame_clock.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QCoreApplication>

using namespace pelu;

namespace {

// The condition is asked again after the loop, so the result tells whether it holds, not whether
// time ran out.
bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

TEST(FrameClockTest, RunsOnlyWhileSomethingTicksOrWaitsForAFrame) {
  FrameClock& clock = FrameClock::instance();
  ASSERT_TRUE(waitUntil([&] { return !clock.isRunning(); }));
  int ticks = 0;
  auto ticker = clock.createTicker([&](std::chrono::microseconds) { ++ticks; });
  EXPECT_FALSE(clock.isRunning());
  ticker->start();
  EXPECT_TRUE(clock.isRunning());
  ASSERT_TRUE(waitUntil([&] { return ticks >= 3; }));
  ticker->setMuted(true);  // a hidden view: no ticks, no frames
  EXPECT_FALSE(clock.isRunning());
  // Unmuted again first, so that muting cannot be why the clock stands still after the reset.
  ticker->setMuted(false);
  ticker.reset();  // destroying stops it
  EXPECT_FALSE(clock.isRunning());

  int calls = 0;
  const int id = clock.scheduleFrameCallback([&](std::chrono::microseconds) { ++calls; });
  EXPECT_TRUE(clock.isRunning());
  ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
  EXPECT_FALSE(clock.isRunning());  // once
  clock.cancelFrameCallback(id);    // already run: nothing
  const int cancelled = clock.scheduleFrameCallback([&](std::chrono::microseconds) { ++calls; });
  clock.cancelFrameCallback(cancelled);
  EXPECT_FALSE(clock.isRunning());
}

TEST(FrameClockTest, ATickerMayStopAnotherDuringATick) {
  FrameClock& clock = FrameClock::instance();
  int secondTicks = 0;
  // Declared before first because first's callback refers to it; locals are destroyed in reverse
  // order.
  std::unique_ptr<FrameTicker> second = clock.createTicker([&](std::chrono::microseconds) { ++secondTicks; });
  std::unique_ptr<FrameTicker> first = clock.createTicker([&](std::chrono::microseconds) { second.reset(); });
  first->start();
  second->start();
  ASSERT_TRUE(waitUntil([&] { return second == nullptr; }));
  first->stop();
  // Whether second ticks before it is destroyed is left open, but it may not tick afterwards.
  EXPECT_LE(secondTicks, 1);
  EXPECT_FALSE(clock.isRunning());
}

}  // namespace
