#pragma once
// The program's main loop on the desktop.
//
// Owns the one SchedulerState of the process. Every read-modify-write of the state runs as one
// job on a serial queue: the one-second tick, the replay of a suspension at start, break
// feedback, notice actions, tray commands and the screens' operations. Each job feeds one
// event (a tick may feed a Suspended first) to the pure reducer and has its EffectRunner run the
// effects it answers, in order, against the platform services. Listeners are notified after
// each reduced event.
//
// Service signals are connected queued, so no state change runs inside a service's own call.
// The orderly end (quit(), or stopForExit() when the application quits) stops the timer, lets
// every queued job finish and writes the snapshot, so the last state and every history record
// reach storage.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/effect_runner.h"
#include "base/job.h"
#include "base/serial_queue.h"
#include "base/timer_source.h"
#include "app/scheduler_controller.h"
#include "core/scheduler/activity_sample.h"
#include "core/scheduler/effect.h"
#include "core/scheduler/scheduler_event.h"
#include "core/scheduler/scheduler_state.h"
#include "platform/interfaces/notice_action.h"
#include "platform/interfaces/tray_status.h"

namespace pelu {

class DesktopSchedulerController : public SchedulerController {
  Q_OBJECT

 public:
  // Routine snapshot writes happen at most once per this much monotonic time.
  static constexpr Micros kSnapshotThrottle = EffectRunner::kSnapshotThrottle;
  // A snapshot older than this on the wall clock is replayed as a suspension at start.
  static constexpr Micros kReplayThreshold = std::chrono::seconds(30);
  static constexpr std::chrono::milliseconds kTickPeriod{1000};
  // The postpone length of a notice's postpone action (the last offered at every friction).
  static constexpr Micros kNoticePostpone = std::chrono::seconds(300);
  // How long stopForExit lets the queue drain.
  static constexpr int kExitDrainMs = 5000;

  // `timers` runs the tick (the program's Qt timers unless given others).
  DesktopSchedulerController(ScheduleConfig config, PickerState picker, PrefsStore prefs, PlatformServices services,
                             NowSource clock = NowSource(), TimerSource& timers = qtTimerSource(),
                             QObject* parent = nullptr);
  ~DesktopSchedulerController() override;

  Phase phase() const override { return state_.phase; }
  // Restores the snapshot, initialises the services, subscribes to their streams, replays a
  // suspension and starts the tick. A call while a start is under way answers that start's job.
  Job<void> start() override;
  // Stops the tick and the subscriptions (the tray's stays), stops the activity source, lets
  // the queue drain and writes the snapshot. A call while a stop is under way answers that job.
  Job<void> stop();
  // Writes the snapshot now, without the throttle.
  Job<void> flushSnapshot();
  // The orderly end: stop(), then the quit hook. Every way the program ends goes through here
  // (the tray's quit command, the window side's close and session-end handlers). A second call
  // answers the first one's job: the quit hook runs once.
  Job<void> quit();
  // For the application's last moments (connected to QCoreApplication::aboutToQuit): when
  // running, stops and lets the event loop deliver the queue's jobs until the stop has
  // finished or kExitDrainMs has passed. Never call it from inside a job.
  void stopForExit();
  // One tick (see the class comment); answers the queued job.
  Job<void> tickOnce();
  // What the periodic timer does at each firing: tick unless a tick is queued or running.
  void onTimerFired();
  // Queues a job that runs `effects` at `now` exactly as after a reducer step (the heads-up
  // skip, failures reported, the active break cleared, listeners notified). For tests and
  // benchmarks; the program's own effects come from the reducer.
  Job<void> runEffectList(std::vector<Effect> effects, Now now);

  Job<void> applyConfig(const ScheduleConfig& config) override;
  Job<void> takeBreakNow(BreakKind kind = BreakKind::micro) override;
  Job<void> pauseUntil(WallTime until) override;
  Job<void> resume() override;
  Job<void> onAppResumed() override { return Job<void>::fromValue(); }
  void dispose() override;

  // Time until the scheduler's next action, or none.
  std::optional<Micros> nextDueIn() const;
  TrayStatus trayStatus() const override;
  std::optional<int> pendingSnoozeCount() const override {
    return state_.pending ? std::optional<int>(state_.pending->snoozeCount) : std::nullopt;
  }
  Micros longestStretchToday() const override { return state_.longestStretchToday; }

  // --- read-only state ---
  const SchedulerState& state() const { return state_; }
  // The clock reading of the last completed tick (start sets it to its own reading).
  const std::optional<Now>& lastNow() const { return lastNow_; }
  const ActivitySample& lastSample() const { return lastSample_; }
  const std::optional<Micros>& lastPersistMono() const { return runner_.lastPersistMono(); }
  bool tickInFlight() const { return tickInFlight_; }
  bool timerActive() const { return tick_ != nullptr; }
  // The tick timer's period (kTickPeriod unless changed; a running timer starts again with the
  // new one). A period of whole seconds fires on whole seconds of the monotonic clock, together
  // with the activity sampling, so the idle program wakes once a second; the reducer measures
  // the real time between ticks, so the timer's slack costs nothing.
  void setTickPeriod(std::chrono::milliseconds period);
  bool queueIdle() const { return queue_.isIdle(); }

  // Shows the app window (set by start-up).
  std::function<void()> onOpenApp;
  // Shuts the window side down after the orderly stop (set by start-up).
  std::function<Job<void>()> onQuit;

 private:
  template <typename F>
  Job<void> enqueue(F work) {
    return queue_.enqueue(std::move(work));
  }
  Job<void> feedEvent(SchedulerEvent ev);
  Job<void> reduceStep(const SchedulerEvent& ev, const Now& now);
  // Runs a list of effects inside the current job.
  Job<void> runEffects(std::vector<Effect> effects, Now now);
  EffectHooks runnerHooks();
  Job<void> doStart();
  Job<void> doStop();
  void onSample(const ActivitySample& sample);
  void onFeedback(const BreakFeedback& feedback);
  Job<void> representIfIgnored(const BreakFeedback& feedback, Phase before);
  void noteEndedBreak(BreakKind kind, const std::string& exerciseId, const std::vector<Effect>& effects);
  Job<void> recordLateCompletion(const FeedbackCompleted& completed);
  void onNotice(const NoticeAction& action);
  void onTray(TrayCommand command);
  void disconnectStreams();
  void startTick();
  static void reportError(const std::exception_ptr& error);

  // Who reports the failures of the jobs and effects.
  static constexpr const char* kReportContext = "DesktopSchedulerController";

  SchedulerState state_;
  // The break the scheduler ended itself (a pause, a dropped break) without recording it. Its
  // screen may still report the completion it had decided (its completion view cut short):
  // that report is recorded, once. Cleared by the next break and by any later report.
  struct EndedBreak {
    BreakKind kind;
    std::string exerciseId;
  };
  std::optional<EndedBreak> endedUnrecorded_;
  TimerSource& timers_;
  std::chrono::milliseconds tickPeriod_ = kTickPeriod;
  std::unique_ptr<TimerHandle> tick_;  // while the tick runs
  bool tickInFlight_ = false;
  std::optional<Now> lastNow_;
  ActivitySample lastSample_;
  std::vector<QMetaObject::Connection> subscriptions_;
  QMetaObject::Connection traySubscription_;
  QMetaObject::Connection exitConnection_;
  // The start and stop under way, and the tail of the start/stop chain.
  std::optional<Job<void>> startJob_;
  std::optional<Job<void>> stopJob_;
  std::optional<Job<void>> quitJob_;
  Job<void> lifecycle_ = Job<void>::fromValue();
  EffectRunner runner_{services_, prefs_, runnerHooks(), kReportContext};
  // Declared last, so it is destroyed first: jobs it cancels may still reach the members above.
  SerialQueue queue_{"Scheduler"};
};

}  // namespace pelu
