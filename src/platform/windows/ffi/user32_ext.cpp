/*
 * Wraps the raw window calls of Win32Api in helpers for styles, frame colours, window shapes,
 * monitors and the foreground window. The functions keep no state of their own: the caller passes
 * the api and the handle each time. Failures mostly turn into a neutral answer such as an empty
 * optional, false or a scale of 1.0, and DWM errors are swallowed in setDwmUint32. The shape
 * functions build GDI regions under a guard until the window takes them over, and foregroundInfo
 * assembles its snapshot from the smaller readers.
 */
#include "platform/windows/ffi/user32_ext.h"

#include <utility>

namespace pelu::user32 {

namespace {

// Owns a GDI region until it is handed to the system or deleted.
class RegionGuard {
 public:
  RegionGuard(Win32Api& api, Handle region) : api_(api), region_(region) {}
  // Two guards holding the same region would delete it twice, so copying is ruled out.
  RegionGuard(const RegionGuard&) = delete;
  RegionGuard& operator=(const RegionGuard&) = delete;
  ~RegionGuard() { reset(); }

  Handle get() const { return region_; }
  explicit operator bool() const { return region_ != 0; }
  // Gives up ownership without deleting; the destructor then finds 0 and does nothing.
  Handle release() { return std::exchange(region_, 0); }
  void reset() {
    if (region_ == 0) return;
    try {
      // The member is zeroed before the call runs, so a throwing delete is not tried again. The
      // exception must stop here because the destructor calls this too.
      api_.deleteObject(std::exchange(region_, 0));
    } catch (...) {
      // Nothing more can be done for a region the system refuses to delete.
    }
  }

 private:
  Win32Api& api_;
  Handle region_;
};

// Hands a region to the window; the window owns it only when SetWindowRgn succeeded.
void giveRegion(Win32Api& api, Handle window, RegionGuard& region) {
  // On failure the guard still owns the region and deletes it when it goes out of scope.
  if (api.setWindowRgn(window, region.get(), true) != 0) region.release();
}

// Drops the upper half, so a style with bit 31 set reads as 0x80000000 even if it arrives
// sign-extended to 64 bits.
std::uint32_t low32(std::intptr_t v) { return static_cast<std::uint32_t>(static_cast<std::uintptr_t>(v)); }

std::intptr_t asLongPtr(std::uint32_t v) {
  // The value is passed as the unsigned 32-bit number, not sign-extended.
  return static_cast<std::intptr_t>(static_cast<std::uintptr_t>(v));
}

}  // namespace

std::uint32_t windowStyle(Win32Api& api, Handle window) {
  return low32(api.getWindowLongPtr(window, win32::kGwlStyle));
}

std::uint32_t windowExStyle(Win32Api& api, Handle window) {
  return low32(api.getWindowLongPtr(window, win32::kGwlExStyle));
}

// Answers the style that was set before, as SetWindowLongPtr reports it, not the new one.
std::uint32_t setWindowStyle(Win32Api& api, Handle window, std::uint32_t style) {
  return low32(api.setWindowLongPtr(window, win32::kGwlStyle, asLongPtr(style)));
}

std::uint32_t setWindowExStyle(Win32Api& api, Handle window, std::uint32_t exStyle) {
  return low32(api.setWindowLongPtr(window, win32::kGwlExStyle, asLongPtr(exStyle)));
}

// SetWindowPos takes a position and a size, so the rectangle's right and bottom edges are turned
// into width and height.
bool setWindowBounds(Win32Api& api, Handle window, Handle insertAfter, const IntRect& rect, std::uint32_t flags) {
  return api.setWindowPos(window, insertAfter, rect.left, rect.top, rect.width(), rect.height(), flags);
}

std::optional<IntRect> windowRect(Win32Api& api, Handle window) {
  if (window == 0) return std::nullopt;
  return api.getWindowRect(window);
}

// A negative result code and an exception both give false, so a Windows version that lacks an
// attribute does not interrupt the caller.
bool setDwmUint32(Win32Api& api, Handle window, std::uint32_t attribute, std::uint32_t value) {
  try {
    return api.dwmSetWindowAttribute(window, attribute, value) >= 0;
  } catch (...) {
    return false;
  }
}

void setCornerPreference(Win32Api& api, Handle window, std::uint32_t preference) {
  if (window == 0) return;
  setDwmUint32(api, window, win32::kDwmaWindowCornerPreference, preference);
}

void setBorderColorNone(Win32Api& api, Handle window) {
  if (window == 0) return;
  setDwmUint32(api, window, win32::kDwmaBorderColor, win32::kDwmColorNone);
}

void setBorderColorDefault(Win32Api& api, Handle window) {
  if (window == 0) return;
  setDwmUint32(api, window, win32::kDwmaBorderColor, win32::kDwmColorDefault);
}

void setTitleBarColors(Win32Api& api, Handle window, std::uint32_t border, std::uint32_t caption, bool dark,
                       std::uint32_t text) {
  if (window == 0) return;
  // The four attributes are set independently: if one is refused, the others are still tried.
  setDwmUint32(api, window, win32::kDwmaUseImmersiveDarkMode, dark ? 1u : 0u);
  setDwmUint32(api, window, win32::kDwmaCaptionColor, colorRef(caption));
  setDwmUint32(api, window, win32::kDwmaTextColor, colorRef(text));
  setDwmUint32(api, window, win32::kDwmaBorderColor, colorRef(border));
}

// A region of 0 takes the shape off, and the window is a plain rectangle again.
void removeRegion(Win32Api& api, Handle window) { api.setWindowRgn(window, 0, true); }

void setStadiumRegion(Win32Api& api, Handle window, int width, int height) {
  if (window == 0) return;
  if (width < 1 || height < 1) {
    removeRegion(api, window);
    return;
  }
  // The region leaves out its right and bottom edges, hence the + 1. Corner ellipses as wide as
  // the height turn both ends into half circles: 200 by 40 passes 201, 41, 40, 40.
  RegionGuard region(api, api.createRoundRectRgn(0, 0, width + 1, height + 1, height, height));
  if (region) giveRegion(api, window, region);
}

// The shape is the union of the pill and the same pill moved down by the shadow. For width 200,
// height 46 and shadow 6 the pill is 40 high: the upper region starts at 0, the lower one at 6,
// and together they fill the 46 rows.
void setStickerPillRegion(Win32Api& api, Handle window, int width, int height, int shadow) {
  if (window == 0) return;
  const int p = height - shadow;  // the pill's own height
  if (width <= 0 || p <= 0) {
    removeRegion(api, window);
    return;
  }
  if (shadow <= 0) {
    setStadiumRegion(api, window, width, height);
    return;
  }
  RegionGuard upper(api, api.createRoundRectRgn(0, 0, width + 1, p + 1, p, p));
  RegionGuard lower(api, api.createRoundRectRgn(0, shadow, width + 1, height + 1, p, p));
  // If either region is missing, the window gets the pill alone, without room for the shadow.
  if (!upper || !lower) {
    upper.reset();
    lower.reset();
    setStadiumRegion(api, window, width, p);
    return;
  }
  // The union is written into upper, so lower is no longer needed afterwards and is deleted at
  // once.
  const int combined = api.combineRgn(upper.get(), upper.get(), lower.get(), win32::kRgnOr);
  lower.reset();
  if (combined == win32::kRegionError) {
    upper.reset();
    setStadiumRegion(api, window, width, p);
    return;
  }
  giveRegion(api, window, upper);
}

std::optional<MonitorInfo> monitorInfo(Win32Api& api, Handle monitor) {
  if (monitor == 0) return std::nullopt;
  const auto raw = api.getMonitorInfo(monitor);
  if (!raw) return std::nullopt;
  return MonitorInfo{monitor, raw->monitor, raw->work, monitorScale(api, monitor),
                     (raw->flags & win32::kMonitorInfoPrimary) != 0};
}

// A monitor whose details cannot be read is left out, so the list can be shorter than the
// system's.
std::vector<MonitorInfo> enumMonitors(Win32Api& api) {
  std::vector<MonitorInfo> out;
  for (Handle h : api.enumDisplayMonitors())
    if (auto info = monitorInfo(api, h)) out.push_back(*info);
  return out;
}

// 96 dpi is a scale of 1.0, so 144 dpi gives 1.5. A failed or zero reading falls back to 1.0,
// which keeps callers from working with a scale of 0.
double monitorScale(Win32Api& api, Handle monitor) {
  try {
    const auto dpi = api.getDpiForMonitor(monitor);
    if (!dpi || *dpi == 0) return 1.0;
    return static_cast<double>(*dpi) / 96.0;
  } catch (...) {
    return 1.0;
  }
}

std::optional<Win32Point> cursorPos(Win32Api& api) { return api.getCursorPos(); }

std::optional<MonitorInfo> cursorMonitor(Win32Api& api) {
  // If the cursor cannot be read, the origin stands in for it; that point lies on the primary
  // monitor.
  const Win32Point p = cursorPos(api).value_or(Win32Point{0, 0});
  return monitorInfo(api, api.monitorFromPoint(p, win32::kMonitorDefaultToNearest));
}

std::optional<MonitorInfo> windowMonitor(Win32Api& api, Handle window) {
  if (window == 0) return std::nullopt;
  return monitorInfo(api, api.monitorFromWindow(window, win32::kMonitorDefaultToNearest));
}

std::uint32_t windowProcessId(Win32Api& api, Handle window) {
  if (window == 0) return 0;
  return api.getWindowThreadProcessId(window);
}

std::u16string windowClassName(Win32Api& api, Handle window) {
  if (window == 0) return {};
  return api.getClassName(window).value_or(std::u16string());
}

// Any nonzero value counts as cloaked, whatever the reason behind it; a failed read counts as not
// cloaked.
bool isCloaked(Win32Api& api, Handle window) {
  if (window == 0) return false;
  try {
    const Win32DwmRead r = api.dwmGetWindowAttribute(window, win32::kDwmaCloaked);
    return r.result >= 0 && r.value != 0;
  } catch (...) {
    return false;
  }
}

std::optional<ForegroundInfo> foregroundInfo(Win32Api& api) {
  const Handle window = api.getForegroundWindow();
  if (window == 0) return std::nullopt;
  const auto rect = windowRect(api, window);
  const auto monitor = windowMonitor(api, window);
  // Both rectangles are required, since a snapshot without one of them could not be compared with
  // its monitor.
  if (!rect || !monitor) return std::nullopt;
  ForegroundInfo info;
  info.windowRect = *rect;
  info.monitorRect = monitor->rect;
  const std::uint32_t style = windowStyle(api, window);
  info.className = windowClassName(api, window);
  info.isShell = window == api.getShellWindow() || window == api.getDesktopWindow();
  info.ownProcess = windowProcessId(api, window) == api.getCurrentProcessId();
  info.visible = api.isWindowVisible(window);
  info.iconic = api.isIconic(window);
  info.cloaked = isCloaked(api, window);
  // A caption needs both bit 22 and bit 23: 0x00C00000 shifts down to 3 and counts, while
  // 0x00800000, a plain border, gives 2 and does not.
  info.captioned = ((style >> 22) & 3u) == 3u;
  info.zoomed = api.isZoomed(window);
  return info;
}

// Looks for the main window title first, then for the class with any title. Another process can
// have a window of the same class, so a match is accepted only if its process id is our own.
Handle findOwnRunnerWindow(Win32Api& api, const std::u16string& runnerClass) {
  const std::uint32_t self = api.getCurrentProcessId();
  for (const auto& title : {std::optional<std::u16string>(kMainWindowTitle), std::optional<std::u16string>()}) {
    const Handle found = api.findWindow(runnerClass, title);
    if (found != 0 && windowProcessId(api, found) == self) return found;
  }
  return 0;
}

}  // namespace pelu::user32
