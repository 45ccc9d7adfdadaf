/*
 * Gives a screen test a working desktop app with no real desktop behind it. The constructor writes
 * the preferences, puts the fakes into the platform services and waits for the controllers. The
 * test then acts through run(), work() and report(), which drain the scheduler before they return,
 * so that results can be read straight after. The fakes are shared with the controllers and stay
 * reachable as members, to feed input in and look at what came out.
 */
#pragma once
// The app's controllers over memory stores, fakes and a scripted clock, in UTC, for the screen
// tests: a desktop scheduler that ticks only by hand, settings, statistics and onboarding.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/app_controllers.h"
#include "testing/job_wait.h"
#include "app/desktop_scheduler_controller.h"
#include "testing/desktop_harness.h"
#include "testing/zone_guard.h"
#include "data/memory_history_store.h"
#include "data/memory_key_value_store.h"
#include "data/observable_history_store.h"
#include "testing/fakes/fake_activity_source.h"
#include "testing/fakes/fake_autostart_service.h"
#include "testing/fakes/fake_break_presenter.h"
#include "testing/fakes/fake_notification_service.h"
#include "testing/fakes/fake_quiet_detector.h"

namespace pelu::testing {

// The order of the members matters: prefs is built from kv and history from memory, and the zone
// guard comes first so that it outlives all the others.
struct ScreenWorld {
  ZoneGuard zone{0};
  ScriptedClock clock;
  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  PrefsStore prefs{kv, PlatformKind::windows};
  // Kept beside the observable store that wraps it, so a test can read the recorded events
  // directly.
  std::shared_ptr<MemoryHistoryStore> memory = std::make_shared<MemoryHistoryStore>();
  std::shared_ptr<ObservableHistoryStore> history = std::make_shared<ObservableHistoryStore>(memory);
  std::shared_ptr<FakeActivitySource> activity = std::make_shared<FakeActivitySource>();
  std::shared_ptr<FakeQuietDetector> quiet = std::make_shared<FakeQuietDetector>();
  std::shared_ptr<FakeBreakPresenter> presenter = std::make_shared<FakeBreakPresenter>();
  std::shared_ptr<FakeNotificationService> notifications = std::make_shared<FakeNotificationService>();
  std::shared_ptr<FakeAutostartService> autostart = std::make_shared<FakeAutostartService>();
  std::shared_ptr<AppControllers> controllers;

  // Stores the configuration and the onboarding state, then builds the controllers.
  explicit ScreenWorld(ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows),
                       bool onboarded = true) {
    // Today is the real today: the statistics count days on the system's clock.
    clock.wall = NowSource::systemWallClock();
    // Written before create() receives the preferences. The ASSERT macros can't be used in a
    // constructor, so a failure is recorded and construction goes on.
    EXPECT_TRUE(waitForJob(prefs.saveConfig(config)));
    if (onboarded) {
      EXPECT_TRUE(waitForJob(prefs.setOnboarded()));
      EXPECT_TRUE(waitForJob(prefs.setDisclaimerAcceptedAt(clock.wall)));
    }
    PlatformServices p;
    p.kind = PlatformKind::windows;
    p.history = history;
    p.activity = activity;
    p.quiet = quiet;
    p.presenter = presenter;
    p.notifications = notifications;
    p.autostart = autostart;
    // The phone world passes its in-app presenter as the fourth entry; here it is null and the
    // fake presenter goes in through the platform services alone.
    auto job = AppControllers::create(AppServices{p, prefs, history, nullptr, nullptr, {}}, clock.source());
    EXPECT_TRUE(waitForJob(job));
    EXPECT_TRUE(job.isOk()) << job.errorText();
    controllers = job.value();
    // An hour is far longer than a test runs, so no timer tick slips in between those of work().
    scheduler().setTickPeriod(std::chrono::hours(1));  // ticks come by hand
  }
  // Disposes the controllers while the clock and the fakes are still alive, since members are
  // destroyed only after this body.
  ~ScreenWorld() {
    if (controllers) {
      controllers->scheduler()->dispose();
      controllers->stats()->dispose();
    }
  }

  // The cast is unchecked; it holds because the constructor always asks for the Windows platform.
  DesktopSchedulerController& scheduler() {
    return *static_cast<DesktopSchedulerController*>(controllers->scheduler().get());
  }
  void start() {
    auto job = controllers->startIfOnboarded();
    ASSERT_TRUE(waitForJob(job));
    ASSERT_TRUE(job.isOk()) << job.errorText();
  }
  // `n` active seconds pass, one tick each.
  void work(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // The sample and the clock step come before the tick, so that the tick finds one more active
      // second: work(60) plays 60 samples and 60 ticks and moves the clock by a minute.
      emit activity->samples(activeSample());
      clock.advance(std::chrono::seconds(1));
      finish(scheduler().tickOnce());
    }
    drain(&scheduler());
  }
  void report(const BreakFeedback& feedback) {
    presenter->report(feedback);
    drain(&scheduler());
  }
  // For jobs that must succeed; the value of the job is not handed back.
  template <typename T>
  void run(const Job<T>& job) {
    ASSERT_TRUE(waitForJob(job));
    ASSERT_TRUE(job.isOk()) << job.errorText();
    drain(&scheduler());
  }
};

}  // namespace pelu::testing
