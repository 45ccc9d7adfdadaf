#pragma once
// The one native window of the program and its four shapes: hidden, the app window, the pill
// in the bottom-right corner of a monitor and the full-screen break window (with the other
// monitors dimmed). Mode changes run one after another on the controller's own chain.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "base/job.h"
#include "base/serial_queue.h"
#include "core/util/enum_names.h"
#include "platform/windows/chrome_colors.h"
#include "platform/windows/dim_windows.h"
#include "platform/windows/ffi/win32_api.h"
#include "platform/windows/host_window_service.h"
#include "platform/windows/shell_timers.h"
#include "platform/interfaces/window_geometry.h"

namespace pelu {

enum class WindowMode { hidden, app, pill, breakOverlay };

template <>
struct EnumInfo<WindowMode> {
  static constexpr std::string_view typeName = "WindowMode";
  static constexpr auto values = std::to_array<std::pair<WindowMode, std::string_view>>(
      {{WindowMode::hidden, "hidden"},
       {WindowMode::app, "app"},
       {WindowMode::pill, "pill"},
       {WindowMode::breakOverlay, "breakOverlay"}});
};

// A window operation that cannot be carried out in the present state ("no monitor",
// "no window").
class WindowStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class WindowsWindowController {
 public:
  static constexpr std::chrono::milliseconds kTopmostPeriod{1000};
  static constexpr int kLeaveFrameTries = 20;
  // The app window's rectangle when no monitor can be found.
  static constexpr IntRect kFallbackAppBounds{100, 100, 580, 860};

  WindowsWindowController(Win32Api& api, HostWindowService& host, ShellTimers& timers);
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

  WindowMode mode() const { return mode_; }
  win32::Handle windowHandle() const { return hwnd_; }
  bool initialised() const { return initialised_; }
  const std::optional<IntRect>& savedAppBounds() const { return savedAppBounds_; }
  bool topmostTimerRunning() const { return topmost_ != nullptr; }
  const DimWindows& dims() const { return dims_; }

 private:
  Job<void> apply(WindowMode mode, bool activate);
  Job<void> leaveFrame(int attempt);
  void applyNow(WindowMode mode, bool activate);
  void parkHidden();
  void applyAppStyle(bool activate, bool show);
  void unMinMax();
  void setStyles(std::uint32_t style, std::uint32_t exStyle);
  void saveAppRect();
  IntRect appBounds();
  MonitorInfo targetMonitor();
  void enterPopup(bool pill);
  void startTopmost(const IntRect& rect);
  void stopTopmost();
  void applyChromeNow();
  void onHostEvent(HostWindowEvent event);
  Job<std::intptr_t> resolveHwnd();

  Win32Api& api_;
  HostWindowService& host_;
  ShellTimers& timers_;
  win32::Handle hwnd_ = 0;
  WindowMode mode_ = WindowMode::hidden;
  bool initialised_ = false;
  std::optional<IntRect> savedAppBounds_;
  bool wasMinimised_ = false;
  std::unique_ptr<ShellTimer> topmost_;
  DimWindows dims_;
  SerialQueue chain_{"WindowsWindowController", FailureReporting::silent};
  std::function<Job<void>()> showAppHandler_;
  std::function<Job<void>()> hideAppHandler_;
  std::function<Job<void>()> trayDestroyer_;
  std::shared_ptr<const ChromeColors> chrome_;
  bool loggedNoWindow_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pelu
