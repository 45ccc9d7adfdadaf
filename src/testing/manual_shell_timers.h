#pragma once
// Shell timers on a clock that moves only through advance(), for tests.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/windows/shell_timers.h"

namespace pelu {

// Time moves only through advance().
class ManualShellTimers : public ShellTimers {
 public:
  std::unique_ptr<ShellTimer> every(std::chrono::milliseconds period, std::function<void()> tick,
                                    TimerAccuracy accuracy = TimerAccuracy::precise) override;
  std::chrono::microseconds now() override { return now_; }
  // Moves time forward, firing due ticks in time order.
  void advance(std::chrono::microseconds by);
  int activeTimers() const;

 private:
  struct Entry {
    std::chrono::microseconds period;
    std::chrono::microseconds due;
    std::function<void()> tick;
    bool alive = true;
  };
  class Handle;
  std::vector<std::shared_ptr<Entry>> entries_;
  std::chrono::microseconds now_{0};
};

}  // namespace pelu
