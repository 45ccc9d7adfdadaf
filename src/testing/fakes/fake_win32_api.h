#pragma once
// A scriptable Win32Api for tests: a table of windows and monitors that the calls act on, an
// ordered log of every call with its exact arguments, readings that can be scripted
// (including none), and any call that can be made to fail or to throw.
//
// Log lines read like the call: "SetWindowPos(1, -1, 0, 0, 1920, 1080, 0x70)". Style words,
// SetWindowPos flags, DWM values and window procedures are hexadecimal, every other number
// decimal; strings are quoted, a null string is null. The fake also acts on its tables
// (styles, rectangles, visibility, z-order, regions, layered alpha), so a test can check the
// resulting state as well as the calls.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/windows/ffi/memory_registry.h"
#include "platform/windows/ffi/win32_api.h"

namespace pelu {

struct FakeWindow {
  std::u16string className;
  std::u16string title;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  IntRect rect;
  bool visible = false;
  bool iconic = false;
  bool zoomed = false;
  bool topmost = false;
  std::uint32_t processId = 0;
  std::optional<std::uint8_t> alpha;           // set by SetLayeredWindowAttributes
  std::vector<IntRect> region;                 // bounding boxes of the region's parts; empty: none
  std::map<std::uint32_t, std::uint32_t> dwm;  // DWM attributes written
};

inline FakeWindow fakeWindow(std::u16string className, std::u16string title, std::uint32_t style = 0,
                             std::uint32_t exStyle = 0, IntRect rect = {}, bool visible = false) {
  FakeWindow w;
  w.className = std::move(className);
  w.title = std::move(title);
  w.style = style;
  w.exStyle = exStyle;
  w.rect = rect;
  w.visible = visible;
  return w;
}

struct FakeMonitor {
  win32::Handle handle = 0;
  IntRect rect;
  IntRect work;
  bool primary = false;
  std::optional<std::uint32_t> dpi = 96;
};

// Thrown by a call that was told to throw.
class FakeWin32Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FakeWin32Api : public Win32Api {
 public:
  FakeWin32Api();

  // --- scripting ------------------------------------------------------------------------------
  std::map<win32::Handle, FakeWindow> windows;
  std::vector<FakeMonitor> monitors;
  std::optional<Win32Point> cursor = Win32Point{0, 0};
  win32::Handle foreground = 0;
  win32::Handle shellWindow = 0;
  win32::Handle desktopWindow = 0;
  std::uint32_t processId = 4242;
  std::uint32_t tickCount = 0;
  std::optional<std::uint32_t> lastInput;
  std::optional<std::int32_t> notificationState;
  std::optional<std::uint32_t> executionState;
  std::map<std::u16string, win32::Handle> modules = {{u"user32.dll", 0x7100}, {u"", 0x400000}};
  std::map<std::string, std::intptr_t> exports = {{"DefWindowProcW", 0x7180}};
  std::set<std::u16string> registeredClasses;
  MemoryRegistry registry;
  std::vector<std::pair<const void*, std::uint32_t>> soundsPlayed;

  // Adds a window of this process (or another one) and answers its handle.
  win32::Handle addWindow(FakeWindow window);
  FakeMonitor& addMonitor(const IntRect& rect, const IntRect& work, bool primary = false,
                          std::optional<std::uint32_t> dpi = 96);

  // Every later call of that function (by its Win32 name, e.g. "SetWindowPos") fails with the
  // function's failure value; `times` limits it to n calls, after `skip` calls that succeed.
  void fail(const std::string& function, int times = -1, int skip = 0);
  // Every later call of that function throws FakeWin32Error (same counting).
  void throwOn(const std::string& function, int times = -1, int skip = 0);
  void clearFailures();

  const std::vector<std::string>& log() const { return log_; }
  // The log restricted to some functions, in order.
  std::vector<std::string> log(const std::set<std::string>& functions) const;
  void clearLog() { log_.clear(); }
  int liveRegions() const { return static_cast<int>(regions_.size()); }
  const FakeWindow& window(win32::Handle h) const { return windows.at(h); }

  // --- Win32Api -------------------------------------------------------------------------------
  std::intptr_t getWindowLongPtr(win32::Handle window, int index) override;
  std::intptr_t setWindowLongPtr(win32::Handle window, int index, std::intptr_t value) override;
  bool setWindowPos(win32::Handle window, win32::Handle insertAfter, int x, int y, int cx, int cy,
                    std::uint32_t flags) override;
  std::optional<IntRect> getWindowRect(win32::Handle window) override;
  bool showWindow(win32::Handle window, int command) override;
  bool isWindowVisible(win32::Handle window) override;
  bool isIconic(win32::Handle window) override;
  bool isZoomed(win32::Handle window) override;
  win32::Handle findWindow(const std::optional<std::u16string>& className,
                           const std::optional<std::u16string>& title) override;
  win32::Handle createWindowEx(const Win32CreateWindow& args) override;
  bool destroyWindow(win32::Handle window) override;
  bool setLayeredWindowAttributes(win32::Handle window, std::uint32_t colorKey, std::uint8_t alpha,
                                  std::uint32_t flags) override;
  win32::Handle getForegroundWindow() override;
  win32::Handle getShellWindow() override;
  win32::Handle getDesktopWindow() override;
  std::uint32_t getWindowThreadProcessId(win32::Handle window) override;
  std::optional<std::u16string> getClassName(win32::Handle window) override;
  ClassRegistration registerClass(const Win32WindowClass& windowClass) override;

  win32::Handle createRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                                   int ellipseHeight) override;
  int combineRgn(win32::Handle destination, win32::Handle source1, win32::Handle source2, int mode) override;
  bool deleteObject(win32::Handle object) override;
  win32::Handle getStockObject(int index) override;
  int setWindowRgn(win32::Handle window, win32::Handle region, bool redraw) override;

  std::int32_t dwmSetWindowAttribute(win32::Handle window, std::uint32_t attribute, std::uint32_t value) override;
  Win32DwmRead dwmGetWindowAttribute(win32::Handle window, std::uint32_t attribute) override;

  std::vector<win32::Handle> enumDisplayMonitors() override;
  std::optional<Win32MonitorInfo> getMonitorInfo(win32::Handle monitor) override;
  std::optional<std::uint32_t> getDpiForMonitor(win32::Handle monitor) override;
  win32::Handle monitorFromPoint(Win32Point point, std::uint32_t flags) override;
  win32::Handle monitorFromWindow(win32::Handle window, std::uint32_t flags) override;
  std::optional<Win32Point> getCursorPos() override;

  std::uint32_t getCurrentProcessId() override;
  win32::Handle getModuleHandle(const std::optional<std::u16string>& moduleName) override;
  std::intptr_t getProcAddress(win32::Handle module, const std::string& name) override;

  std::uint32_t getTickCount() override;
  std::optional<std::uint32_t> lastInputTick() override;
  std::optional<std::int32_t> queryUserNotificationState() override;
  std::optional<std::uint32_t> querySystemExecutionState() override;

  Win32RegistryOpen regOpenKey(win32::Handle root, const std::u16string& subKey, std::uint32_t access) override;
  Win32RegistryOpen regCreateKey(win32::Handle root, const std::u16string& subKey, std::uint32_t access) override;
  std::int32_t regCloseKey(win32::Handle key) override;
  std::optional<std::vector<std::u16string>> regEnumKeyNames(win32::Handle key) override;
  std::optional<Win32RegistryValue> regQueryValue(win32::Handle key, const std::u16string& name) override;
  std::int32_t regSetValue(win32::Handle key, const std::u16string& name, const Win32RegistryValue& value) override;
  std::int32_t regDeleteValue(win32::Handle key, const std::u16string& name) override;

  std::int32_t playSound(const void* sound, win32::Handle module, std::uint32_t flags) override;
  bool messageBeep(std::uint32_t type) override;

 private:
  // Logs the call; answers true when it is to fail (and throws when it is to throw).
  bool enter(const std::string& function, const std::string& args);
  FakeWindow* find(win32::Handle h);
  win32::Handle nearestMonitor(const IntRect& area) const;

  std::vector<std::string> log_;
  struct Plan {
    int remaining = -1;  // -1: forever
    int skip = 0;
  };
  std::map<std::string, Plan> failing_;
  std::map<std::string, Plan> throwing_;
  std::map<win32::Handle, std::vector<IntRect>> regions_;
  win32::Handle nextWindow_ = 0x100;
  win32::Handle nextObject_ = 0x9000;
};

}  // namespace pelu
