/*
 * Builds the application's controllers in dependency order and wires them together. create() loads
 * the settings, then the picker state, makes the scheduler for the platform, and adds statistics
 * and onboarding before constructing the object that holds them all. From then on a settings
 * change flows into the scheduler's applyConfig(), and finished onboarding starts it.
 * startIfOnboarded() covers the launch of an already onboarded user, and onResumed() brings
 * permissions, scheduler and statistics up to date.
 */
#include "app/app_controllers.h"

#include "app/android_scheduler_controller.h"
#include "base/error_reporter.h"
#include "app/desktop_scheduler_controller.h"
#include "app/ios_scheduler_controller.h"

namespace pelu {

AppControllers::AppControllers(AppServices services, std::shared_ptr<SettingsController> settings,
                               std::shared_ptr<SchedulerController> scheduler, std::shared_ptr<StatsController> stats,
                               std::shared_ptr<OnboardingController> onboarding)
    : services_(std::move(services)),
      settings_(std::move(settings)),
      scheduler_(std::move(scheduler)),
      stats_(std::move(stats)),
      onboarding_(std::move(onboarding)) {
  // The callbacks hold the scheduler weakly, so the settings and onboarding controllers do not
  // keep it alive. Once it is gone they answer a completed job.
  std::weak_ptr<SchedulerController> scheduler_ref = scheduler_;
  settings_->onChanged = [scheduler_ref](const ScheduleConfig& config) {
    auto s = scheduler_ref.lock();
    return s ? s->applyConfig(config) : Job<void>::fromValue();
  };
  onboarding_->onFinished = [scheduler_ref] {
    auto s = scheduler_ref.lock();
    return s ? s->start() : Job<void>::fromValue();
  };
}

namespace {

// The scheduler of the platform kind: Android and iOS have their own; every other kind runs the
// desktop scheduler. The iOS scheduler shows its breaks through the services' in-app presenter
// (or the platform's presenter when that is an in-app one).
std::shared_ptr<SchedulerController> makeScheduler(const AppServices& services, const ScheduleConfig& config,
                                                   const PickerState& picker, const NowSource& clock,
                                                   TimerSource& timers) {
  switch (services.platform.kind) {
    case PlatformKind::android:
      return std::make_shared<AndroidSchedulerController>(config, picker, services.prefs, services.platform, clock);
    case PlatformKind::ios: {
      std::shared_ptr<InAppPresenter> presenter = services.inAppPresenter;
      // The services' own presenter wins, and the platform's is tried only when that one is null.
      // If the cast fails as well, there is nothing to show breaks with and the throw stops the
      // set-up.
      if (!presenter) presenter = std::dynamic_pointer_cast<InAppPresenter>(services.platform.presenter);
      if (!presenter) throw JobError("The iOS scheduler needs an in-app break presenter");
      return std::make_shared<IosSchedulerController>(config, services.launchExternal, picker, services.prefs,
                                                      presenter, services.platform, clock);
    }
    default:
      return std::make_shared<DesktopSchedulerController>(config, picker, services.prefs, services.platform, clock,
                                                          timers);
  }
}

}  // namespace

// Keeps the low 31 bits of the millisecond time, giving 0 to 2147483647. For example 1709647629123
// becomes 250645315. The value wraps about every 24.9 days, so it is not unique over time.
std::int64_t AppControllers::pickerSeed(WallTime now) { return epochMillis(now) & 0x7fffffff; }

Job<std::shared_ptr<AppControllers>> AppControllers::create(AppServices services, NowSource clock,
                                                            TimerSource& timers) {
  // Shared ownership keeps the services alive across the asynchronous steps, since each lambda
  // that needs them holds a copy of the pointer.
  auto shared = std::make_shared<AppServices>(std::move(services));
  // The timer source is captured by address, so it must outlive this chain.
  return SettingsController::load(shared->prefs, shared->platform.autostart)
      .then([shared, clock, timers = &timers](const std::shared_ptr<SettingsController>& settings) {
        const std::int64_t seed = pickerSeed(clock().wall);
        return shared->prefs.loadPicker(seed).then([shared, clock, timers, settings](const PickerState& picker) {
          std::shared_ptr<SchedulerController> scheduler =
              makeScheduler(*shared, settings->config(), picker, clock, *timers);
          // Null for the Android and iOS schedulers, and therefore so is desktop_ below.
          auto desktop = std::dynamic_pointer_cast<DesktopSchedulerController>(scheduler);
          // Weak, so that the statistics callback does not extend the scheduler's life.
          std::weak_ptr<SchedulerController> weak = scheduler;
          const bool phone =
              shared->platform.kind == PlatformKind::android || shared->platform.kind == PlatformKind::ios;
          auto stats = std::make_shared<StatsController>(
              shared->history,
              [weak, phone]() -> Micros {
                // Phones report a zero stretch without asking the scheduler, and so does a desktop
                // whose scheduler has gone.
                if (phone) return Micros{0};
                auto s = weak.lock();
                return s ? s->longestStretchToday() : Micros{0};
              },
              [clock] { return clock().wall; });
          auto wall = [clock] { return clock().wall; };
          return OnboardingController::load(shared->prefs, shared->platform.autostart, shared->platform.notifications,
                                            shared->platform.permissions, shared->platform.kind, wall)
              .then([shared, settings, scheduler, desktop,
                     stats](const std::shared_ptr<OnboardingController>& onboarding) {
                auto controllers = std::make_shared<AppControllers>(*shared, settings, scheduler, stats, onboarding);
                // Set after construction because the constructor takes only the general scheduler
                // pointer.
                controllers->desktop_ = desktop;
                return controllers;
              });
        });
      });
}

// The steps capture a plain this, so the object must stay alive until the returned job ends.
Job<void> AppControllers::startIfOnboarded() {
  // A notification area that cannot show the icon must not keep the scheduler from starting.
  Job<void> tray = services_.platform.tray ? services_.platform.tray->init().recover([](std::exception_ptr e) {
    ErrorReporter::log("Tray unavailable: ", e);
  })
                                           : Job<void>::fromValue();
  return tray
      .then([this] {
        // This job is not returned, so start-up does not wait for the statistics and a failure is
        // only reported.
        stats_->refresh().onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "Statistics refresh"); });
        return onboarding_->refreshPermissions();
      })
      .then([this] {
        // Both the finished onboarding and the accepted disclaimer are required. If either is
        // missing the job still succeeds, with the scheduler left stopped.
        if (onboarding_->onboarded() && onboarding_->disclaimerAcceptedAt().has_value()) return scheduler_->start();
        return Job<void>::fromValue();
      });
}

// A scheduler that is not running is skipped, so returning to the application never starts it.
// Statistics come last, after the scheduler's own catch-up, which on Android includes draining the
// outbox. Unlike at start-up, their job is returned, so the caller sees its result.
Job<void> AppControllers::onResumed() {
  return onboarding_->refreshPermissions()
      .then([this] { return scheduler_->isRunning() ? scheduler_->onAppResumed() : Job<void>::fromValue(); })
      .then([this] { return stats_->refresh(); });
}

}  // namespace pelu
