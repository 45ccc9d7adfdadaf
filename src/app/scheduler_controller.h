#pragma once
// The change-notifying scheduler that the screens read and command, whatever the platform.
//
// SchedulerController holds what every platform's scheduler shares: the platform services,
// the preference store, the clock, the configuration, the exercise picker's state and the
// break being shown. It prepares breaks (exercise, blink set), answers the exercise for a
// request a screen is about to show, records finished blink sets and offers the pause
// shortcuts. The platform kinds (DesktopSchedulerController, ...) count time their own way.

#include <QObject>

#include <cstdint>
#include <optional>
#include <string>

#include "app/effect_runner.h"
#include "base/job.h"
#include "core/exercises/exercise.h"
#include "core/exercises/picker.h"
#include "core/history/history_event.h"
#include "core/scheduler/break_feedback.h"
#include "core/scheduler/break_request.h"
#include "core/scheduler/enums.h"
#include "core/scheduler/schedule_config.h"
#include "core/time/local_time.h"
#include "base/now_source.h"
#include "data/prefs_store.h"
#include "platform/interfaces/platform_services.h"
#include "platform/interfaces/tray_status.h"

namespace pelu {

// The break last prepared and not yet over. No equality of its own.
struct ActiveBreak {
  BreakRequest request;
  Exercise exercise;
  std::optional<std::int64_t> blinkSlot;  // minute of the day of the blink-set slot it serves
  WallTime preparedAt{};
};

// The local date-time of the day after the local date of `now`, at config.nightEnd minutes
// after midnight.
WallTime tomorrowMorning(WallTime now, const LocalZone& zone, const ScheduleConfig& config);

// The history record of a phone break that ended with `feedback`.
HistoryEvent phoneBreakEvent(std::int64_t fallbackActualSec, const BreakFeedback& feedback, const BreakRequest& request,
                             WallTime t);

class SchedulerController : public QObject {
  Q_OBJECT

 public:
  // `clock` is the controller's clock; a default NowSource reads the system wall clock and a
  // stopwatch started now.
  SchedulerController(ScheduleConfig config, PickerState picker, PrefsStore prefs, PlatformServices services,
                      NowSource clock = NowSource(), QObject* parent = nullptr);
  ~SchedulerController() override;
  SchedulerController(const SchedulerController&) = delete;
  SchedulerController& operator=(const SchedulerController&) = delete;

  // --- what each platform kind implements ---
  virtual Phase phase() const = 0;
  virtual Job<void> start() = 0;
  virtual Job<void> applyConfig(const ScheduleConfig& config) = 0;
  virtual Job<void> takeBreakNow(BreakKind kind = BreakKind::micro) = 0;
  virtual Job<void> pauseUntil(WallTime until) = 0;
  virtual Job<void> resume() = 0;
  // Catches up when the app returns to the foreground.
  virtual Job<void> onAppResumed() = 0;
  // Each kind cancels its own timers and subscriptions, then calls the base.
  virtual void dispose();
  // What the tray (and the app page) says; the base knows only the phase.
  virtual TrayStatus trayStatus() const { return TrayStatus{phase(), std::nullopt, std::nullopt}; }
  // How often the pending break has been postponed; none without a pending break.
  virtual std::optional<int> pendingSnoozeCount() const { return std::nullopt; }
  // Today's longest stretch of work without a break (zero where the kind does not count it).
  virtual Micros longestStretchToday() const { return Micros{0}; }

  // --- shared operations ---
  bool isPhone() const { return services_.kind == PlatformKind::android || services_.kind == PlatformKind::ios; }
  bool isPaused() const { return phase() == Phase::paused; }
  Job<void> pauseFor(Micros duration);
  Job<void> pauseUntilTomorrow();

  // Chooses and builds the exercise of a break, decides its blink set, saves the picker
  // state and records the result as the active break.
  Job<ActiveBreak> prepareBreak(BreakKind kind, std::int64_t seconds, Friction friction, const std::string& source);
  // The exercise a view should show for `request`: the prepared one when the request is the
  // active break's, otherwise one built afresh (the picker state is not advanced). Throws the
  // catalog's std::invalid_argument for an unknown id.
  Exercise exerciseFor(const BreakRequest& request) const;
  // On phones, the blink-set slot of the active break when `request` is its request; none
  // otherwise and always none on the desktop.
  std::optional<std::int64_t> blinkOfferSlotFor(const BreakRequest& request) const;
  // Records the blink-set slot of the active break (or the one due now) as done today.
  Job<void> markBlinkSetDone();

  // --- read-only state for screens and tests ---
  const PlatformServices& services() const { return services_; }
  const PrefsStore& prefs() const { return prefs_; }
  const ScheduleConfig& config() const { return config_; }
  const PickerState& picker() const { return picker_; }
  const std::optional<ActiveBreak>& active() const { return active_; }
  bool isRunning() const { return running_; }
  bool isDisposed() const { return disposed_; }
  // One reading of the controller's clock.
  Now clock() const { return clock_(); }

 signals:
  // The state the screens read has changed.
  void changed();

 protected:
  // Emits changed() unless disposed.
  void notifyChanged();
  // The effect runner's hooks that every kind shares: a ShowBreak is prepared by prepareBreak, a
  // logged break takes the active break's exercise, a notice the configured length, and the tray
  // shows trayStatus().
  EffectHooks effectHooks();

  PlatformServices services_;
  PrefsStore prefs_;
  NowSource clock_;
  ScheduleConfig config_;
  PickerState picker_;
  std::optional<ActiveBreak> active_;
  bool running_ = false;
  bool disposed_ = false;
};

}  // namespace pelu
