#include "base/timer_source.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "base/timer_queue.h"

namespace pelu {

using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

// The monotonic clock Qt's own timers run on (CLOCK_MONOTONIC on Linux), so the whole seconds
// here are the whole seconds of Qt's coarse timers too.
microseconds monotonicNow() {
  return std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

// A timer of its own: precise periodic timers and one-shot ones.
class QtTimerHandle final : public TimerHandle {
 public:
  QtTimerHandle(milliseconds interval, bool singleShot, std::function<void()> fn) : timer_(new QTimer) {
    timer_->setSingleShot(singleShot);
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(interval);
    QObject::connect(timer_, &QTimer::timeout, timer_, [fn = std::move(fn)] { TimerQueue::run(fn); });
    timer_->start();
  }
  // The timer may be cancelled from inside its own callback: stop it now, delete it later.
  ~QtTimerHandle() override {
    if (timer_) {
      timer_->stop();
      timer_->deleteLater();
    }
  }

 private:
  QPointer<QTimer> timer_;
};

// Whole-second timers share one QTimer, armed for the earliest of their deadlines: however
// many run, they wake the program once, all together.
class QtTimerSource final : public TimerSource {
 public:
  QtTimerSource() : start_(std::chrono::steady_clock::now()) {}

  std::unique_ptr<TimerHandle> every(milliseconds period, std::function<void()> tick, TimerAccuracy accuracy) override {
    period = periodOf(period);
    if (!onWholeSeconds(period, accuracy)) return std::make_unique<QtTimerHandle>(period, false, std::move(tick));
    auto handle = wholeSeconds_.add(wholeSecondDeadline(monotonicNow(), period), period, std::move(tick));
    arm();
    return handle;
  }

  std::unique_ptr<TimerHandle> once(microseconds delay, std::function<void()> fn) override {
    return std::make_unique<QtTimerHandle>(onceDelay(delay), true, std::move(fn));
  }

  microseconds now() const override {
    return std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - start_);
  }

 private:
  void arm() {
    const auto next = wholeSeconds_.nextDeadline();
    if (!next) {
      if (pulse_) pulse_->stop();
      return;
    }
    if (!pulse_) {
      pulse_ = new QTimer;  // lives as long as the process, as this source does
      pulse_->setSingleShot(true);
      pulse_->setTimerType(Qt::PreciseTimer);
      QObject::connect(pulse_, &QTimer::timeout, pulse_, [this] { fire(); });
    }
    pulse_->start(std::max(std::chrono::ceil<milliseconds>(*next - monotonicNow()), milliseconds(0)));
  }

  // Runs every timer due now, in deadline and then start order. The pulse is armed again
  // before each callback, so a callback that turns a nested event loop does not hold the
  // others up.
  void fire() {
    const auto now = monotonicNow();
    const auto reschedule = [](microseconds deadline, microseconds period, microseconds at) {
      const auto next = deadline + period;
      return next > at ? next : wholeSecondDeadline(at, std::chrono::duration_cast<milliseconds>(period));
    };
    while (auto fn = wholeSeconds_.takeDue(now, reschedule)) {
      arm();
      TimerQueue::run(fn);
    }
    arm();
  }

  std::chrono::steady_clock::time_point start_;
  TimerQueue wholeSeconds_;
  QTimer* pulse_ = nullptr;
};

}  // namespace

TimerSource& qtTimerSource() {
  static QtTimerSource source;
  return source;
}

}  // namespace pelu
