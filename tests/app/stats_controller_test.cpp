/*
 * Tests the weekly statistics and when they are read again. The controller reads seven local days
 * from the history, keeps the result as the current week and signals a change. Appends made
 * through the observable store trigger a refresh by way of posted events, so a test has to process
 * those before looking for the effect. The fake store below it can hold or fail a read, which lets
 * the tests act in the middle of a refresh.
 */
#include "app/stats_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/job_wait.h"
#include "testing/fakes/fake_history_store.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Fixture with a clock and a live stretch that tests can move. The controller gets both as
// lambdas, so a new value in clockNow or live is seen at the next call without rebuilding it.
class StatsControllerTest : public ::testing::Test {
 protected:
  pelu::testing::ZoneGuard zone{3600};  // first: the members below read local time
  StatsControllerTest() {
    clockNow = pelu::testing::fromLocal(2025, 3, 10, 14, 0);
    fake = std::make_shared<FakeHistoryStore>();
    // Wraps the fake, and the two are used differently: history->append() announces the new event,
    // while pushing into fake->events() adds data that stays unseen until a refresh.
    history = std::make_shared<ObservableHistoryStore>(fake);
    stats = std::make_unique<StatsController>(
        history, [this] { return live; }, [this] { return clockNow; });
  }

  HistoryEvent stretchAt(WallTime t, std::int64_t sec) { return HistoryEvent::stretch(PlatformKind::windows, sec, t); }

  WallTime clockNow;
  Micros live{0};
  std::shared_ptr<FakeHistoryStore> fake;
  std::shared_ptr<ObservableHistoryStore> history;
  std::unique_ptr<StatsController> stats;
};

TEST_F(StatsControllerTest, ReadsTheSevenLocalDaysEndingToday) {
  // The job is already done when refresh() returns, because the fake answers at once unless a read
  // is held. That is why no waiting is needed in most of these tests.
  EXPECT_TRUE(stats->refresh().isOk());
  // From the start of 4 March to the start of 11 March: today, the 10th, plus the six days before
  // it.
  EXPECT_EQ(fake->script().callsTo("read"),
            std::vector<std::string>{
                "read(" + localText(pelu::testing::fromLocal(2025, 3, 4), pelu::testing::localZone()) + ", " +
                localText(pelu::testing::fromLocal(2025, 3, 11), pelu::testing::localZone()) + ")"});
  ASSERT_TRUE(stats->week().has_value());
  EXPECT_EQ(stats->week()->days.size(), 7u);
  EXPECT_EQ(stats->today().day, pelu::testing::fromLocal(2025, 3, 10));

  // Across a month boundary.
  clockNow = pelu::testing::fromLocal(2025, 3, 2, 23, 59);
  fake->script().clearCalls();
  stats->refresh();
  EXPECT_EQ(fake->script().calls(),
            std::vector<std::string>{
                "read(" + localText(pelu::testing::fromLocal(2025, 2, 24), pelu::testing::localZone()) + ", " +
                localText(pelu::testing::fromLocal(2025, 3, 3), pelu::testing::localZone()) + ")"});
}

TEST_F(StatsControllerTest, LongestStretchPrefersTheLoggedValueOnTies) {
  live = milliseconds(1'234'500);
  EXPECT_EQ(stats->today().day, pelu::testing::fromLocal(2025, 3, 10));  // before any refresh: an empty day
  EXPECT_EQ(stats->today().longestStretchSec, 0);
  // With nothing logged, the running stretch of 1,234.5 s is the longest and is returned without
  // rounding.
  EXPECT_EQ(stats->longestStretchToday(), live);

  struct Case {
    Micros live;
    Micros expected;
  };
  fake->events().push_back(stretchAt(pelu::testing::fromLocal(2025, 3, 10, 9, 0), 1800));
  // Against 1,800 s logged, a live 1,799.5 s loses, a live 1,800.5 s wins and keeps its half
  // second, and a live zero falls back to the log.
  for (const Case& c : {Case{milliseconds(1'799'500), seconds(1800)},
                        Case{milliseconds(1'800'500), milliseconds(1'800'500)}, Case{Micros(0), seconds(1800)}}) {
    live = c.live;
    stats->refresh();
    EXPECT_EQ(stats->longestStretchToday(), c.expected) << c.live.count();
  }
}

TEST_F(StatsControllerTest, ABurstOfAppendsCausesOneMorePassAndOneSignal) {
  QSignalSpy changed(stats.get(), &StatsController::changed);
  fake->script().holdNext("read");
  Job<void> first = stats->refresh();
  EXPECT_TRUE(stats->isRefreshing());
  // These three appends arrive during the held read, so they cannot start reads of their own and
  // are remembered as one need to read again.
  for (int i = 0; i < 3; ++i) history->append(stretchAt(pelu::testing::fromLocal(2025, 3, 10, 9, i), 60));
  processPostedEvents();  // the revision changes arrive while the read is held
  EXPECT_EQ(fake->script().countOf("read"), 1);
  EXPECT_FALSE(first.isDone());

  fake->script().release("read");
  // The job from the first call ends only after the follow-up pass, so whoever waits for it gets a
  // week that includes the appends.
  EXPECT_TRUE(first.isOk());
  // The held read plus one follow-up for all three appends. The signal comes once, after the last
  // pass, so listeners do not see the intermediate week.
  EXPECT_EQ(fake->script().countOf("read"), 2);
  EXPECT_EQ(changed.count(), 1);
  // The appended events are stretches, not breaks, so no break counts as offered.
  EXPECT_EQ(stats->today().total().offered(), 0);
  // Nothing may be left queued: a leftover request would show here as a third read.
  processPostedEvents();
  EXPECT_EQ(fake->script().countOf("read"), 2);

  // An append when idle refreshes by itself.
  history->append(stretchAt(pelu::testing::fromLocal(2025, 3, 10, 10, 0), 2400));
  processPostedEvents();
  EXPECT_EQ(fake->script().countOf("read"), 3);
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(stats->today().longestStretchSec, 2400);
}

TEST_F(StatsControllerTest, AFailedReadKeepsTheWeekAndStaysQuiet) {
  fake->events().push_back(stretchAt(pelu::testing::fromLocal(2025, 3, 10, 9, 0), 900));
  stats->refresh();
  QSignalSpy changed(stats.get(), &StatsController::changed);
  // Added straight to the fake, so it triggers no refresh. The 1,200 s can appear only once a read
  // succeeds, which tells the old week (900 s) from a new one.
  fake->events().push_back(stretchAt(pelu::testing::fromLocal(2025, 3, 10, 11, 0), 1200));
  fake->script().failNext("read", "disk gone");
  Job<void> failed = stats->refresh();
  EXPECT_EQ(failed.errorText(), "disk gone");
  EXPECT_EQ(stats->today().longestStretchSec, 900);
  EXPECT_EQ(changed.count(), 0);
  // The flag has to be cleared after a failure too, or later refreshes would look as if they were
  // still waiting on this one.
  EXPECT_FALSE(stats->isRefreshing());
  EXPECT_TRUE(stats->refresh().isOk());  // the next one works
  EXPECT_EQ(stats->today().longestStretchSec, 1200);
}

TEST_F(StatsControllerTest, DisposedControllerFinishesSilently) {
  QSignalSpy changed(stats.get(), &StatsController::changed);
  fake->script().holdNext("read");
  Job<void> running = stats->refresh();
  // Disposed while the read is still held. The job must complete all the same, so that a caller
  // waiting on it is not left hanging, but without a signal.
  stats->dispose();
  fake->script().release("read");
  EXPECT_TRUE(running.isOk());
  EXPECT_EQ(changed.count(), 0);
  history->append(stretchAt(pelu::testing::fromLocal(2025, 3, 10, 9, 0), 60));
  processPostedEvents();
  EXPECT_EQ(fake->script().countOf("read"), 1);  // no longer listening
}

}  // namespace
}  // namespace pelu
