#pragma once
// A desktop scheduler over scriptable fakes, a memory preference store and a scripted clock.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/async/job_wait.h"
#include "app/desktop_scheduler_controller.h"
#include "core/time/local_time.h"
#include "data/memory_key_value_store.h"
#include "data/prefs_store.h"
#include "platform/interfaces/fakes/fake_activity_source.h"
#include "platform/interfaces/fakes/fake_break_presenter.h"
#include "platform/interfaces/fakes/fake_history_store.h"
#include "platform/interfaces/fakes/fake_notification_service.h"
#include "platform/interfaces/fakes/fake_quiet_detector.h"
#include "platform/interfaces/fakes/fake_tray_service.h"

namespace pelu::testing {

using namespace std::chrono_literals;

// A monotonic and a wall clock that move only when told.
struct ScriptedClock {
  Micros mono{0};
  WallTime wall = fromEpochMillis(1'700'000'000'000);  // 2023-11-14 22:13:20 UTC

  NowSource source() {
    return NowSource([this] { return wall; }, [this] { return mono; });
  }
  void advance(Micros d) {
    mono += d;
    wall += d;
  }
  Now now() const { return Now{mono, wall}; }
};

// Pins the local zone to UTC while it lives.
struct UtcZone {
  UtcZone() { setLocalZone(std::make_shared<FixedOffsetZone>(0)); }
  ~UtcZone() { setLocalZone(nullptr); }
};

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

template <typename T>
void finish(const Job<T>& job) {
  ASSERT_TRUE(waitForJob(job, 3000)) << "job did not finish";
}

class DesktopHarness {
 public:
  explicit DesktopHarness(ScheduleConfig config = ScheduleConfig::forPlatform(PlatformKind::windows))
      : config_(std::move(config)) {}

  ScriptedClock clock;
  std::shared_ptr<MemoryKeyValueStore> kv = std::make_shared<MemoryKeyValueStore>();
  PrefsStore prefs{kv, PlatformKind::windows};
  std::shared_ptr<FakeHistoryStore> history = std::make_shared<FakeHistoryStore>();
  std::shared_ptr<FakeActivitySource> activity = std::make_shared<FakeActivitySource>();
  std::shared_ptr<FakeQuietDetector> quiet = std::make_shared<FakeQuietDetector>();
  std::shared_ptr<FakeBreakPresenter> presenter = std::make_shared<FakeBreakPresenter>();
  std::shared_ptr<FakeNotificationService> notifications = std::make_shared<FakeNotificationService>();
  std::shared_ptr<FakeTrayService> tray = std::make_shared<FakeTrayService>();
  std::unique_ptr<DesktopSchedulerController> controller;

  PlatformServices services() const {
    PlatformServices s;
    s.kind = PlatformKind::windows;
    s.history = history;
    s.activity = activity;
    s.quiet = quiet;
    s.presenter = presenter;
    s.notifications = notifications;
    s.tray = tray;
    return s;
  }

  DesktopSchedulerController& make() {
    controller = std::make_unique<DesktopSchedulerController>(config_, PickerState::fresh(42), prefs, services(),
                                                              clock.source());
    controller->setTickPeriod(std::chrono::hours(1));  // tests tick by hand
    return *controller;
  }
  DesktopSchedulerController& c() { return *controller; }

  // Starts the controller and waits for the start.
  void start() {
    Job<void> started = controller->start();
    finish(started);
    ASSERT_TRUE(started.isOk()) << started.errorText();
  }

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

}  // namespace pelu::testing
