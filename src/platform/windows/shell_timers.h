#pragma once
// Timers and a monotonic clock for the window shell, so tests can drive them by hand.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace pelu {

// How closely a periodic timer keeps its period. `wholeSeconds` timers fire on whole seconds
// of the monotonic clock, so all of them (and the scheduler's tick) wake the program together
// once a second instead of each on its own; the period must then be whole seconds.
enum class TimerAccuracy { precise, wholeSeconds };

// A running periodic timer; destroying it cancels it.
class ShellTimer {
 public:
  virtual ~ShellTimer() = default;
};

class ShellTimers {
 public:
  virtual ~ShellTimers() = default;
  // Calls `tick` every `period` on the event loop until the answered timer is destroyed.
  virtual std::unique_ptr<ShellTimer> every(std::chrono::milliseconds period, std::function<void()> tick,
                                            TimerAccuracy accuracy = TimerAccuracy::precise) = 0;
  // Monotonic time since some fixed start.
  virtual std::chrono::microseconds now() = 0;
};

// QTimer and a steady stopwatch.
ShellTimers& qtShellTimers();

}  // namespace pelu
