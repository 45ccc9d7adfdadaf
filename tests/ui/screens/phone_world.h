#pragma once
// The root app in a phone kind at phone size (390 × 844) for the screen tests: the Android or
// iOS controllers over memory stores, the fake permission, notification, monitor and iOS bridge
// services, the in-app presenter and a scripted clock in UTC; the pages are found and pressed
// by their keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTest>

#include <chrono>
#include <memory>

#include "app/android_scheduler_controller.h"
#include "app/app_controllers.h"
#include "app/ios_scheduler_controller.h"
#include "data/memory_history_store.h"
#include "data/memory_key_value_store.h"
#include "data/observable_history_store.h"
#include "platform/inapp/in_app_break_presenter.h"
#include "testing/fake_platform_appearance.h"
#include "testing/fakes/fake_ios_bridge.h"
#include "testing/fakes/fake_monitor_bridge.h"
#include "testing/fakes/fake_notification_service.h"
#include "testing/fakes/fake_permission_service.h"
#include "testing/job_wait.h"
#include "testing/scripted_clock.h"
#include "testing/zone_guard.h"
#include "ui/kernel/pelu_control.h"
#include "ui/screens/shell/page_navigator.h"
#include "ui/screens/shell/pelu_pelu_app.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu::testing {

inline constexpr QSize kPhoneSize{390, 844};

struct PhoneWorld {
  ZoneGuard zone{0};
  ScriptedClock clock;
  PlatformKind kind;
  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  PrefsStore prefs;
  std::shared_ptr<ObservableHistoryStore> history =
      std::make_shared<ObservableHistoryStore>(std::make_shared<MemoryHistoryStore>());
  std::shared_ptr<InAppBreakPresenter> presenter = std::make_shared<InAppBreakPresenter>();
  std::shared_ptr<FakeNotificationService> notifications = std::make_shared<FakeNotificationService>();
  std::shared_ptr<FakePermissionService> permissions = std::make_shared<FakePermissionService>();
  std::shared_ptr<FakeMonitorBridge> monitor = std::make_shared<FakeMonitorBridge>();
  std::shared_ptr<FakeIosBridge> iosBridge = std::make_shared<FakeIosBridge>();
  std::shared_ptr<AppControllers> controllers;
  std::shared_ptr<FakePlatformAppearance> appearance = std::make_shared<FakePlatformAppearance>(false, 1.0);
  std::unique_ptr<PeluPeluApp> app;

  // Stores the configuration (the platform's defaults when none) and, when `onboarded`, the end
  // of onboarding; the permission service answers `granted` for every permission.
  PhoneWorld(PlatformKind platform, bool onboarded, std::optional<ScheduleConfig> config = std::nullopt,
             PermissionSnapshot granted = {})
      : kind(platform), prefs(kv, platform) {
    clock.wall = NowSource::systemWallClock();  // the statistics count days on the system's clock
    EXPECT_TRUE(waitForJob(prefs.saveConfig(config.value_or(ScheduleConfig::forPlatform(platform)))));
    if (onboarded) {
      EXPECT_TRUE(waitForJob(prefs.setOnboarded()));
      EXPECT_TRUE(waitForJob(prefs.setDisclaimerAcceptedAt(clock.wall)));
    }
    permissions->setSnapshot(granted);
    PlatformServices p;
    p.kind = platform;
    p.history = history;
    p.presenter = presenter;
    p.notifications = notifications;
    p.permissions = permissions;
    if (platform == PlatformKind::android) p.monitor = monitor;
    if (platform == PlatformKind::ios) p.iosBridge = iosBridge;
    auto job = AppControllers::create(AppServices{p, prefs, history, presenter, nullptr, {}}, clock.source());
    EXPECT_TRUE(waitForJob(job));
    EXPECT_TRUE(job.isOk()) << job.errorText();
    controllers = job.value();
    EXPECT_TRUE(waitForJob(controllers->onboarding()->refreshPermissions()));
  }
  ~PhoneWorld() {
    app.reset();
    if (controllers) {
      controllers->scheduler()->dispose();
      controllers->stats()->dispose();
    }
  }

  // The root app window at phone size, in the given theme.
  void open(ThemePreference theme = ThemePreference::light) {
    run(controllers->settings()->setTheme(theme));
    app = std::make_unique<PeluPeluApp>();
    RootHooks hooks;
    hooks.appearance = appearance;
    app->setRoot(controllers, hooks);
    app->resize(kPhoneSize);
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return PeluTokens::of(app.get()) == tokens(theme); }, 3000));
    settle();
  }
  static const PeluTokens& tokens(ThemePreference theme) {
    return theme == ThemePreference::dark ? PeluTokens::dark() : PeluTokens::light();
  }
  void start() { run(controllers->startIfOnboarded()); }

  template <typename T>
  void run(const Job<T>& job) {
    ASSERT_TRUE(waitForJob(job));
    ASSERT_TRUE(job.isOk()) << job.errorText();
    settle();
  }
  // Lets queued notifications, rebuilds and deferred deletions run.
  void settle() {
    for (int i = 0; i < 6; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  PageNavigator* navigator() const { return app->navigator(); }
  QWidget* top() const { return navigator()->top(); }
  // The visible widget of type T with a key on the top page (null when there is none).
  template <typename T = QWidget>
  T* find(const QString& key) const {
    for (T* w : top()->findChildren<T*>(key))
      if (w->isVisible()) return w;
    return nullptr;
  }
  // Waits until the top page shows a widget with the key.
  template <typename T = QWidget>
  T* waitFind(const QString& key) {
    T* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
          settle();
          found = find<T>(key);
          return found != nullptr;
        },
        3000);
    return found;
  }
  // A real click in the middle of a widget.
  void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    settle();
  }
  // Saves a picture of the window when PELU_SHOT_DIR is set.
  void shoot(const QString& name) {
    if (!qEnvironmentVariableIsSet("PELU_SHOT_DIR")) return;
    settle();
    QDir().mkpath(qEnvironmentVariable("PELU_SHOT_DIR"));
    app->grab().save(QDir(qEnvironmentVariable("PELU_SHOT_DIR")).filePath(name + ".png"));
  }
  // The same, of the top page's whole scrolled content (for pages longer than the screen).
  void shootWhole(const QString& name) {
    if (!qEnvironmentVariableIsSet("PELU_SHOT_DIR")) return;
    settle();
    QScrollArea* area = nullptr;
    for (auto* a : top()->findChildren<QScrollArea*>())
      if (a->isVisible() && a->widget() != nullptr && (area == nullptr || a->width() > area->width())) area = a;
    if (area == nullptr) return shoot(name);
    QDir().mkpath(qEnvironmentVariable("PELU_SHOT_DIR"));
    area->widget()->grab().save(QDir(qEnvironmentVariable("PELU_SHOT_DIR")).filePath(name + ".png"));
  }

  AndroidSchedulerController& android() { return static_cast<AndroidSchedulerController&>(*controllers->scheduler()); }
  IosSchedulerController& ios() { return static_cast<IosSchedulerController&>(*controllers->scheduler()); }
};

}  // namespace pelu::testing
