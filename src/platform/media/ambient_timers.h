#pragma once
// The timers of the ambient player: a periodic ramp timer and a one-shot confirm timer.
// QtAmbientTimers runs them on the Qt event loop (tests use ManualAmbientTimers of testing/).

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

}  // namespace pelu
