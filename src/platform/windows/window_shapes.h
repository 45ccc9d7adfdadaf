#pragma once
// The native side of the window modes: what each of the four shapes does to the one native
// window (styles, extended styles, region, bounds, z-order, visibility, title-bar colours), the
// app window's saved rectangle, the break window's z-order re-assertion and the dim windows on
// the other monitors.
//
// Plain C++ over the native layer and the shell timers (no Qt), so the mode sequences run
// against the real Win32 calls under wine as well as against the fake. The window controller
// (window_controller.h) serialises the changes and speaks to the host's window service.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/util/enum_names.h"
#include "platform/windows/chrome_colors.h"
#include "platform/windows/dim_windows.h"
#include "platform/windows/ffi/win32_api.h"
#include "base/timer_source.h"
#include "platform/interfaces/window_geometry.h"

namespace pelu {

enum class WindowMode { hidden, app, pill, breakOverlay };

template <>
struct EnumInfo<WindowMode> {
  static constexpr std::string_view typeName = "WindowMode";
  static constexpr auto values =
      std::to_array<std::pair<WindowMode, std::string_view>>({{WindowMode::hidden, "hidden"},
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

class WindowShapes {
 public:
  static constexpr std::chrono::milliseconds kTopmostPeriod{1000};
  // The app window's rectangle when no monitor can be found.
  static constexpr IntRect kFallbackAppBounds{100, 100, 580, 860};

  WindowShapes(Win32Api& api, TimerSource& timers);
  WindowShapes(const WindowShapes&) = delete;
  WindowShapes& operator=(const WindowShapes&) = delete;

  // The window the shapes apply to (0: none; every change is then only recorded).
  void attach(win32::Handle window) { hwnd_ = window; }
  win32::Handle window() const { return hwnd_; }
  WindowMode mode() const { return mode_; }
  // Records a mode without touching any window (there is none to change).
  void recordMode(WindowMode mode) { mode_ = mode; }

  // Start-up: hidden mode with the app window's styles, out of sight.
  void startHidden();
  // Start-up: app mode without activating, shown only if the window already is. Answers
  // whether it was visible.
  bool startApp();
  // Once the first frame is on screen: shows the app window if it is still in app mode and
  // still invisible.
  void showAppIfStillHidden();

  // Leaves the current mode and enters `mode` (activating the app window if asked).
  void apply(WindowMode mode, bool activate);

  // Holds the token colours and repaints the title bar, unless it is the very set already held.
  void applyChrome(std::shared_ptr<const ChromeColors> tokens);
  // Stops re-asserting the z-order and dismisses the dim windows.
  void stop();

  const std::optional<IntRect>& savedAppBounds() const { return savedAppBounds_; }
  bool topmostTimerRunning() const { return topmost_ != nullptr; }
  const DimWindows& dims() const { return dims_; }

 private:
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

  Win32Api& api_;
  TimerSource& timers_;
  win32::Handle hwnd_ = 0;
  WindowMode mode_ = WindowMode::hidden;
  std::optional<IntRect> savedAppBounds_;
  bool wasMinimised_ = false;
  std::unique_ptr<TimerHandle> topmost_;
  DimWindows dims_;
  std::shared_ptr<const ChromeColors> chrome_;
};

}  // namespace pelu
