#pragma once
// A hand-driven clock and wake timers for tests: armed timers fire, in due order (ties in arming
// order), when the test advances the clock past their due time. Header-only.

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "ui/kernel/frame_clock.h"
#include "ui/kernel/wake_timer.h"

namespace pelu {

class ManualWakeTimers final : public WakeTimers {
 public:
  using Micros = std::chrono::microseconds;

  Micros now() const { return now_; }
  std::function<Micros()> clock() {
    return [this] { return now_; };
  }

  std::unique_ptr<WakeTimer> arm(Micros delay, std::function<void()> fn) override {
    // Like the system timers: whole milliseconds, never sooner than 1 ms.
    const Micros rounded = std::chrono::milliseconds(WakeTimers::timerMilliseconds(delay));
    auto slot = std::make_shared<Slot>(Slot{now_ + rounded, seq_++, std::move(fn), false});
    slots_.push_back(slot);
    lastDelay_ = rounded;
    ++armed_;
    return std::make_unique<Handle>(slot);
  }

  // Moves the clock to `t`, firing every live timer due by then, each at its due time.
  void advanceTo(Micros t) {
    for (;;) {
      std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return s->cancelled; });
      auto it = std::min_element(slots_.begin(), slots_.end(), [](const auto& a, const auto& b) {
        return a->due < b->due || (a->due == b->due && a->seq < b->seq);
      });
      if (it == slots_.end() || (*it)->due > t) break;
      auto slot = *it;
      slots_.erase(it);
      now_ = std::max(now_, slot->due);
      slot->cancelled = true;
      ++fired_;
      slot->fn();
    }
    now_ = std::max(now_, t);
  }
  void advanceBy(Micros d) { advanceTo(now_ + d); }
  // Sets the clock without firing anything (a stopped program).
  void jumpTo(Micros t) { now_ = t; }

  int live() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return !s->cancelled; }));
  }
  int armed() const { return armed_; }
  int fired() const { return fired_; }
  Micros lastDelay() const { return lastDelay_; }

 private:
  struct Slot {
    Micros due;
    long long seq;
    std::function<void()> fn;
    bool cancelled;
  };
  class Handle final : public WakeTimer {
   public:
    explicit Handle(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
    ~Handle() override { slot_->cancelled = true; }

   private:
    std::shared_ptr<Slot> slot_;
  };

  Micros now_{0};
  long long seq_ = 0;
  int armed_ = 0;
  int fired_ = 0;
  Micros lastDelay_{0};
  std::vector<std::shared_ptr<Slot>> slots_;
};

// Tickers the test ticks by hand.
class ManualTickerProvider final : public TickerProvider {
 public:
  class Ticker final : public FrameTicker {
   public:
    Ticker(ManualTickerProvider* owner, std::function<void(std::chrono::microseconds)> fn)
        : owner_(owner), fn_(std::move(fn)) {
      owner_->tickers_.push_back(this);
    }
    ~Ticker() override { std::erase(owner_->tickers_, this); }
    void start() override { ticking_ = true; }
    void stop() override { ticking_ = false; }
    bool isTicking() const override { return ticking_; }
    void setMuted(bool muted) override { muted_ = muted; }
    bool isMuted() const override { return muted_; }
    void tick(std::chrono::microseconds t) {
      if (ticking_ && !muted_) fn_(t);
    }

   private:
    ManualTickerProvider* owner_;
    std::function<void(std::chrono::microseconds)> fn_;
    bool ticking_ = false;
    bool muted_ = false;
  };

  std::unique_ptr<FrameTicker> createTicker(std::function<void(std::chrono::microseconds)> onTick) override {
    ++created_;
    return std::make_unique<Ticker>(this, std::move(onTick));
  }
  // Ticks every ticking ticker once.
  void frame(std::chrono::microseconds t) {
    auto copy = tickers_;
    for (Ticker* ticker : copy)
      if (std::find(tickers_.begin(), tickers_.end(), ticker) != tickers_.end()) ticker->tick(t);
  }
  bool anyTicking() const {
    return std::any_of(tickers_.begin(), tickers_.end(), [](const Ticker* t) { return t->isTicking(); });
  }
  int created() const { return created_; }

 private:
  std::vector<Ticker*> tickers_;
  int created_ = 0;
};

}  // namespace pelu
