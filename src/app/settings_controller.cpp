/*
 * Keeps the settings in memory and writes them to the store through a single queue. The theme,
 * haptics and configuration setters change their member first and then queue the save, so getters
 * show a new value before it is stored, while changed() follows the save. update also validates
 * beforehand and calls onChanged within its queue entry. Autostart stays outside the queue,
 * because its state belongs to the service and is read back from it.
 */
#include "app/settings_controller.h"

#include <QPointer>

#include <utility>

namespace pelu {

namespace {
JobError destroyedError() { return JobError("settings controller destroyed"); }
}  // namespace

SettingsController::SettingsController(PrefsStore prefs, std::shared_ptr<AutostartService> autostart,
                                       ScheduleConfig config, ThemePreference theme, bool haptics, QObject* parent)
    : QObject(parent),
      prefs_(std::move(prefs)),
      autostart_(std::move(autostart)),
      config_(std::move(config)),
      theme_(theme),
      haptics_(haptics) {}

Job<std::shared_ptr<SettingsController>> SettingsController::load(PrefsStore prefs,
                                                                  std::shared_ptr<AutostartService> autostart) {
  // These holders carry earlier results to the last step, where the controller is built. Their
  // initial values are overwritten before use.
  auto config = std::make_shared<ScheduleConfig>();
  auto theme = std::make_shared<ThemePreference>(ThemePreference::light);
  return prefs.loadConfig()
      .then([prefs, config](const ScheduleConfig& c) {
        *config = c;
        return prefs.theme();
      })
      .then([prefs, theme](const ThemePreference& t) {
        *theme = t;
        return prefs.haptics();
      })
      .then([prefs, autostart, config, theme](const bool& haptics) {
        auto controller = std::make_shared<SettingsController>(prefs, autostart, *config, *theme, haptics);
        // The capture keeps the controller alive during the refresh, which itself holds only a
        // QPointer.
        return controller->refreshAutostart().then([controller] { return controller; });
      });
}

// The queue's tail is the settled form of the job: the caller receives the outcome of its own
// write, while the next write waits only for this one to end.
Job<void> SettingsController::inOrder(std::function<Job<void>()> write) {
  Job<void> job = writes_.then([write = std::move(write)] { return invokeJob(write); });
  writes_ = job.settled();
  return job;
}

Job<bool> SettingsController::update(const ScheduleConfig& config) {
  // A rejected configuration leaves config_ and the store untouched; the signal is sent so that
  // screens can show the messages.
  std::vector<std::string> messages = validateConfig(config);
  if (!messages.empty()) {
    errors_ = std::move(messages);
    emit changed();
    return Job<bool>::fromValue(false);
  }
  errors_.clear();
  if (config == config_) return Job<bool>::fromValue(true);
  // Set before the save so that a change() made meanwhile builds on it. If one change edits field
  // A and the next edits field B while the first is still saving, the second copy already contains
  // A.
  config_ = config;
  QPointer<SettingsController> self(this);
  return inOrder([self, config]() -> Job<void> {
           if (!self) throw destroyedError();
           // onChanged runs after the save but inside the same queue entry, so the receiver gets
           // configurations in the order they were stored and later writes wait for it.
           return self->prefs_.saveConfig(config).then(self.data(), [self, config]() -> Job<void> {
             if (!self->onChanged) return Job<void>::fromValue();
             return invokeJob([&] { return self->onChanged(config); });
           });
         })
      .then([self]() {
        if (self) emit self->changed();
        return true;
      });
}

Job<bool> SettingsController::change(const ScheduleConfig::Changes& changes) {
  return update(config_.copyWith(changes));
}

Job<void> SettingsController::setTheme(ThemePreference theme) {
  theme_ = theme;
  QPointer<SettingsController> self(this);
  return inOrder([self, theme]() -> Job<void> {
    if (!self) throw destroyedError();
    return self->prefs_.setTheme(theme).then([self] {
      if (self) emit self->changed();
    });
  });
}

Job<void> SettingsController::setHaptics(bool on) {
  haptics_ = on;
  QPointer<SettingsController> self(this);
  return inOrder([self, on]() -> Job<void> {
    if (!self) throw destroyedError();
    return self->prefs_.setHaptics(on).then([self] {
      if (self) emit self->changed();
    });
  });
}

Job<void> SettingsController::setAutostart(bool on) {
  if (!autostart_) return Job<void>::fromValue();
  QPointer<SettingsController> self(this);
  // The requested value is not stored here; the service is asked again afterwards, so the screen
  // shows the state it reports.
  return invokeJob([&] { return autostart_->setEnabled(on); }).then(self.data(), [self]() -> Job<void> {
    return self->refreshAutostart();
  });
}

Job<void> SettingsController::refreshAutostart() {
  if (!autostart_) return Job<void>::fromValue();
  QPointer<SettingsController> self(this);
  // A failed query counts as off, so it does not stop load(). Without a service the state stays
  // unset instead of false.
  return invokeJob([&] { return autostart_->isEnabled(); })
      .recover([](std::exception_ptr) { return false; })
      .then([self](const bool& enabled) {
        if (!self) return;
        self->autostartEnabled_ = enabled;
        emit self->changed();
      });
}

}  // namespace pelu
