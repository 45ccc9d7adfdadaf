#pragma once
// Timers kept as deadlines on a clock of their owner's, due in deadline order and then in the
// order they were started. The bookkeeping of the Qt source's whole-second timers and of the
// manual source tests drive by hand. One thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/timer_source.h"

namespace pelu {

class TimerQueue {
 public:
  using Micros = std::chrono::microseconds;
  // Where a periodic timer that fell due at `deadline` at time `now` is due next.
  using Reschedule = std::function<Micros(Micros deadline, Micros period, Micros now)>;

  TimerQueue();
  ~TimerQueue();
  TimerQueue(const TimerQueue&) = delete;
  TimerQueue& operator=(const TimerQueue&) = delete;

  // Adds a timer due at `deadline`, repeating every `period` (zero: once). Destroying the
  // answered handle removes it, also after the queue is gone.
  std::unique_ptr<TimerHandle> add(Micros deadline, Micros period, std::function<void()> fn);
  // The earliest deadline of all timers.
  std::optional<Micros> nextDeadline() const;
  // Takes the first timer due at or before `now`: a one-shot one leaves the queue, a periodic
  // one is due next where `reschedule` says (by default a period after its deadline). Answers
  // its callback, or an empty function when none is due. The callback is a copy, so it may
  // cancel its own timer while it runs.
  std::function<void()> takeDue(Micros now, const Reschedule& reschedule = {});
  int size() const;

  // Runs a timer callback; an exception is reported and goes no further.
  static void run(const std::function<void()>& fn) noexcept;

 private:
  struct Entry {
    Micros deadline;
    Micros period;
    std::uint64_t order;
    std::function<void()> fn;
  };
  struct State {
    std::vector<Entry> entries;
    std::uint64_t nextOrder = 0;
  };
  class Handle;
  std::shared_ptr<State> state_;
};

}  // namespace pelu
