#pragma once
// The timer seam on a clock that moves only by hand, for tests and tools.

#include <chrono>
#include <functional>
#include <memory>

#include "base/timer_queue.h"
#include "base/timer_source.h"

namespace pelu {

// Time stands still until advance() moves it on, firing the timers that fall due on the way
// in deadline order, then in start order, each at its own deadline (now() reads it while the
// callback runs). Periodic timers keep their own phase whatever their accuracy; one-shot
// delays round as the real ones do (onceDelay).
class ManualTimerSource final : public TimerSource {
 public:
  std::unique_ptr<TimerHandle> every(std::chrono::milliseconds period, std::function<void()> tick,
                                     TimerAccuracy accuracy = TimerAccuracy::precise) override;
  std::unique_ptr<TimerHandle> once(std::chrono::microseconds delay, std::function<void()> fn) override;
  std::chrono::microseconds now() const override { return now_; }

  // Moves time forward by `by`, firing every timer due on the way.
  void advance(std::chrono::microseconds by);
  // Timers running: periodic ones not cancelled, one-shot ones not yet fired nor cancelled.
  int activeTimers() const { return queue_.size(); }
  // Runs after each firing (e.g. to let work the callback posted to the event loop finish
  // before the next timer fires).
  void setSettle(std::function<void()> settle) { settle_ = std::move(settle); }

 private:
  TimerQueue queue_;
  std::chrono::microseconds now_{0};
  std::function<void()> settle_;
};

}  // namespace pelu
