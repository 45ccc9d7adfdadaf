/*
 * Implements wake timers on single-shot QTimers. arm() returns an object that owns both timer and
 * callback, so destroying it cancels the pending call.
 */
#include "ui/kernel/wake_timer.h"

#include <QTimer>
#include <algorithm>
#include <limits>

#include "base/error_reporter.h"
#include "core/util/floor_mod.h"

namespace pelu {
namespace {

class QtWakeTimer final : public WakeTimer {
 public:
  QtWakeTimer(std::chrono::microseconds delay, std::function<void()> fn) : fn_(std::move(fn)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // Exceptions are reported here because they must not travel through Qt's event loop.
      try {
        if (fn_) fn_();
      } catch (...) {
        ErrorReporter::report(std::current_exception(), "wake timer");
      }
    });
    timer_.start(WakeTimers::timerMilliseconds(delay));
  }

 private:
  QTimer timer_;
  std::function<void()> fn_;
};

class QtWakeTimers final : public WakeTimers {
 public:
  std::unique_ptr<WakeTimer> arm(std::chrono::microseconds delay, std::function<void()> fn) override {
    return std::make_unique<QtWakeTimer>(delay, std::move(fn));
  }
};

}  // namespace

WakeTimers& WakeTimers::system() {
  static QtWakeTimers timers;
  return timers;
}

int WakeTimers::timerMilliseconds(std::chrono::microseconds delay) {
  const long long us = delay.count();
  if (us <= 1000) return 1;
  // Negating around a floor division rounds up: 1500 us gives floor(-1.5) = -2, so 2 ms. Plain
  // division would give 1 and fire early.
  const long long ms = -floorDiv<long long>(-us, 1000);  // ceiling
  // Very long delays are capped at the largest int, which would otherwise overflow.
  return static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max()));
}

}  // namespace pelu
