#pragma once
// The program's one timer seam: periodic and one-shot timers and a monotonic clock.
//
// Everything that waits on the event loop for time to pass (the scheduler's tick, the shell's
// fades and samplers, the ambient player's ramps) takes a TimerSource, so tests hand it the
// manual source of testing/ and move time by hand. qtTimerSource() is the real one.
//
//   std::unique_ptr<TimerHandle> tick = timers.every(1s, [this] { sample(); }, TimerAccuracy::wholeSeconds);
//   std::unique_ptr<TimerHandle> later = timers.once(250ms, [this] { confirm(); });
//   tick.reset();   // cancelled (also from inside its own callback)
//
// Timers run on the event loop of the main thread (start them there). An exception thrown by
// a callback is reported (ErrorReporter) and goes no further.

#include <chrono>
#include <functional>
#include <memory>

namespace pelu {

// How closely a periodic timer keeps its period. `wholeSeconds` timers fire on whole seconds
// of the monotonic clock, so all of them (and the scheduler's tick) wake the program together
// once a second instead of each on its own. It applies only to periods of whole seconds; any
// other period runs `precise`.
enum class TimerAccuracy { precise, wholeSeconds };

// A running timer; destroying it cancels it.
class TimerHandle {
 public:
  virtual ~TimerHandle() = default;
};

class TimerSource {
 public:
  virtual ~TimerSource() = default;
  // Calls `tick` every `period` (1 ms at least) until the answered handle is destroyed.
  virtual std::unique_ptr<TimerHandle> every(std::chrono::milliseconds period, std::function<void()> tick,
                                             TimerAccuracy accuracy = TimerAccuracy::precise) = 0;
  // Calls `fn` once after `delay` (see onceDelay) unless the answered handle is destroyed first.
  virtual std::unique_ptr<TimerHandle> once(std::chrono::microseconds delay, std::function<void()> fn) = 0;
  // Monotonic time since some fixed start.
  virtual std::chrono::microseconds now() const = 0;
};

// QTimers on the Qt event loop, and a steady stopwatch. Process-wide.
TimerSource& qtTimerSource();

// --- the arithmetic both sources share ----------------------------------------------------

// A one-shot delay as it runs: rounded up to whole milliseconds, never under 1 ms (so a zero
// delay still lets the event loop turn before it fires).
std::chrono::milliseconds onceDelay(std::chrono::microseconds delay);
// A periodic timer's period as it runs: 1 ms at least.
std::chrono::milliseconds periodOf(std::chrono::milliseconds period);
// Whether a periodic timer runs on whole seconds.
bool onWholeSeconds(std::chrono::milliseconds period, TimerAccuracy accuracy);
// The first firing of a whole-second timer started at `monotonicNow` (on a clock whose whole
// seconds are the shared wake-ups): `period` after the whole second `monotonicNow` is in.
std::chrono::microseconds wholeSecondDeadline(std::chrono::microseconds monotonicNow, std::chrono::milliseconds period);
// How long after `monotonicNow` a periodic timer started then first fires: the period for a
// precise one, the time to its whole-second deadline (rounded up to whole ms) otherwise.
std::chrono::milliseconds firstTickDelay(std::chrono::microseconds monotonicNow, std::chrono::milliseconds period,
                                         TimerAccuracy accuracy);

}  // namespace pelu
