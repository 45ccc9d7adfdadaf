/*
 * Samples the user's presence on a repeating timer and publishes each result as a signal. Each
 * tick runs emitSample, which has read fetch the raw system values and pass them to sampleFrom;
 * that function makes no system calls, so its result depends on its arguments alone. A reading
 * that throws becomes an error signal and no sample is sent for that tick. The timer handle
 * doubles as the running flag: start creates it, stop and the destructor drop it.
 */
#include "platform/windows/windows_activity_source.h"

#include "base/error_reporter.h"
#include "platform/interfaces/window_geometry.h"

namespace pelu {

ActivitySample sampleFrom(std::uint32_t tickCount, std::optional<std::uint32_t> lastInputTick,
                          std::optional<std::int32_t> notificationState, bool displayRequired) {
  ActivitySample s;
  if (lastInputTick) s.inputIdle = idleFromTicks(tickCount, *lastInputTick);
  s.screenOn = true;
  // An empty optional equals no value, so an unknown state counts as not locked.
  s.locked = notificationState == quns::kNotPresent;
  s.displayRequired = displayRequired;
  s.quiet = QuietSet{};
  return s;
}

std::optional<std::int32_t> queryUserNotificationState(Win32Api& api) { return api.queryUserNotificationState(); }

bool queryDisplayRequired(Win32Api& api) {
  const auto state = api.querySystemExecutionState();
  // Other bits may be set as well: 0x3 & 0x2 gives 0x2, so true, while 0x1 & 0x2 gives 0, so
  // false.
  return state.has_value() && (*state & kEsDisplayRequired) != 0;
}

WindowsActivitySource::WindowsActivitySource(Win32Api& api, TimerSource& timers, std::chrono::milliseconds interval,
                                             QObject* parent)
    : ActivitySource(parent), api_(api), timers_(timers), interval_(interval) {}

WindowsActivitySource::~WindowsActivitySource() { timer_.reset(); }

Job<void> WindowsActivitySource::start() {
  if (timer_ == nullptr) {
    // On whole seconds, with the scheduler's tick: one wake-up a second for both.
    timer_ = timers_.every(
        interval_, [this] { emitSample(); }, TimerAccuracy::wholeSeconds);
    emitSample();
  }
  return Job<void>::fromValue();
}

Job<void> WindowsActivitySource::stop() {
  timer_.reset();
  return Job<void>::fromValue();
}

ActivitySample WindowsActivitySource::read() {
  const std::uint32_t tick = api_.getTickCount();
  const auto lastInput = api_.lastInputTick();
  const auto state = queryUserNotificationState(api_);
  const bool display = queryDisplayRequired(api_);
  return sampleFrom(tick, lastInput, state, display);
}

void WindowsActivitySource::emitSample() {
  ActivitySample sample;
  try {
    sample = read();
  } catch (...) {
    emit sampleError(QString::fromStdString(ErrorReporter::describe(std::current_exception())));
    return;
  }
  emit samples(sample);
}

}  // namespace pelu
