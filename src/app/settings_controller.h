#pragma once
// The change notifier behind the settings screens: the schedule configuration in force, the
// theme, haptics, start with the operating system and the messages of the last rejected
// configuration. Every change from a screen goes through it.
//
// Writes apply in the order they were asked for: each save waits for the one before, so a
// fast second change never overtakes or loses the first.

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/job.h"
#include "app/config_checks.h"
#include "core/scheduler/schedule_config.h"
#include "data/prefs_store.h"
#include "platform/interfaces/autostart_service.h"

namespace pelu {

class SettingsController : public QObject {
  Q_OBJECT

 public:
  SettingsController(PrefsStore prefs, std::shared_ptr<AutostartService> autostart, ScheduleConfig config,
                     ThemePreference theme, bool haptics, QObject* parent = nullptr);

  // Reads the configuration, theme and haptics (in that order), builds the controller, then
  // refreshes the autostart state.
  static Job<std::shared_ptr<SettingsController>> load(PrefsStore prefs, std::shared_ptr<AutostartService> autostart);

  // Checks, saves and hands on a new configuration; answers whether it was accepted. A
  // configuration equal to the one in force is accepted without a save.
  Job<bool> update(const ScheduleConfig& config);
  // update() of the configuration in force with `changes` applied: a screen that edits one
  // field never overwrites an edit it has not seen yet.
  Job<bool> change(const ScheduleConfig::Changes& changes);
  Job<void> setTheme(ThemePreference theme);
  Job<void> setHaptics(bool on);
  Job<void> setAutostart(bool on);
  Job<void> refreshAutostart();

  const ScheduleConfig& config() const { return config_; }
  ThemePreference theme() const { return theme_; }
  bool haptics() const { return haptics_; }
  // What the autostart service last answered; none without a service.
  const std::optional<bool>& autostartEnabled() const { return autostartEnabled_; }
  // The messages of the last rejected configuration.
  const std::vector<std::string>& errors() const { return errors_; }
  const PrefsStore& prefs() const { return prefs_; }

  // Set by start-up to the scheduler's applyConfig.
  std::function<Job<void>(const ScheduleConfig&)> onChanged;

 signals:
  void changed();

 private:
  // Runs `write` after every write asked for before it.
  Job<void> inOrder(std::function<Job<void>()> write);

  PrefsStore prefs_;
  std::shared_ptr<AutostartService> autostart_;
  ScheduleConfig config_;
  ThemePreference theme_;
  bool haptics_;
  std::optional<bool> autostartEnabled_;
  std::vector<std::string> errors_;
  Job<void> writes_ = Job<void>::fromValue();
};

}  // namespace pelu
