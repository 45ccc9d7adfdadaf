/*
 * Drives timers by hand: no real time passes, advance() moves the clock and runs the callbacks
 * that fall due on the way. Callbacks write name and clock reading into a shared Log, so one list
 * shows both order and time. The handle returned by once() or every() owns the timer, so the tests
 * keep it for as long as the timer should run.
 */
#include "testing/manual_timer_source.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/error_reporter.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// Each firing as "name@ms".
struct Log {
  ManualTimerSource& timers;
  std::vector<std::string> lines;
  std::function<void()> note(std::string name) {
    // The closure keeps a pointer to this Log, so the Log must stay in place and outlive the
    // timers that use it.
    return [this, name] {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timers.now()).count();
      lines.push_back(name + "@" + std::to_string(ms));
    };
  }
};

TEST(ManualTimerSourceTest, FiresInDeadlineOrderThenStartOrderEachAtItsDeadline) {
  ManualTimerSource timers;
  Log log{timers, {}};
  timers.advance(5ms);
  auto a = timers.every(30ms, log.note("a"));
  auto b = timers.once(20ms, log.note("b"));
  auto c = timers.every(10ms, log.note("c"), TimerAccuracy::wholeSeconds);  // its own phase
  auto d = timers.once(30ms, log.note("d"));
  auto e = timers.once(0ms, log.note("e"));  // never under 1 ms
  timers.advance(60ms);
  // The clock starts at 5 ms, so b is due at 5 + 20 = 25. At 35 a, c and d fire in start order,
  // and the end point 65 is included.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"e@6", "c@15", "b@25", "c@25", "a@35", "c@35", "d@35", "c@45", "c@55",
                                                 "a@65", "c@65"}));
  EXPECT_EQ(timers.now(), 65ms);
  EXPECT_EQ(timers.activeTimers(), 2);
}

TEST(ManualTimerSourceTest, TimersStartedInsideATickFireInTheSameAdvanceWhenDue) {
  ManualTimerSource timers;
  Log log{timers, {}};
  std::unique_ptr<TimerHandle> inner;
  auto outer = timers.once(10ms, [&] { inner = timers.once(1500us, log.note("inner")); });  // rounds to 2 ms
  timers.advance(11ms);
  EXPECT_TRUE(log.lines.empty());
  timers.advance(1ms);
  EXPECT_EQ(log.lines, std::vector<std::string>{"inner@12"});
}

// Destroying a handle cancels its timer: before it is due, inside its own tick, inside another
// timer's tick at the same deadline, and after the source is gone.
TEST(ManualTimerSourceTest, DestroyingTheHandleCancels) {
  auto timers = std::make_unique<ManualTimerSource>();
  Log log{*timers, {}};
  std::unique_ptr<TimerHandle> self;
  std::unique_ptr<TimerHandle> victim;
  std::unique_ptr<TimerHandle> early = timers->once(5ms, log.note("early"));
  self = timers->every(10ms, [&] {
    log.note("self")();
    self.reset();
  });
  auto killer = timers->once(20ms, [&] {
    log.note("killer")();
    victim.reset();
  });
  // Killer was started first, so it runs first at 20 ms and cancels a victim that is already due.
  victim = timers->every(20ms, log.note("victim"));  // due with the killer, started after it
  early.reset();
  timers->advance(100ms);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"self@10", "killer@20"}));
  EXPECT_EQ(timers->activeTimers(), 0);

  auto outliving = timers->every(1ms, [] {});
  timers.reset();
  outliving.reset();  // no source any more: nothing to do
}

TEST(ManualTimerSourceTest, AThrowingCallbackIsReportedAndTheOthersStillFire) {
  ManualTimerSource timers;
  ErrorCapture capture;
  int ticks = 0;
  auto bad = timers.every(10ms, [] { throw std::runtime_error("broken tick"); });
  auto good = timers.every(10ms, [&] { ++ticks; });
  int settled = 0;
  timers.setSettle([&] { ++settled; });
  timers.advance(30ms);
  EXPECT_EQ(ticks, 3);
  // Two timers firing at 10, 20 and 30 ms make six callbacks, and the count expects a settle for
  // each, the throwing ones included.
  EXPECT_EQ(settled, 6);
  ASSERT_EQ(capture.reports().size(), 3u);
  EXPECT_EQ(capture.reports().front(), (ReportedError{"timer", "broken tick"}));
}

}  // namespace
}  // namespace pelu
