/*
 * Provides the UI's time and its one-shot timers in two modes. In real time a UiTimer holds a
 * handle from qtTimerSource(); in manual time it sits in the clock's due_ map until advance()
 * reaches its deadline. Both routes end in UiTimer::fire().
 */
#include "ui/kernel/ui_clock.h"

#include <algorithm>

namespace pelu {

UiClock::UiClock() { real_.start(); }

UiClock& UiClock::instance() {
  static UiClock* clock = new UiClock;
  return *clock;
}

qint64 UiClock::nowMs() const { return manual_ ? manualNow_ : real_.elapsed(); }

void UiClock::setManual(bool on) {
  if (on == manual_) return;
  // Only the switch to manual carries the time over; switching back returns to the real reading.
  if (on) manualNow_ = real_.elapsed();
  manual_ = on;
}

void UiClock::advance(qint64 ms) {
  if (!manual_ || ms < 0) return;
  const qint64 end = manualNow_ + ms;
  for (;;) {
    // Fire everything due now, in deadline order (a timer started by a firing one at 0 ms
    // fires in this same pass).
    while (!due_.empty() && due_.begin()->first.first <= manualNow_) {
      QPointer<UiTimer> t = due_.begin()->second;
      // Erased before firing, since the handler may restart or delete timers and so change the
      // map.
      due_.erase(due_.begin());
      if (t) t->fire();
    }
    if (manualNow_ >= end) break;
    qint64 next = std::min(end, manualNow_ + kFrameMs);
    // From 0, advance(40) with a timer due at 20 steps through 16, 20, 36 and 40.
    if (!due_.empty()) next = std::min(next, due_.begin()->first.first);
    manualNow_ = next;
    emit frame();
  }
}

// The counter keeps timers with equal deadlines in start order.
void UiClock::schedule(UiTimer* timer, qint64 deadline) { due_.emplace(std::make_pair(deadline, order_++), timer); }

void UiClock::unschedule(UiTimer* timer) {
  for (auto it = due_.begin(); it != due_.end();) {
    if (it->second == timer || it->second.isNull())
      it = due_.erase(it);
    else
      ++it;
  }
}

UiTimer::UiTimer(QObject* parent) : QObject(parent) {}

UiTimer::~UiTimer() {
  if (active_ && manual_) UiClock::instance().unschedule(this);
}

void UiTimer::start(int ms) {
  stop();
  UiClock& clock = UiClock::instance();
  active_ = true;
  // Remembered so that stop() undoes the right kind of start even after the clock changes mode.
  manual_ = clock.isManual();
  if (manual_)
    clock.schedule(this, clock.nowMs() + std::max(0, ms));
  else
    real_ = qtTimerSource().once(std::chrono::milliseconds(std::max(0, ms)), [this] { fire(); });
}

void UiTimer::stop() {
  if (!active_) return;
  active_ = false;
  if (manual_)
    UiClock::instance().unschedule(this);
  else
    real_.reset();
}

void UiTimer::fire() {
  if (!active_) return;
  // Cleared before the signal so that a handler can start the timer again.
  active_ = false;
  emit timeout();
}

}  // namespace pelu
