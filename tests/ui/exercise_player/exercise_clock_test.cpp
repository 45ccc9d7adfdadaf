/*
 * Checks on hand-moved time that the exercise clock starts once, pauses once, publishes its
 * elapsed time at each frame and can be muted without losing time. The tests set now(), the live
 * reading, against elapsed(), the last published one.
 */
#include "ui/exercise_player/exercise_clock.h"

#include <gtest/gtest.h>

#include "../break/break_rig.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

TEST(ExerciseClockTest, StartsOncePausesOnceAndPublishesPerFrame) {
  testing::BreakTime time;
  ExerciseClock clock(time.tickers());
  std::vector<Micros> published;
  QObject::connect(&clock, &ExerciseClock::elapsedChanged, [&](Micros e) { published.push_back(e); });
  clock.pause();  // before the start: nothing
  EXPECT_EQ(clock.now(), 0us);
  time.advance(100ms);
  EXPECT_TRUE(published.empty()) << "no frames before the start";
  clock.start();
  time.advance(32ms);
  EXPECT_EQ(clock.elapsed(), 32ms);
  EXPECT_EQ(published, (std::vector<Micros>{16ms, 32ms}));
  clock.start();  // no restart
  // The jump ends between two frames, so 32 + 5 = 37 ms shows in now() while elapsed() still
  // stands at 32 ms.
  time.jump(5ms);
  EXPECT_EQ(clock.now(), 37ms) << "now may be ahead of elapsed";
  clock.pause();
  EXPECT_EQ(clock.elapsed(), 37ms) << "the pause publishes the final time";
  time.advance(100ms);
  EXPECT_EQ(clock.now(), 37ms);
  EXPECT_EQ(published.size(), 3u);
  // Disposing may be repeated, and a later publish stays silent: the count remains at the three
  // values 16, 32 and 37 ms.
  clock.dispose();
  clock.dispose();
  clock.publish();
  EXPECT_EQ(published.size(), 3u);
}

TEST(ExerciseClockTest, MutedClockKeepsTimeButHearsNoFrames) {
  testing::BreakTime time;
  ExerciseClock clock(time.tickers());
  int heard = 0;
  QObject::connect(&clock, &ExerciseClock::elapsedChanged, [&] { ++heard; });
  clock.start();
  clock.setMuted(true);
  time.advance(48ms);
  EXPECT_EQ(heard, 0);
  clock.setMuted(false);
  time.advance(16ms);
  // One signal, not a burst for the muted frames, yet the time is complete: 48 + 16 = 64 ms.
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(clock.elapsed(), 64ms);
}

}  // namespace
}  // namespace pelu
