/*
 * Tests how raw Windows readings become activity samples and when those samples are taken. Two
 * table tests cover the plain conversion functions. The others run the source on a scripted system
 * interface and a manual clock, and collect what it emits in two lists, samples and errors. A
 * start reads at once and then every second until a stop, so the tests compare list sizes after
 * moving the clock.
 */
#include "platform/windows/windows_activity_source.h"
#include "testing/manual_timer_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/fakes/fake_win32_api.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

TEST(SampleFromTest, Table) {
  struct Row {
    std::uint32_t tick;
    std::optional<std::uint32_t> lastInput;
    std::optional<std::int32_t> state;
    bool display;
    std::optional<std::chrono::microseconds> idle;
    bool locked;
  };
  // The idle time is tick minus last input in unsigned 32-bit arithmetic, so it survives the
  // counter's wrap: 5 - 4294967291 is 10 modulo 2^32. A missing last input gives an unknown idle
  // time, not zero, and of the states listed only 1 means locked.
  const std::vector<Row> rows = {
      {5, 4294967291u, 5, false, 10ms, false},  // the counter wrapped
      {1000, 1000, 5, false, 0ms, false},
      {1000, std::nullopt, 5, false, std::nullopt, false},
      {1000, 400, 1, false, 600ms, true},  // not present: locked
      {1000, 400, 2, true, 600ms, false},
      {1000, 400, 7, false, 600ms, false},
      {1000, 400, std::nullopt, false, 600ms, false},
  };
  for (const Row& r : rows) {
    const ActivitySample s = sampleFrom(r.tick, r.lastInput, r.state, r.display);
    EXPECT_EQ(s.inputIdle, r.idle) << r.tick << " " << r.lastInput.value_or(0);
    EXPECT_EQ(s.locked, r.locked);
    EXPECT_EQ(s.displayRequired, r.display);
    EXPECT_TRUE(s.screenOn);
    EXPECT_TRUE(s.quiet.empty());
  }
}

// Only bit 0x2 counts, whatever else is set: 0x3 has it and 0x1 does not. A state that cannot be
// read counts as not required.
TEST(SampleFromTest, DisplayRequiredFromTheExecutionState) {
  FakeWin32Api api;
  for (auto [state, expected] : std::vector<std::pair<std::optional<std::uint32_t>, bool>>{
           {0x2, true}, {0x3, true}, {0x1, false}, {0x0, false}, {std::nullopt, false}}) {
    api.executionState = state;
    EXPECT_EQ(queryDisplayRequired(api), expected) << state.value_or(99);
  }
}

// The source is built on api and timers, so both are declared before it and outlive it. The
// signals are connected before any start, because the first sample is emitted during start itself.
class ActivitySourceTest : public ::testing::Test {
 protected:
  ActivitySourceTest() {
    api.tickCount = 10'000;
    api.lastInput = 9'000;
    api.notificationState = 5;
    QObject::connect(&source, &ActivitySource::samples, [this](const ActivitySample& s) { samples.push_back(s); });
    QObject::connect(&source, &WindowsActivitySource::sampleError,
                     [this](const QString& e) { errors.push_back(e.toStdString()); });
  }
  FakeWin32Api api;
  ManualTimerSource timers;
  WindowsActivitySource source{api, timers};
  std::vector<ActivitySample> samples;
  std::vector<std::string> errors;
};

TEST_F(ActivitySourceTest, StartSamplesAtOnceThenEverySecondAndOnlyOnce) {
  EXPECT_TRUE(source.start().isOk());
  EXPECT_TRUE(source.start().isOk());  // already running: no second timer, no second sample
  ASSERT_EQ(samples.size(), 1u);
  // The scripted tick of 10000 less the last input at 9000 gives 1000 ms.
  EXPECT_EQ(samples[0].inputIdle, std::optional<std::chrono::microseconds>(1000ms));
  EXPECT_EQ(timers.activeTimers(), 1);
  timers.advance(999ms);
  EXPECT_EQ(samples.size(), 1u);
  timers.advance(1ms);
  EXPECT_EQ(samples.size(), 2u);
  timers.advance(3s);
  EXPECT_EQ(samples.size(), 5u);
  // The reading order: tick, last input, notification state, power state.
  api.clearLog();
  timers.advance(1s);
  EXPECT_THAT(api.log(),
              ::testing::ElementsAre(::testing::StartsWith("GetTickCount"), ::testing::StartsWith("GetLastInputInfo"),
                                     ::testing::StartsWith("SHQueryUserNotificationState"),
                                     ::testing::StartsWith("CallNtPowerInformation")));
}

TEST_F(ActivitySourceTest, StopThenStartSamplesAtOnceAgain) {
  source.start();
  source.stop();
  source.stop();
  EXPECT_EQ(timers.activeTimers(), 0);
  timers.advance(5s);
  EXPECT_EQ(samples.size(), 1u);
  source.start();
  EXPECT_EQ(samples.size(), 2u);
  timers.advance(1s);
  EXPECT_EQ(samples.size(), 3u);
}

TEST_F(ActivitySourceTest, AThrowingReadIsAnErrorEventAndSamplingGoesOn) {
  // The arguments let one call pass and then make one throw. The throwing second gives an error
  // instead of a sample, and the timer has to survive it so that the next second samples again.
  api.throwOn("GetLastInputInfo", 1, 1);  // the second reading throws once
  source.start();
  timers.advance(1s);
  EXPECT_EQ(samples.size(), 1u);
  ASSERT_EQ(errors.size(), 1u);
  timers.advance(1s);
  EXPECT_EQ(samples.size(), 2u);
  // A failing last-input call (not a throw) only leaves the idle time unknown.
  api.fail("GetLastInputInfo");
  timers.advance(1s);
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples.back().inputIdle, std::nullopt);
}

}  // namespace
}  // namespace pelu
