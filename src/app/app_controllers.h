#pragma once
// The controllers of the process, built once at start-up and wired to each other: a saved
// configuration reaches the scheduler (settings → applyConfig), and finishing onboarding
// starts it (onboarding → start).

#include <cstdint>
#include <memory>

#include "app/app_services.h"
#include "base/job.h"
#include "app/desktop_scheduler_controller.h"
#include "app/onboarding_controller.h"
#include "app/scheduler_controller.h"
#include "app/settings_controller.h"
#include "app/stats_controller.h"
#include "base/now_source.h"
#include "base/timer_source.h"

namespace pelu {

class AppControllers {
 public:
  AppControllers(AppServices services, std::shared_ptr<SettingsController> settings,
                 std::shared_ptr<SchedulerController> scheduler, std::shared_ptr<StatsController> stats,
                 std::shared_ptr<OnboardingController> onboarding);

  // Settings, then the picker state (seeded from the clock), then the scheduler for the
  // platform kind, then statistics and onboarding. `clock` is the program's clock (the
  // system's by default); the scheduler, the statistics and the onboarding controller run on it.
  // `timers` runs the desktop scheduler's tick (the program's Qt timers by default).
  static Job<std::shared_ptr<AppControllers>> create(AppServices services, NowSource clock = NowSource(),
                                                     TimerSource& timers = qtTimerSource());

  // The tray (when there is one), a statistics refresh (not waited for), the permission
  // state, and the scheduler's start once onboarding is done and the disclaimer accepted.
  Job<void> startIfOnboarded();
  // The app came back to the foreground.
  Job<void> onResumed();

  // The low 31 bits of the epoch milliseconds.
  static std::int64_t pickerSeed(WallTime now);

  const AppServices& services() const { return services_; }
  const std::shared_ptr<SettingsController>& settings() const { return settings_; }
  const std::shared_ptr<SchedulerController>& scheduler() const { return scheduler_; }
  const std::shared_ptr<StatsController>& stats() const { return stats_; }
  const std::shared_ptr<OnboardingController>& onboarding() const { return onboarding_; }
  // The scheduler again when it is the desktop kind (for start-up's quit and open-app hooks),
  // otherwise null.
  const std::shared_ptr<DesktopSchedulerController>& desktopScheduler() const { return desktop_; }

 private:
  AppServices services_;
  std::shared_ptr<SettingsController> settings_;
  std::shared_ptr<SchedulerController> scheduler_;
  std::shared_ptr<StatsController> stats_;
  std::shared_ptr<OnboardingController> onboarding_;
  std::shared_ptr<DesktopSchedulerController> desktop_;
};

}  // namespace pelu
