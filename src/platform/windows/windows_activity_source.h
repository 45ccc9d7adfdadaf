#pragma once
// Activity sampling on the desktop: once a second, while started, reads how long the user has
// been away from keyboard and mouse, whether the session is locked and whether some program
// holds the display on, and publishes an ActivitySample.
//
// Tick counts are the system's 32-bit millisecond counters; their unsigned difference absorbs
// the wrap every 49.7 days. Quiet reasons are not read here: the scheduler adds those from the
// quiet detector.

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/interfaces/activity_source.h"
#include "platform/windows/ffi/win32_api.h"
#include "base/timer_source.h"

namespace pelu {

// The shell's user-notification states.
namespace quns {
inline constexpr std::int32_t kNotPresent = 1;  // locked, screen saver, another user switched in
inline constexpr std::int32_t kBusy = 2;        // a full-screen app runs
inline constexpr std::int32_t kRunningD3dFullScreen = 3;
inline constexpr std::int32_t kPresentationMode = 4;
inline constexpr std::int32_t kAcceptsNotifications = 5;
inline constexpr std::int32_t kQuietTime = 6;
inline constexpr std::int32_t kApp = 7;  // a store app runs full screen
}  // namespace quns

// The display-required bit of the system execution state.
inline constexpr std::uint32_t kEsDisplayRequired = 0x2;

// The sample of four readings: idle from the two ticks (none without a last-input tick),
// locked for state 1 only, the screen always on, no quiet reasons.
ActivitySample sampleFrom(std::uint32_t tickCount, std::optional<std::uint32_t> lastInputTick,
                          std::optional<std::int32_t> notificationState, bool displayRequired);

// The shell's user-notification state, or none.
std::optional<std::int32_t> queryUserNotificationState(Win32Api& api);
// Whether some program asks for the display to stay on; false when the state is unknown.
bool queryDisplayRequired(Win32Api& api);

class WindowsActivitySource final : public ActivitySource {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kInterval{1000};

  WindowsActivitySource(Win32Api& api, TimerSource& timers, std::chrono::milliseconds interval = kInterval,
                        QObject* parent = nullptr);
  ~WindowsActivitySource() override;

  // Starts the periodic timer and samples at once; does nothing while running.
  Job<void> start() override;
  // Cancels the timer; a later start samples again.
  Job<void> stop() override;
  // One reading: tick count, last-input tick, notification state, display-required. Throws
  // when a native call does.
  ActivitySample read();
  bool running() const { return timer_ != nullptr; }

 signals:
  // A reading that failed; sampling goes on at the next tick.
  void sampleError(const QString& error);

 private:
  void emitSample();

  Win32Api& api_;
  TimerSource& timers_;
  std::chrono::milliseconds interval_;
  std::unique_ptr<TimerHandle> timer_;
};

}  // namespace pelu
