// One tick of the desktop scheduler controller: the queued job, the clock reading, the quiet
// poll, the reducer step and its effects (tray status, throttled snapshot) against the fakes.

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/desktop_scheduler_controller.h"
#include "data/memory_key_value_store.h"
#include "testing/desktop_harness.h"
#include "bench_app.h"

namespace {

using namespace std::chrono_literals;

void BM_DesktopControllerTick(benchmark::State& state) {
  pelu::benchApp();
  pelu::testing::ScriptedClock clock;
  pelu::testing::DesktopFakes fakes;
  const pelu::PlatformServices services = fakes.services();
  const auto& tray = fakes.tray;
  // An active user far from any break: every tick counts and refreshes the tray and snapshot.
  pelu::ScheduleConfig config = pelu::ScheduleConfig::forPlatform(pelu::PlatformKind::windows);
  config.microEvery = std::chrono::hours(1'000'000);
  config.shortEvery.reset();
  config.longEvery.reset();
  pelu::PrefsStore prefs(std::make_shared<pelu::MemoryKeyValueStore>(), pelu::PlatformKind::windows);
  pelu::DesktopSchedulerController controller(config, pelu::PickerState::fresh(1), prefs, services, clock.source());
  controller.setTickPeriod(std::chrono::hours(1));
  pelu::Job<void> started = controller.start();
  while (!started.isDone()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  pelu::ActivitySample sample;
  sample.inputIdle = 5s;
  emit services.activity->samples(sample);
  QCoreApplication::processEvents(QEventLoop::AllEvents);

  for (auto _ : state) {
    clock.advance(1s);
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
