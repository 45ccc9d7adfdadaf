/*
 * Drives tickers and one-time callbacks from a single repeating timer. Starting, stopping, muting
 * or destroying a ticker, and adding or cancelling a callback, all end in updateRunning(), which
 * creates or drops that timer. frame() passes one shared timestamp first to the pending callbacks
 * and then to the live tickers, and reports exceptions so that one failure doesn't end the frame.
 */
#include "ui/kernel/frame_clock.h"

#include <vector>

#include "base/error_reporter.h"

namespace pelu {

// Registered in tickers_ only between start() and stop() or destruction. The set holds bare
// pointers, so the destructor must remove its own.
class FrameClock::Ticker final : public FrameTicker {
 public:
  Ticker(FrameClock* clock, std::function<void(std::chrono::microseconds)> fn) : clock_(clock), fn_(std::move(fn)) {}
  ~Ticker() override {
    clock_->tickers_.erase(this);
    clock_->updateRunning();
  }
  void start() override {
    ticking_ = true;
    clock_->tickers_.insert(this);
    clock_->updateRunning();
  }
  void stop() override {
    ticking_ = false;
    clock_->tickers_.erase(this);
    clock_->updateRunning();
  }
  bool isTicking() const override { return ticking_; }
  void setMuted(bool muted) override {
    // Muting keeps the registration, but the ticker no longer counts as live, so muting the last
    // live one can stop the timer.
    muted_ = muted;
    clock_->updateRunning();
  }
  bool isMuted() const override { return muted_; }
  bool live() const { return ticking_ && !muted_; }
  void tick(std::chrono::microseconds now) {
    try {
      if (fn_) fn_(now);
    } catch (...) {
      ErrorReporter::report(std::current_exception(), "frame ticker");
    }
  }

 private:
  FrameClock* clock_;
  std::function<void(std::chrono::microseconds)> fn_;
  bool ticking_ = false;
  bool muted_ = false;
};

FrameClock::FrameClock() { elapsed_.start(); }

FrameClock& FrameClock::instance() {
  // Never deleted, so tickers destroyed during static teardown can still reach their clock.
  static FrameClock* clock = new FrameClock();  // lives as long as the process
  return *clock;
}

std::unique_ptr<FrameTicker> FrameClock::createTicker(std::function<void(std::chrono::microseconds)> onTick) {
  return std::make_unique<Ticker>(this, std::move(onTick));
}

int FrameClock::scheduleFrameCallback(std::function<void(std::chrono::microseconds)> fn) {
  const int id = nextId_++;
  callbacks_.emplace(id, std::move(fn));
  updateRunning();
  return id;
}

// An id that has already run is no longer in the map, so cancelling it erases nothing.
void FrameClock::cancelFrameCallback(int id) {
  callbacks_.erase(id);
  updateRunning();
}

std::chrono::microseconds FrameClock::now() const { return std::chrono::microseconds(elapsed_.nsecsElapsed() / 1000); }

int FrameClock::activeTickers() const {
  int n = 0;
  for (const Ticker* t : tickers_) n += t->live() ? 1 : 0;
  return n;
}

void FrameClock::updateRunning() {
  const bool want = !callbacks_.empty() || activeTickers() > 0;
  // A non-null handle means the timer runs, so repeated calls don't create a second one.
  if (want && !frames_) frames_ = qtTimerSource().every(std::chrono::milliseconds(kFrameMs), [this] { frame(); });
  if (!want) frames_.reset();
}

void FrameClock::frame() {
  const auto t = now();
  // Callbacks first (they were asked for this frame), then the tickers; both lists are taken
  // before running, so what a callback adds waits for the next frame.
  auto callbacks = std::move(callbacks_);
  // A moved-from map has unspecified contents; clearing it gives callbacks that reschedule
  // themselves an empty map to add to.
  callbacks_.clear();
  for (auto& [id, fn] : callbacks) {
    try {
      if (fn) fn(t);
    } catch (...) {
      ErrorReporter::report(std::current_exception(), "frame callback");
    }
  }
  // Ticks may insert into or erase from tickers_, which would upset direct iteration. Looking the
  // pointer up before using it avoids touching a destroyed ticker.
  std::vector<Ticker*> live;
  for (Ticker* ticker : tickers_)
    if (ticker->live()) live.push_back(ticker);
  for (Ticker* ticker : live) {
    // A tick may destroy or stop other tickers: only those still registered tick.
    if (tickers_.contains(ticker) && ticker->live()) ticker->tick(t);
  }
  // Callbacks taken above no longer keep the timer alive, so it stops here if nothing else wants
  // frames.
  updateRunning();
}

}  // namespace pelu
