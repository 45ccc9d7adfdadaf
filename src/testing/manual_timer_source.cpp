/*
 * Runs a timer queue against a clock that only advance() moves. Both kinds of timer go into the
 * one queue, one-shot timers with a period of zero, and advance() goes from deadline to deadline
 * until none is left within the span.
 */
#include "testing/manual_timer_source.h"

#include <algorithm>

namespace pelu {

std::unique_ptr<TimerHandle> ManualTimerSource::every(std::chrono::milliseconds period, std::function<void()> tick,
                                                      TimerAccuracy) {
  period = periodOf(period);
  return queue_.add(now_ + period, period, std::move(tick));
}

std::unique_ptr<TimerHandle> ManualTimerSource::once(std::chrono::microseconds delay, std::function<void()> fn) {
  return queue_.add(now_ + onceDelay(delay), std::chrono::microseconds(0), std::move(fn));
}

void ManualTimerSource::advance(std::chrono::microseconds by) {
  const auto end = now_ + std::max(by, std::chrono::microseconds(0));
  for (auto next = queue_.nextDeadline(); next && *next <= end; next = queue_.nextDeadline()) {
    // A deadline already behind the clock runs at the current time, so now() does not step back.
    now_ = std::max(now_, *next);
    TimerQueue::run(queue_.takeDue(now_));
    if (settle_) settle_();
  }
  now_ = end;
}

}  // namespace pelu
