// The phone branches of the controller set: the platform kind chooses the scheduler.
#include <gtest/gtest.h>

#include "app/android_scheduler_controller.h"
#include "app/app_controllers.h"
#include "app/ios_scheduler_controller.h"
#include "data/memory_history_store.h"
#include "data/memory_key_value_store.h"
#include "platform/inapp/in_app_break_presenter.h"
#include "testing/fakes/fake_ios_bridge.h"
#include "testing/fakes/fake_monitor_bridge.h"
#include "testing/fakes/fake_notification_service.h"
#include "testing/fakes/fake_permission_service.h"
#include "testing/job_wait.h"

namespace pelu {
namespace {

// Builds a complete controller set for a phone kind. A test picks the kind and the presenters
// through services, and create keeps the result so that the destructor can dispose its scheduler.
class PhoneControllerSetTest : public ::testing::Test {
 protected:
  // The two presenters take different routes: `inApp` goes into the app's services and may be
  // null, while `shown` becomes the platform's presenter. The iOS tests depend on telling them
  // apart.
  AppServices services(PlatformKind kind, std::shared_ptr<InAppPresenter> inApp,
                       std::shared_ptr<BreakPresenter> shown) {
    PlatformServices p;
    p.kind = kind;
    p.history = history;
    p.presenter = std::move(shown);
    p.notifications = std::make_shared<FakeNotificationService>();
    p.permissions = std::make_shared<FakePermissionService>();
    // Only the bridge of the chosen kind is filled in; the other one stays null.
    if (kind == PlatformKind::android) p.monitor = monitor;
    if (kind == PlatformKind::ios) p.iosBridge = std::make_shared<FakeIosBridge>();
    return AppServices{p, PrefsStore(kv, kind), history, std::move(inApp), nullptr, {}};
  }
  // Returns the job so that a test can examine a failure. A failed creation leaves `controllers`
  // as it was.
  Job<std::shared_ptr<AppControllers>> create(AppServices s) {
    auto job = AppControllers::create(std::move(s), NowSource([] { return fromEpochMillis(1'700'000'000'000); }));
    // EXPECT rather than ASSERT, because ASSERT works only in functions that return void.
    EXPECT_TRUE(waitForJob(job));
    if (job.isOk()) controllers = job.value();
    return job;
  }
  ~PhoneControllerSetTest() override {
    if (controllers) controllers->scheduler()->dispose();
  }

  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  // One store is handed out twice, as the platform's history and as the app's own, so both see the
  // same events.
  std::shared_ptr<ObservableHistoryStore> history =
      std::make_shared<ObservableHistoryStore>(std::make_shared<MemoryHistoryStore>());
  std::shared_ptr<FakeMonitorBridge> monitor = std::make_shared<FakeMonitorBridge>();
  std::shared_ptr<AppControllers> controllers;
};

TEST_F(PhoneControllerSetTest, AndroidGetsItsSchedulerWithTheIdleSnapshot) {
  auto presenter = std::make_shared<InAppBreakPresenter>();
  auto job = create(services(PlatformKind::android, presenter, presenter));
  ASSERT_TRUE(job.isOk()) << job.errorText();
  auto* android = dynamic_cast<AndroidSchedulerController*>(controllers->scheduler().get());
  ASSERT_NE(android, nullptr);
  // Creation does not start the scheduler, so it still holds a default snapshot.
  EXPECT_EQ(android->latest(), MonitorSnapshot{});
  EXPECT_EQ(controllers->scheduler()->config(), ScheduleConfig::forPlatform(PlatformKind::android));
}

TEST_F(PhoneControllerSetTest, IosUsesTheServicesInAppPresenter) {
  auto inApp = std::make_shared<InAppBreakPresenter>();
  ASSERT_TRUE(create(services(PlatformKind::ios, inApp, inApp)).isOk());
  auto* ios = dynamic_cast<IosSchedulerController*>(controllers->scheduler().get());
  ASSERT_NE(ios, nullptr);
  EXPECT_EQ(ios->presenter(), inApp);
}

TEST_F(PhoneControllerSetTest, IosFallsBackToThePlatformsInAppPresenterAndOtherwiseFailsClearly) {
  auto inApp = std::make_shared<InAppBreakPresenter>();
  // With no in-app presenter in the app's services, the platform's presenter is taken, since it is
  // an in-app one too.
  ASSERT_TRUE(create(services(PlatformKind::ios, nullptr, inApp)).isOk());
  EXPECT_EQ(dynamic_cast<IosSchedulerController*>(controllers->scheduler().get())->presenter(), inApp);
  controllers->scheduler()->dispose();
  // The next create fails and would leave the old set in place, and the destructor would then
  // dispose its scheduler a second time.
  controllers.reset();

  // Implements the general presenter interface but not the in-app one, so neither route gives the
  // iOS scheduler what it needs. Its methods all succeed, so they cannot be the cause of the
  // failure.
  class PlainPresenter : public BreakPresenter {
   public:
    Job<void> showHeadsUp(BreakKind, Micros) override { return Job<void>::fromValue(); }
    Job<void> hideHeadsUp() override { return Job<void>::fromValue(); }
    Job<void> showBreak(const BreakRequest&) override { return Job<void>::fromValue(); }
    Job<void> dismissBreak() override { return Job<void>::fromValue(); }
  };
  auto failed = create(services(PlatformKind::ios, nullptr, std::make_shared<PlainPresenter>()));
  ASSERT_TRUE(failed.isFailed());
  EXPECT_EQ(failed.errorText(), "The iOS scheduler needs an in-app break presenter");
}

}  // namespace
}  // namespace pelu
