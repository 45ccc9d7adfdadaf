#pragma once
// The one native window of the program and its four shapes: hidden, the app window, the pill
// in the bottom-right corner of a monitor and the full-screen break window (with the other
// monitors dimmed). Mode changes run one after another on the controller's own chain; what
// each shape does to the native window is WindowShapes' (window_shapes.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/job.h"
#include "base/serial_queue.h"
#include "platform/windows/chrome_colors.h"
#include "platform/windows/ffi/win32_api.h"
#include "platform/windows/host_window_service.h"
#include "base/timer_source.h"
#include "platform/windows/window_shapes.h"

namespace pelu {

class WindowsWindowController {
 public:
  static constexpr std::chrono::milliseconds kTopmostPeriod = WindowShapes::kTopmostPeriod;
  static constexpr int kLeaveFrameTries = 20;
  static constexpr IntRect kFallbackAppBounds = WindowShapes::kFallbackAppBounds;

  WindowsWindowController(Win32Api& api, HostWindowService& host, TimerSource& timers);
  ~WindowsWindowController();
  WindowsWindowController(const WindowsWindowController&) = delete;
  WindowsWindowController& operator=(const WindowsWindowController&) = delete;

  // The shared controller, created on first use over win32Api(), the Qt host window service
  // and Qt timers.
  static WindowsWindowController& instance();

  // Once per process: connect to the host window and find its handle, then put the window
  // into hidden or app mode.
  Job<void> init(bool startHidden);
  // Queues the change on the controller's chain; the answered job fails when the change did.
  Job<void> setMode(WindowMode mode, bool activate = false);
  Job<void> showApp();
  Job<void> hideApp();
  void onWindowClose();
  void attachAppHandlers(std::function<Job<void>()> hideApp, std::function<Job<void>()> showApp);
  // Holds the token colours and repaints the title bar, unless it is the very set already held.
  void applyChrome(std::shared_ptr<const ChromeColors> tokens);
  // Optional: destroys the tray icon on quit (failures are ignored).
  void setTrayIconDestroyer(std::function<Job<void>()> destroyer) { trayDestroyer_ = std::move(destroyer); }
  // Stops everything and destroys the window for good.
  Job<void> quit();

  WindowMode mode() const { return shapes_.mode(); }
  win32::Handle windowHandle() const { return shapes_.window(); }
  bool initialised() const { return initialised_; }
  const std::optional<IntRect>& savedAppBounds() const { return shapes_.savedAppBounds(); }
  bool topmostTimerRunning() const { return shapes_.topmostTimerRunning(); }
  const DimWindows& dims() const { return shapes_.dims(); }

 private:
  Job<void> apply(WindowMode mode, bool activate);
  Job<void> leaveFrame(int attempt);
  void onHostEvent(HostWindowEvent event);
  Job<std::intptr_t> resolveHwnd();

  Win32Api& api_;
  HostWindowService& host_;
  WindowShapes shapes_;
  bool initialised_ = false;
  SerialQueue chain_{"WindowsWindowController", FailureReporting::silent};
  std::function<Job<void>()> showAppHandler_;
  std::function<Job<void>()> hideAppHandler_;
  std::function<Job<void>()> trayDestroyer_;
  bool loggedNoWindow_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pelu
