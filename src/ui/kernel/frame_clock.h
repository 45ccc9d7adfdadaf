#pragma once
// The one display-frame clock of the program.
//
// Everything that animates frame by frame (the cat's tweens, the cat scope's pointer samples,
// the painted landscape, the break screen's clocks and rings) subscribes here instead of
// running a timer of its own. The clock ticks at about 60 Hz and runs ONLY while at least one
// ticker is ticking or a frame callback is pending; with nothing animating the program has no
// frame timer at all.
//
// Use:
//   auto ticker = FrameClock::instance().createTicker([this](std::chrono::microseconds now) {
//     advanceTo(now);   // `now` is the clock's time of this frame
//   });
//   ticker->start();   // ticks every frame from the next one on
//   ticker->stop();    // no more ticks; destroying the ticker stops it too
//   ticker->setMuted(true);  // a hidden view keeps its state but receives no ticks
//
//   int id = FrameClock::instance().scheduleFrameCallback([](auto now) { ... });  // once
//   FrameClock::instance().cancelFrameCallback(id);
//
// Ticks and callbacks run on the UI thread; a callback that throws is reported and the others
// still run. Tickers are owned by their users and may be destroyed inside a tick.
// TickerProvider is the seam a cat controller gets its ticker from (tests pass a manual one).

#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "base/timer_source.h"

namespace pelu {

class FrameTicker {
 public:
  virtual ~FrameTicker() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool isTicking() const = 0;
  // A muted ticker that is ticking receives no ticks until unmuted.
  virtual void setMuted(bool muted) = 0;
  virtual bool isMuted() const = 0;
};

class TickerProvider {
 public:
  virtual ~TickerProvider() = default;
  virtual std::unique_ptr<FrameTicker> createTicker(std::function<void(std::chrono::microseconds)> onTick) = 0;
};

class FrameClock final : public QObject, public TickerProvider {
  Q_OBJECT
 public:
  static constexpr int kFrameMs = 16;

  static FrameClock& instance();

  std::unique_ptr<FrameTicker> createTicker(std::function<void(std::chrono::microseconds)> onTick) override;
  // Runs fn once at the next frame. Answers an id for cancelFrameCallback.
  int scheduleFrameCallback(std::function<void(std::chrono::microseconds)> fn);
  void cancelFrameCallback(int id);

  // The clock's time (since it was made).
  std::chrono::microseconds now() const;
  // Whether the frame timer runs (something is ticking or waiting for a frame).
  bool isRunning() const { return frames_ != nullptr; }
  int activeTickers() const;

 private:
  class Ticker;
  FrameClock();
  void frame();
  void updateRunning();

  std::unique_ptr<TimerHandle> frames_;  // the frame timer (qtTimerSource()) while it runs
  QElapsedTimer elapsed_;
  std::set<Ticker*> tickers_;
  std::map<int, std::function<void(std::chrono::microseconds)>> callbacks_;
  int nextId_ = 1;
};

}  // namespace pelu
