/*
 * Runs periodic callbacks on Qt's event loop and tells monotonic time from a stopwatch. Both come
 * from one object that is built on first use, and the stopwatch starts with it. Each timer handle
 * owns its own running QTimer and cancels it when destroyed.
 */
#include "platform/windows/shell_timers.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

#include "base/error_reporter.h"

namespace pelu {

namespace {

bool wholeSecondTimer(std::chrono::milliseconds period, TimerAccuracy accuracy) {
  // 1000 ms and 5000 ms qualify; 1500 ms or 0 does not and gets the precise type, because a very
  // coarse QTimer keeps only whole-second accuracy.
  return accuracy == TimerAccuracy::wholeSeconds && period.count() > 0 && period.count() % 1000 == 0;
}

class QtTimer final : public ShellTimer {
 public:
  QtTimer(std::chrono::milliseconds period, std::function<void()> tick, TimerAccuracy accuracy) : timer_(new QTimer) {
    timer_->setInterval(period);
    timer_->setTimerType(wholeSecondTimer(period, accuracy) ? Qt::VeryCoarseTimer : Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, [tick = std::move(tick)] {
      // Exceptions must not escape into Qt's event dispatch; a failed tick is reported and the
      // timer goes on to the next one.
      try {
        tick();
      } catch (...) {
        ErrorReporter::report(std::current_exception(), "ShellTimer");
      }
    });
    timer_->start();
  }
  // The timer may be cancelled from inside its own tick: stop it now, delete it later.
  ~QtTimer() override {
    timer_->stop();
    timer_->deleteLater();
  }

 private:
  QTimer* timer_;
};

class QtShellTimers final : public ShellTimers {
 public:
  QtShellTimers() { clock_.start(); }
  std::unique_ptr<ShellTimer> every(std::chrono::milliseconds period, std::function<void()> tick,
                                    TimerAccuracy accuracy) override {
    return std::make_unique<QtTimer>(period, std::move(tick), accuracy);
  }
  // The division drops the remainder: 1999 ns reads as 1 microsecond.
  std::chrono::microseconds now() override { return std::chrono::microseconds(clock_.nsecsElapsed() / 1000); }

 private:
  QElapsedTimer clock_;
};

}  // namespace

ShellTimers& qtShellTimers() {
  static QtShellTimers timers;
  return timers;
}

}  // namespace pelu
