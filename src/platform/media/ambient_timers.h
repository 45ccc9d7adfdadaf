#pragma once
// The timers of the ambient player: a periodic ramp timer and a one-shot confirm timer.
// QtAmbientTimers runs them on the Qt event loop; ManualAmbientTimers fires them only when a
// test advances its clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pelu {

// A running timer; destroying it cancels it (also from inside its own callback).
class AmbientTimer {
 public:
  virtual ~AmbientTimer() = default;
};

class AmbientTimers {
 public:
  virtual ~AmbientTimers() = default;
  virtual std::unique_ptr<AmbientTimer> periodic(std::chrono::milliseconds every, std::function<void()> callback) = 0;
  virtual std::unique_ptr<AmbientTimer> once(std::chrono::milliseconds after, std::function<void()> callback) = 0;
};

class QtAmbientTimers final : public AmbientTimers {
 public:
  std::unique_ptr<AmbientTimer> periodic(std::chrono::milliseconds every, std::function<void()> callback) override;
  std::unique_ptr<AmbientTimer> once(std::chrono::milliseconds after, std::function<void()> callback) override;
};

// Timers on a clock that moves only through advance(). Due timers fire in the order of their
// due times (then of their creation); `settle`, when set, runs after each firing so that work
// posted to the event loop finishes before the next timer fires.
class ManualAmbientTimers final : public AmbientTimers {
 public:
  ManualAmbientTimers();
  ~ManualAmbientTimers() override;

  std::unique_ptr<AmbientTimer> periodic(std::chrono::milliseconds every, std::function<void()> callback) override;
  std::unique_ptr<AmbientTimer> once(std::chrono::milliseconds after, std::function<void()> callback) override;

  // Moves the clock forward, firing every timer that falls due on the way.
  void advance(std::chrono::milliseconds by);
  std::chrono::milliseconds now() const;
  // Timers not yet fired (one-shot) or not cancelled (periodic).
  int pendingCount() const;
  void setSettle(std::function<void()> settle);

  struct Entry;

 private:
  struct Shared;
  std::shared_ptr<Shared> s_;
};

}  // namespace pelu
