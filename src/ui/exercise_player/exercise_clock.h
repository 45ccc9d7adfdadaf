#pragma once
// The frame-driven stopwatch of a break (and of the heads-up pill's countdown).
//
// A stopwatch is the only source of time; `elapsed()` is its copy published once per displayed
// frame by a ticker of the frame clock, and elapsedChanged() tells listeners when the value
// changed. `now()` reads the stopwatch at the moment of the call (it may be ahead of elapsed()).
// A clock starts once (no restart), pauses once (no resume; the pause publishes the final time)
// and after dispose() publishes nothing.
//
// The stopwatch reads the process-wide monotonic source (ExerciseClock::setMonoSource), so a
// test or tool that replaces the source governs exercise time too; tests also hand the clock a
// manual ticker provider and pump frames themselves.

#include <QObject>

#include <functional>
#include <memory>

#include "core/time/local_time.h"

namespace pelu {

class FrameTicker;
class TickerProvider;

class ExerciseClock final : public QObject {
  Q_OBJECT
 public:
  using MonoSource = std::function<Micros()>;

  // The program's monotonic reading (real time unless replaced).
  static Micros monoNow();
  // Replaces the monotonic reading for every stopwatch started afterwards; an empty function
  // puts real time back.
  static void setMonoSource(MonoSource source);

  // Ticks on `provider` (the program's frame clock when none is given).
  explicit ExerciseClock(TickerProvider* provider = nullptr, QObject* parent = nullptr);
  ~ExerciseClock() override;

  // The first call resets and starts the stopwatch and the ticker; later calls do nothing.
  void start();
  // Stops the stopwatch and the ticker and publishes once; only while running.
  void pause();
  // Stops everything for good; later calls do nothing.
  void dispose();

  Micros now() const;
  Micros elapsed() const { return elapsed_; }
  bool isStarted() const { return started_; }
  bool isRunning() const { return running_; }
  bool isDisposed() const { return disposed_; }

  // A hidden view keeps its clock but receives no frames (the stopwatch keeps running).
  void setMuted(bool muted);

  // One frame: publishes the stopwatch's time (listeners hear only a change).
  void publish();

 signals:
  void elapsedChanged(pelu::Micros elapsed);

 private:
  MonoSource mono_;
  std::unique_ptr<FrameTicker> ticker_;
  Micros origin_{0};
  Micros frozen_{0};
  Micros elapsed_{0};
  bool started_ = false;
  bool running_ = false;
  bool disposed_ = false;
};

}  // namespace pelu
