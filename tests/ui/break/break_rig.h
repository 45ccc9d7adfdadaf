#pragma once
// Hand-driven time for the break views: the exercise clock's monotonic source and frame ticks,
// and the UI clock's timers and animations, moved on together in frame steps.

#include <QCoreApplication>

#include <chrono>

#include "testing/manual_wake_timers.h"
#include "ui/exercise_player/exercise_clock.h"
#include "ui/kernel/ui_clock.h"

namespace pelu::testing {

class BreakTime {
 public:
  BreakTime() {
    ExerciseClock::setMonoSource([this] { return now_; });
    UiClock::instance().setManual(true);
  }
  ~BreakTime() {
    ExerciseClock::setMonoSource({});
    UiClock::instance().setManual(false);
  }
  BreakTime(const BreakTime&) = delete;
  BreakTime& operator=(const BreakTime&) = delete;

  TickerProvider* tickers() { return &tickers_; }
  std::chrono::microseconds now() const { return now_; }

  // Lets queued calls (first-frame steps, cue flushes) run.
  static void drain() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // Moves both clocks on by `d` in frames of `frame`, ticking and draining after each.
  void advance(std::chrono::microseconds d, std::chrono::microseconds frame = std::chrono::milliseconds(16)) {
    const auto end = now_ + d;
    while (now_ < end) {
      const auto step = std::min(frame, end - now_);
      now_ += step;
      UiClock::instance().advance(std::chrono::duration_cast<std::chrono::milliseconds>(step).count());
      tickers_.frame(now_);
      drain();
    }
  }
  // Jumps the exercise time without frames in between, then ticks one frame.
  void jump(std::chrono::microseconds d) {
    now_ += d;
    tickers_.frame(now_);
    drain();
  }

 private:
  ManualTickerProvider tickers_;
  std::chrono::microseconds now_{0};
};

}  // namespace pelu::testing
