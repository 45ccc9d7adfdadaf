// One tick of the desktop scheduler controller: the queued job, the clock reading, the quiet
// poll, the reducer step and its effects (tray status, throttled snapshot) against the fakes.

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/desktop_scheduler_controller.h"
#include "data/memory_key_value_store.h"
#include "platform/interfaces/fakes/fake_activity_source.h"
#include "platform/interfaces/fakes/fake_break_presenter.h"
#include "platform/interfaces/fakes/fake_history_store.h"
#include "platform/interfaces/fakes/fake_notification_service.h"
#include "platform/interfaces/fakes/fake_quiet_detector.h"
#include "platform/interfaces/fakes/fake_tray_service.h"
#include "bench_app.h"

namespace {

using namespace std::chrono_literals;

void BM_DesktopControllerTick(benchmark::State& state) {
  pelu::benchApp();
  pelu::Micros mono{0};
  pelu::WallTime wall = pelu::fromEpochMillis(1'700'000'000'000);
  pelu::PlatformServices services;
  services.kind = pelu::PlatformKind::windows;
  services.history = std::make_shared<pelu::FakeHistoryStore>();
  services.activity = std::make_shared<pelu::FakeActivitySource>();
  services.quiet = std::make_shared<pelu::FakeQuietDetector>();
  services.presenter = std::make_shared<pelu::FakeBreakPresenter>();
  services.notifications = std::make_shared<pelu::FakeNotificationService>();
  auto tray = std::make_shared<pelu::FakeTrayService>();
  services.tray = tray;
  // An active user far from any break: every tick counts and refreshes the tray and snapshot.
  pelu::ScheduleConfig config = pelu::ScheduleConfig::forPlatform(pelu::PlatformKind::windows);
  config.microEvery = std::chrono::hours(1'000'000);
  config.shortEvery.reset();
  config.longEvery.reset();
  pelu::PrefsStore prefs(std::make_shared<pelu::MemoryKeyValueStore>(), pelu::PlatformKind::windows);
  pelu::DesktopSchedulerController controller(config, pelu::PickerState::fresh(1), prefs, services,
                                              pelu::NowSource([&] { return wall; }, [&] { return mono; }));
  controller.setTickPeriod(std::chrono::hours(1));
  pelu::Job<void> started = controller.start();
  while (!started.isDone()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  pelu::ActivitySample sample;
  sample.inputIdle = 5s;
  emit services.activity->samples(sample);
  QCoreApplication::processEvents(QEventLoop::AllEvents);

  for (auto _ : state) {
    mono += 1s;
    wall += 1s;
    pelu::Job<void> tick = controller.tickOnce();
    while (!tick.isDone()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    benchmark::DoNotOptimize(controller.state());
    // The fakes record every call; keep their logs from growing through the run.
    if (tray->script().calls().size() > 4096) tray->script().clearCalls();
  }
  state.counters["trayUpdates"] = static_cast<double>(tray->statuses().size());
  controller.dispose();
}
BENCHMARK(BM_DesktopControllerTick)->Unit(benchmark::kMicrosecond);

}  // namespace
