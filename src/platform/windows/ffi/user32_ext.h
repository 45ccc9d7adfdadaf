#pragma once
// The window, region, monitor and DWM helpers of the Windows shell, composed of the single
// native calls of Win32Api. Failed reads answer none, 0, "", false or 1.0 as documented
// per function; attribute writes ignore failures.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/ffi/win32_api.h"
#include "platform/interfaces/window_geometry.h"

namespace pelu::user32 {

using win32::Handle;

// The window class the host registers for the program's main window, and its title.
inline constexpr char16_t kRunnerWindowClass[] = u"PeluPeluHostWindow";
inline constexpr char16_t kMainWindowTitle[] = u"Pelu Pelu";

// An ARGB colour as COLORREF 0x00BBGGRR (alpha dropped).
constexpr std::uint32_t colorRef(std::uint32_t argb) {
  const std::uint32_t r = (argb >> 16) & 0xFF;
  const std::uint32_t g = (argb >> 8) & 0xFF;
  const std::uint32_t b = argb & 0xFF;
  return r | (g << 8) | (b << 16);
}

// Style words as unsigned 32-bit numbers (the sign extension of the 64-bit read is masked).
std::uint32_t windowStyle(Win32Api& api, Handle window);
std::uint32_t windowExStyle(Win32Api& api, Handle window);
// Answer the previous value.
std::uint32_t setWindowStyle(Win32Api& api, Handle window, std::uint32_t style);
std::uint32_t setWindowExStyle(Win32Api& api, Handle window, std::uint32_t exStyle);

bool setWindowBounds(Win32Api& api, Handle window, Handle insertAfter, const IntRect& rect, std::uint32_t flags);
// None for window 0 or when the call fails.
std::optional<IntRect> windowRect(Win32Api& api, Handle window);

// DwmSetWindowAttribute with a 4-byte value: true when the result is not negative; false on a
// negative result or a throw.
bool setDwmUint32(Win32Api& api, Handle window, std::uint32_t attribute, std::uint32_t value);
void setCornerPreference(Win32Api& api, Handle window, std::uint32_t preference);
void setBorderColorNone(Win32Api& api, Handle window);
void setBorderColorDefault(Win32Api& api, Handle window);
// Colours as ARGB. In this order: dark mode, caption, text, border.
void setTitleBarColors(Win32Api& api, Handle window, std::uint32_t border, std::uint32_t caption, bool dark,
                       std::uint32_t text);

// SetWindowRgn with no region (redraw on).
void removeRegion(Win32Api& api, Handle window);
// A stadium (fully rounded ends) of w × h; removes the region when either side is below 1.
void setStadiumRegion(Win32Api& api, Handle window, int width, int height);
// The pill plus its hard shadow: the stadium of the pill's height and the same stadium moved
// down by `shadow`, joined. Falls back to the plain stadium of the pill's height.
void setStickerPillRegion(Win32Api& api, Handle window, int width, int height, int shadow);

// Monitors in enumeration order; those whose information cannot be read are left out.
std::vector<MonitorInfo> enumMonitors(Win32Api& api);
std::optional<MonitorInfo> monitorInfo(Win32Api& api, Handle monitor);
// Effective DPI ÷ 96; 1.0 when the call fails, throws or reports 0.
double monitorScale(Win32Api& api, Handle monitor);
std::optional<Win32Point> cursorPos(Win32Api& api);
// The monitor nearest to the pointer (to (0, 0) when the pointer position is unknown).
std::optional<MonitorInfo> cursorMonitor(Win32Api& api);
// The monitor nearest to a window; none for window 0.
std::optional<MonitorInfo> windowMonitor(Win32Api& api, Handle window);

// 0 for window 0.
std::uint32_t windowProcessId(Win32Api& api, Handle window);
// "" for window 0 or when the call answers nothing.
std::u16string windowClassName(Win32Api& api, Handle window);
// DWMWA_CLOAKED non-zero; false for window 0, a failing result or a throw.
bool isCloaked(Win32Api& api, Handle window);

std::optional<ForegroundInfo> foregroundInfo(Win32Api& api);

// This process's main window (by class and title, then by class alone), or 0. Another
// process's window is never taken.
Handle findOwnRunnerWindow(Win32Api& api, const std::u16string& runnerClass = kRunnerWindowClass);

}  // namespace pelu::user32
