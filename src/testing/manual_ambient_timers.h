#pragma once
// Ambient timers on a clock that moves only through advance(), for tests.

#include <chrono>
#include <functional>
#include <memory>

#include "platform/media/ambient_timers.h"

namespace pelu {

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
