/*
 * Declares the class that carries out each Win32Api call by passing it to the system. Windows,
 * regions, monitors, modules and registry keys cross this interface as plain integer handles, and
 * 0 stands for none. Failure shows in the form that suits the call: false, a zero handle, an empty
 * optional, or the system's own status code. Callers own what they create or open and must give it
 * back through the matching call.
 */
#pragma once
// The direct Win32 implementation of Win32Api (Windows only; see win32_api_win32.cpp).

#include "platform/windows/ffi/win32_api.h"

namespace pelu {

// Has no data members, so calls share no state through the object; the order they need comes from
// the system's rules.
class NativeWin32Api final : public Win32Api {
 public:
  std::intptr_t getWindowLongPtr(win32::Handle window, int index) override;
  std::intptr_t setWindowLongPtr(win32::Handle window, int index, std::intptr_t value) override;
  bool setWindowPos(win32::Handle window, win32::Handle insertAfter, int x, int y, int cx, int cy,
                    std::uint32_t flags) override;
  std::optional<IntRect> getWindowRect(win32::Handle window) override;
  // True means the window was visible before the call, not that the call worked.
  bool showWindow(win32::Handle window, int command) override;
  bool isWindowVisible(win32::Handle window) override;
  bool isIconic(win32::Handle window) override;
  bool isZoomed(win32::Handle window) override;
  win32::Handle findWindow(const std::optional<std::u16string>& className,
                           const std::optional<std::u16string>& title) override;
  // Gives 0 on failure. The window lives until destroyWindow, which must run on the thread that
  // created it.
  win32::Handle createWindowEx(const Win32CreateWindow& args) override;
  bool destroyWindow(win32::Handle window) override;
  bool setLayeredWindowAttributes(win32::Handle window, std::uint32_t colorKey, std::uint8_t alpha,
                                  std::uint32_t flags) override;
  win32::Handle getForegroundWindow() override;
  win32::Handle getShellWindow() override;
  win32::Handle getDesktopWindow() override;
  // Gives the process id, not the thread id.
  std::uint32_t getWindowThreadProcessId(win32::Handle window) override;
  std::optional<std::u16string> getClassName(win32::Handle window) override;
  // Tells a class that already exists apart from a real failure, so a caller can go on to use it.
  ClassRegistration registerClass(const Win32WindowClass& windowClass) override;

  win32::Handle createRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                                   int ellipseHeight) override;
  int combineRgn(win32::Handle destination, win32::Handle source1, win32::Handle source2, int mode) override;
  bool deleteObject(win32::Handle object) override;
  win32::Handle getStockObject(int index) override;
  // After success the system owns the region, and the caller must neither delete nor reuse it.
  // After a failure it is still the caller's to delete.
  int setWindowRgn(win32::Handle window, win32::Handle region, bool redraw) override;

  // Returns an HRESULT: negative means failure.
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

  // On success the key must be closed with regCloseKey; on failure the status is the Win32 error
  // and the key is 0.
  Win32RegistryOpen regOpenKey(win32::Handle root, const std::u16string& subKey, std::uint32_t access) override;
  Win32RegistryOpen regCreateKey(win32::Handle root, const std::u16string& subKey, std::uint32_t access) override;
  std::int32_t regCloseKey(win32::Handle key) override;
  std::optional<std::vector<std::u16string>> regEnumKeyNames(win32::Handle key) override;
  std::optional<Win32RegistryValue> regQueryValue(win32::Handle key, const std::u16string& name) override;
  std::int32_t regSetValue(win32::Handle key, const std::u16string& name, const Win32RegistryValue& value) override;
  std::int32_t regDeleteValue(win32::Handle key, const std::u16string& name) override;

  std::int32_t playSound(const void* sound, win32::Handle module, std::uint32_t flags) override;
  bool messageBeep(std::uint32_t type) override;
};

}  // namespace pelu
