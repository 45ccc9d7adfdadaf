#pragma once
// One-shot wake timers with microsecond delays, behind a seam so tests drive them by hand.
//
// WakeTimers::system() arms precise Qt timers on the calling (UI) thread: the delay is rounded
// up to whole milliseconds and is never shorter than 1 ms, so a timer never fires early and a
// delay already past fires after 1 ms. Destroying the returned WakeTimer cancels it. The
// callback runs on the event loop; the caller catches its own exceptions.
//
// Tests use ManualWakeTimers (src/testing/manual_wake_timers.h), which fires armed timers when
// the test advances its clock.

#include <chrono>
#include <functional>
#include <memory>

namespace pelu {

class WakeTimer {
 public:
  virtual ~WakeTimer() = default;
};

class WakeTimers {
 public:
  virtual ~WakeTimers() = default;
  // Calls fn once after `delay`. The timer lives as long as the answer (dropping it cancels).
  virtual std::unique_ptr<WakeTimer> arm(std::chrono::microseconds delay, std::function<void()> fn) = 0;

  // The Qt-timer implementation shared by the program.
  static WakeTimers& system();
  // The delay in whole milliseconds a system timer uses: rounded up, at least 1.
  static int timerMilliseconds(std::chrono::microseconds delay);
};

}  // namespace pelu
