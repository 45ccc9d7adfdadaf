/*
 * Checks UiTimer against real time and against the manual time of the shared UiClock. In real time
 * the event loop fires the timers; in manual time they fire inside advance. The second test
 * switches the clock to manual and must switch it back, because the first one requires real time.
 */
#include "ui/kernel/ui_clock.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

namespace pelu {
namespace {

// In real time a UiTimer fires once; a restart moves its deadline, a stop cancels it, and a
// timer may be deleted from inside its own timeout.
TEST(UiTimerTest, RealTimeFiresOnceAndStopsAndRestarts) {
  ASSERT_FALSE(UiClock::instance().isManual());
  UiTimer stopped;
  UiTimer restarted;
  UiTimer sentinel;  // fires after every other one would have
  bool sentinelFired = false;
  QObject::connect(&sentinel, &UiTimer::timeout, [&] { sentinelFired = true; });
  // On the heap because its own handler deletes it; the timer must not touch its members after
  // emitting timeout.
  auto* deleted = new UiTimer;
  int stoppedFired = 0;
  int restartedFired = 0;
  bool deletedFired = false;
  QObject::connect(&stopped, &UiTimer::timeout, [&] { ++stoppedFired; });
  QObject::connect(&restarted, &UiTimer::timeout, [&] { ++restartedFired; });
  QObject::connect(deleted, &UiTimer::timeout, [&] {
    deletedFired = true;
    delete deleted;
  });
  stopped.start(1);
  stopped.stop();
  restarted.start(1);
  // Replaces the 1 ms deadline rather than adding a second one, so the count below is 1, not 2.
  restarted.start(20);
  deleted->start(0);
  sentinel.start(60);
  EXPECT_TRUE(restarted.isActive());
  ASSERT_TRUE(QTest::qWaitFor([&] { return sentinelFired; }, 3000));
  EXPECT_TRUE(deletedFired);
  EXPECT_FALSE(restarted.isActive());
  EXPECT_EQ(restartedFired, 1);
  EXPECT_EQ(stoppedFired, 0);
}

TEST(UiTimerTest, ManualTimeFiresInDeadlineThenStartOrder) {
  UiClock& clock = UiClock::instance();
  clock.setManual(true);
  std::vector<std::string> fired;
  UiTimer late;
  UiTimer first;
  UiTimer second;
  UiTimer atOnce;
  // The name is copied into the handler because the loop variable is gone by the time the timer
  // fires.
  for (auto [timer, name] : {std::pair{&late, "late"}, {&first, "first"}, {&second, "second"}, {&atOnce, "atOnce"}})
    QObject::connect(timer, &UiTimer::timeout, [&fired, name = std::string(name)] { fired.push_back(name); });
  // Started first but due last: start order matters only between equal deadlines, as with first
  // and second.
  late.start(300);
  first.start(100);
  second.start(100);
  atOnce.start(0);
  clock.advance(0);
  EXPECT_EQ(fired, std::vector<std::string>{"atOnce"});
  // Time now stands at 299, past the two deadlines at 100 and one short of late's 300.
  clock.advance(299);
  EXPECT_EQ(fired, (std::vector<std::string>{"atOnce", "first", "second"}));
  clock.advance(1);
  EXPECT_EQ(fired.back(), "late");
  clock.setManual(false);
}

}  // namespace
}  // namespace pelu
