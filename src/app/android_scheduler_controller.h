#pragma once
// The Android kind of the scheduler controller. The native screen-time monitor counts, decides
// when a break falls due and opens the break activity; this controller does not tick. It mirrors
// the monitor's state for the screens, hands the monitor the configuration, tells it when the
// configuration or the pause changes (resync), keeps the pause in the preference store and moves
// the history records the monitor queued (the outbox) into the history. "Take a break now" is
// the one break it shows itself, through the platform's presenter.
//
// The monitor is reached only through services().monitor, which may be absent; every step that
// uses it is skipped then. Operations are not queued against each other: a snapshot arriving
// while a refresh waits may be overwritten by the one the refresh stores (the last one wins).

#include <optional>

#include "app/scheduler_controller.h"
#include "platform/interfaces/monitor_snapshot.h"

namespace pelu {

class AndroidSchedulerController : public SchedulerController {
  Q_OBJECT
 public:
  AndroidSchedulerController(ScheduleConfig config, PickerState picker, PrefsStore prefs, PlatformServices services,
                             NowSource clock = NowSource(), QObject* parent = nullptr);
  ~AndroidSchedulerController() override;

  // paused while a pause is in force; deferred when the monitor has a break pending and a quiet
  // reason holds it; otherwise counting.
  Phase phase() const override;
  Job<void> start() override;
  Job<void> applyConfig(const ScheduleConfig& config) override;
  // A micro break of the configured length, source "takeNow", shown through the presenter
  // whatever the phase.
  Job<void> takeBreakNow(BreakKind kind = BreakKind::micro) override;
  Job<void> pauseUntil(WallTime until) override;
  Job<void> resume() override;
  Job<void> onAppResumed() override { return refresh(); }
  // The phase, the monitor's time to the next break and the pause end.
  TrayStatus trayStatus() const override { return TrayStatus{phase(), latest_.next, pausedUntil_}; }
  void dispose() override;

  // Moves the monitor's queued history records into the history; answers how many.
  Job<int> drain();

  const MonitorSnapshot& latest() const { return latest_; }
  const std::optional<WallTime>& pausedUntil() const { return pausedUntil_; }

 private:
  // The stored pause, the outbox, then the monitor's snapshot (a failure of that request keeps
  // the previous snapshot); then listeners are told.
  Job<void> refresh();
  // resync() when running and a monitor exists.
  Job<void> resyncIfRunning();
  void onSnapshot(const MonitorSnapshot& snapshot);

  MonitorSnapshot latest_;
  std::optional<WallTime> pausedUntil_;
  std::optional<QMetaObject::Connection> subscription_;
};

}  // namespace pelu
