/*
 * Checks that the controllers built by AppControllers::create work together over fakes for the
 * Windows kind. Stored preferences decide whether startIfOnboarded starts the scheduler, so the
 * onboarding and configuration tests write them before creating the set. From there they follow an
 * action in one controller to its effect in another: finished onboarding starts the scheduler, and
 * a changed setting reaches its running state. The clock is fixed, which makes the picker seed and
 * the statistics predictable.
 */
#include "app/app_controllers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>

#include "testing/job_wait.h"
#include "app/desktop_scheduler_controller.h"
#include "data/memory_history_store.h"
#include "data/memory_key_value_store.h"
#include "testing/fakes/fake_activity_source.h"
#include "testing/fakes/fake_autostart_service.h"
#include "testing/fakes/fake_break_presenter.h"
#include "testing/fakes/fake_notification_service.h"
#include "testing/fakes/fake_quiet_detector.h"
#include "testing/fakes/fake_tray_service.h"
#include "testing/zone_guard.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;

// The first value is 1,700,000,000,000 − 791 × 2^31 = 1,340,434,432. 0x7fffffff has just the 31
// kept bits set and comes through whole; 0x80000000 has only the bit above them and gives 0.
TEST(AppControllersTest, PickerSeedIsTheLowThirtyOneBitsOfTheEpochMilliseconds) {
  EXPECT_EQ(AppControllers::pickerSeed(fromEpochMillis(1'700'000'000'000)), 1'340'434'432);
  EXPECT_EQ(AppControllers::pickerSeed(fromEpochMillis(0x7fffffff)), 0x7fffffff);
  EXPECT_EQ(AppControllers::pickerSeed(fromEpochMillis(0x80000000LL)), 0);
}

class AppControllersSetTest : public ::testing::Test {
 protected:
  AppServices services() {
    PlatformServices p;
    p.kind = PlatformKind::windows;
    p.history = history;
    p.activity = std::make_shared<FakeActivitySource>();
    p.quiet = std::make_shared<FakeQuietDetector>();
    p.presenter = std::make_shared<FakeBreakPresenter>();
    p.notifications = std::make_shared<FakeNotificationService>();
    p.tray = tray;
    p.autostart = std::make_shared<FakeAutostartService>();
    return AppServices{p, prefs, history, nullptr, nullptr, {}};
  }
  // Returns null when creation fails, so callers assert on the pointer before using it.
  std::shared_ptr<AppControllers> create() {
    auto job = AppControllers::create(services(), NowSource([] { return fromEpochMillis(1'700'000'000'000); }));
    EXPECT_TRUE(waitForJob(job));
    EXPECT_TRUE(job.isOk()) << job.errorText();
    controllers = job.isOk() ? job.value() : nullptr;
    return controllers;
  }
  void run(Job<void> job) {
    ASSERT_TRUE(waitForJob(job, 5000));
    ASSERT_TRUE(job.isOk()) << job.errorText();
  }
  ~AppControllersSetTest() override {
    if (controllers) controllers->scheduler()->dispose();
  }

  // Has to come before `prefs`, which takes this pointer when it is initialized.
  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  PrefsStore prefs{kv, PlatformKind::windows};
  std::shared_ptr<ObservableHistoryStore> history =
      std::make_shared<ObservableHistoryStore>(std::make_shared<MemoryHistoryStore>());
  std::shared_ptr<FakeTrayService> tray = std::make_shared<FakeTrayService>();
  std::shared_ptr<AppControllers> controllers;
};

TEST_F(AppControllersSetTest, WithoutADisclaimerTheSchedulerIsNotStartedUntilOnboardingFinishes) {
  run(prefs.setOnboarded());  // onboarded, but no acceptance time stored
  auto c = create();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->desktopScheduler(), c->scheduler()) << "the desktop kind";
  // The seed comes from the fixture's fixed clock, the same number as in the seed test above.
  EXPECT_EQ(c->scheduler()->picker(), PickerState::fresh(1'340'434'432));
  // Holding the scheduler back is not an error: the job still succeeds.
  run(c->startIfOnboarded());
  EXPECT_THAT(tray->script().calls(), ::testing::Contains("init()"));  // the tray shows from the first run on
  EXPECT_FALSE(c->scheduler()->isRunning());
  // Finishing onboarding starts it (onFinished).
  run(c->onboarding()->acceptDisclaimer());
  auto finished = c->onboarding()->finish();
  ASSERT_TRUE(waitForJob(finished, 5000));
  EXPECT_TRUE(finished.value());
  EXPECT_TRUE(c->scheduler()->isRunning());
}

TEST_F(AppControllersSetTest, ASavedConfigurationReachesTheRunningScheduler) {
  run(prefs.setOnboarded());
  run(prefs.setDisclaimerAcceptedAt(fromEpochMillis(1'600'000'000'000)));
  // Armed before the set exists, so it meets the first init whichever step makes that call.
  tray->script().failNext("init", "no notification area");  // a missing tray does not stop the start
  auto c = create();
  ASSERT_TRUE(c);
  run(c->startIfOnboarded());
  ASSERT_TRUE(c->scheduler()->isRunning());
  ScheduleConfig::Changes changes;
  // 1500 s is 25 minutes, a whole number inside the 10–60 minute range, so validation has no
  // reason to refuse it.
  changes.microEvery = 1500s;
  auto accepted = c->settings()->change(changes);
  ASSERT_TRUE(waitForJob(accepted, 5000));
  EXPECT_TRUE(accepted.value());
  // The change reaches the scheduler's own state through the reducer, not only its copy of
  // the configuration.
  auto* desktop = dynamic_cast<DesktopSchedulerController*>(c->scheduler().get());
  ASSERT_NE(desktop, nullptr);
  // An accepted change does not prove that the reducer has run, so this keeps the event loop going
  // until the state shows the new value or 5 s pass.
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->state().config->microEvery == 1500s; }, 5000));
  EXPECT_EQ(c->scheduler()->config().microEvery, 1500s);
  EXPECT_EQ(prefs.loadConfig().value().microEvery, 1500s);
  run(c->onResumed());
}

// Every controller runs on the program's clock, the statistics included.
TEST_F(AppControllersSetTest, TheStatisticsRunOnTheProgramsClock) {
  const WallTime scripted = fromEpochMillis(1'000'000'000'000);  // 2001-09-09, far from the real today
  // In UTC the scripted clock reads 01:46:40 and the event is dated 00:46:40, so both fall on the
  // same day.
  history->append(HistoryEvent::stretch(PlatformKind::windows, 1500, scripted - 1h));
  // Bypasses the fixture's create, which has its own fixed time.
  auto job = AppControllers::create(services(), NowSource([scripted] { return scripted; }));
  ASSERT_TRUE(waitForJob(job));
  ASSERT_TRUE(job.isOk()) << job.errorText();
  // Hands the set to the fixture so that its destructor disposes the scheduler.
  controllers = job.value();
  EXPECT_EQ(controllers->stats()->today().day, startOfDay(scripted, pelu::testing::localZone()));
  // The day is right from creation, but the appended stretch is checked only after a refresh has
  // read the history.
  run(controllers->stats()->refresh());
  EXPECT_EQ(controllers->stats()->today().longestStretchSec, 1500);
}

}  // namespace
}  // namespace pelu
