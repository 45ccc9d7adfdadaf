#pragma once
// The desktop scheduler over the scriptable window-side fakes and a scripted clock: the one
// harness of the controller tests, the headless run (test and tool) and the benchmarks.
//
//   DesktopFakes     the fakes of the window side, and the PlatformServices over them
//   DesktopHarness   a controller over the fakes, a memory preference store and a fake history
//   HeadlessSession  one process run of the main loop over the real preference and history
//                    stores in a folder (a restart is a second session on the same clock)
//
// Waits throw JobError when a job does not finish in time (a test then fails on the exception).

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QString>
#include <QThread>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop_scheduler_controller.h"
#include "app/settings_controller.h"
#include "app/stats_controller.h"
#include "base/job.h"
#include "core/time/local_time.h"
#include "data/jsonl_history_store.h"
#include "data/memory_key_value_store.h"
#include "data/observable_history_store.h"
#include "data/prefs_store.h"
#include "testing/fakes/fake_activity_source.h"
#include "testing/fakes/fake_break_presenter.h"
#include "testing/fakes/fake_history_store.h"
#include "testing/fakes/fake_notification_service.h"
#include "testing/fakes/fake_quiet_detector.h"
#include "testing/fakes/fake_tray_service.h"
#include "testing/job_wait.h"
#include "testing/manual_timer_source.h"
#include "testing/scripted_clock.h"
#include "testing/zone_guard.h"

namespace pelu::testing {

using namespace std::chrono_literals;

// An active user: input 5 s ago (not typing, far from idle).
inline ActivitySample activeSample() {
  ActivitySample s;
  s.inputIdle = 5s;
  return s;
}

// Delivers posted events until the controller's queue has run dry (at most a few seconds: a
// job may wait for a store's worker thread, whose result arrives as a posted event).
inline void drain(const DesktopSchedulerController* c = nullptr) {
  QDeadlineTimer deadline(5000);
  for (int i = 0; !deadline.hasExpired(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (i >= 8 && (!c || c->queueIdle())) return;
    if (i >= 8) QThread::usleep(100);
  }
}

// Waits for the job; throws JobError when it does not finish within 3 s.
template <typename T>
void finish(const Job<T>& job) {
  if (!waitForJob(job, 3000)) throw JobError("job did not finish");
}

// Waits for the job and answers its value (throws its error, or JobError on a timeout).
template <typename T>
T await(const Job<T>& job, int timeoutMs = 5000) {
  if (!waitForJob(job, timeoutMs)) throw JobError("timed out");
  if constexpr (!std::is_void_v<T>)
    return job.value();
  else
    job.value();
}

// The fakes of the window side.
struct DesktopFakes {
  std::shared_ptr<FakeHistoryStore> history = std::make_shared<FakeHistoryStore>();
  std::shared_ptr<FakeActivitySource> activity = std::make_shared<FakeActivitySource>();
  std::shared_ptr<FakeQuietDetector> quiet = std::make_shared<FakeQuietDetector>();
  std::shared_ptr<FakeBreakPresenter> presenter = std::make_shared<FakeBreakPresenter>();
  std::shared_ptr<FakeNotificationService> notifications = std::make_shared<FakeNotificationService>();
  std::shared_ptr<FakeTrayService> tray = std::make_shared<FakeTrayService>();

  // The desktop's services over the fakes; `history` replaces the fake history store.
  PlatformServices services(std::shared_ptr<HistoryStore> history = nullptr) const {
    PlatformServices s;
    s.kind = PlatformKind::windows;
    s.history = history ? std::move(history) : this->history;
    s.activity = activity;
    s.quiet = quiet;
    s.presenter = presenter;
    s.notifications = notifications;
    s.tray = tray;
    return s;
  }
};

class DesktopHarness : public DesktopFakes {
 public:
  explicit DesktopHarness(ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows))
      : config_(std::move(config)) {}

  ScriptedClock clock;
  ManualTimerSource timers;  // the tick's timer: tests tick by hand or advance it
  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  PrefsStore prefs{kv, PlatformKind::windows};
  std::unique_ptr<DesktopSchedulerController> controller;

  PlatformServices services() const { return DesktopFakes::services(); }

  DesktopSchedulerController& make() {
    controller = std::make_unique<DesktopSchedulerController>(config_, PickerState::fresh(42), prefs, services(),
                                                              clock.source(), timers);
    return *controller;
  }
  DesktopSchedulerController& c() { return *controller; }

  // Starts the controller and waits for the start (throws its error).
  void start() { await(controller->start(), 3000); }

  // One second passes and one tick runs to its end.
  void tick(Micros step = 1s) {
    clock.advance(step);
    Job<void> t = controller->tickOnce();
    finish(t);
  }
  // Sends a sample as the activity source does, and lets it arrive.
  void sample(const ActivitySample& s) {
    emit activity->samples(s);
    drain(controller.get());
  }
  void report(const BreakFeedback& fb) {
    presenter->report(fb);
    drain(controller.get());
  }
  // Snapshot writes so far.
  int snapshotWrites() const {
    int n = 0;
    for (const std::string& call : kv->calls())
      if (call.rfind("set pp.scheduler.snapshot=", 0) == 0) ++n;
    return n;
  }

 private:
  ScheduleConfig config_;
};

// One process run of the program's main loop: the real preference and history stores in
// `folder`, the stored configuration, the fakes for the window side, ticks driven by hand.
struct HeadlessSession : DesktopFakes {
  HeadlessSession(ScriptedClock& clock, const QString& folder) : clock(clock) {
    PrefsOptions options;
    options.folder = folder;
    prefs = std::make_unique<PrefsStore>(PrefsStore::forPlatform(PlatformKind::windows, options));
    history = std::make_shared<ObservableHistoryStore>(await(JsonlHistoryStore::open([&clock] { return clock.wall; })));
    auto settings = await(SettingsController::load(*prefs, nullptr));
    controller = std::make_unique<DesktopSchedulerController>(settings->config(), await(prefs->loadPicker(1234)),
                                                              *prefs, services(history), clock.source(), timers);
    stats = std::make_unique<StatsController>(
        history, [this] { return controller->state().longestStretchToday; }, [&clock] { return clock.wall; });
    await(controller->start());
    emit activity->samples(activeSample());
    drain(controller.get());
  }
  void tick(Micros step = 2s) {
    clock.advance(step);
    await(controller->tickOnce());
  }
  // Ticks until the phase is reached (at most `limit` ticks); false when it never was.
  bool tickUntil(Phase phase, int limit = 400) {
    for (int i = 0; i < limit && controller->phase() != phase; ++i) tick();
    return controller->phase() == phase;
  }
  void report(const BreakFeedback& fb) {
    presenter->report(fb);
    drain(controller.get());
  }

  ScriptedClock& clock;
  ManualTimerSource timers;  // never advanced: ticks are driven by hand
  std::unique_ptr<PrefsStore> prefs;
  std::shared_ptr<ObservableHistoryStore> history;  // the real store, in place of the fake
  std::unique_ptr<DesktopSchedulerController> controller;
  std::unique_ptr<StatsController> stats;
};

}  // namespace pelu::testing
