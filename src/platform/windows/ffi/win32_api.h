#pragma once
// The native calls of the Windows shell, one operation per system function.
//
// Three implementations: the direct Win32 calls (win32_api_win32.cpp, Windows only), the
// Linux stand-in over Qt (qt_win32_api_linux.cpp) and a scriptable fake for tests
// (fake_win32_api.h). Handles are plain integers, 0 meaning none; strings cross the
// boundary as UTF-16. Readings that may be missing are std::optional. Implementations never
// throw on their own (the fake can be told to), and release what they take from the system
// on every path.
//
// Coordinates: physical pixels of the virtual screen. The Linux stand-in uses Qt's
// device-independent pixels and reports every monitor at 96 DPI (scale 1.0).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/interfaces/window_geometry.h"

namespace pelu {

namespace win32 {
using Handle = std::intptr_t;

// Window styles.
inline constexpr std::uint32_t kWsPopup = 0x80000000u;
inline constexpr std::uint32_t kWsMinimize = 0x20000000u;
inline constexpr std::uint32_t kWsVisible = 0x10000000u;
inline constexpr std::uint32_t kWsMaximize = 0x01000000u;
inline constexpr std::uint32_t kWsCaption = 0x00C00000u;
inline constexpr std::uint32_t kWsOverlappedWindow = 0x00CF0000u;
inline constexpr std::uint32_t kWsPopupRemove = 0x21CF0000u;  // minimise | maximise | overlapped window
// Extended styles.
inline constexpr std::uint32_t kWsExTopmost = 0x00000008u;
inline constexpr std::uint32_t kWsExToolWindow = 0x00000080u;
inline constexpr std::uint32_t kWsExAppWindow = 0x00040000u;
inline constexpr std::uint32_t kWsExLayered = 0x00080000u;
inline constexpr std::uint32_t kWsExNoActivate = 0x08000000u;
// Indices of GetWindowLongPtrW / SetWindowLongPtrW.
inline constexpr int kGwlStyle = -16;
inline constexpr int kGwlExStyle = -20;
// Insert-after handles of SetWindowPos.
inline constexpr Handle kHwndTop = 0;
inline constexpr Handle kHwndTopmost = -1;
inline constexpr Handle kHwndNoTopmost = -2;
// SetWindowPos flags.
inline constexpr std::uint32_t kSwpNoSize = 0x0001;
inline constexpr std::uint32_t kSwpNoMove = 0x0002;
inline constexpr std::uint32_t kSwpNoZOrder = 0x0004;
inline constexpr std::uint32_t kSwpNoActivate = 0x0010;
inline constexpr std::uint32_t kSwpFrameChanged = 0x0020;
inline constexpr std::uint32_t kSwpShowWindow = 0x0040;
inline constexpr std::uint32_t kSwpHideWindow = 0x0080;
// ShowWindow commands.
inline constexpr int kSwHide = 0;
inline constexpr int kSwShowNormal = 1;
inline constexpr int kSwShowMinimized = 2;
inline constexpr int kSwShowMaximized = 3;
inline constexpr int kSwShowNoActivate = 4;
inline constexpr int kSwShow = 5;
inline constexpr int kSwMinimize = 6;
inline constexpr int kSwShowMinNoActive = 7;
inline constexpr int kSwRestore = 9;
// Regions.
inline constexpr int kRgnOr = 2;
inline constexpr int kRegionError = 0;
// Layered windows.
inline constexpr std::uint32_t kLwaAlpha = 2;
// Stock objects.
inline constexpr int kBlackBrush = 4;
// Monitors.
inline constexpr std::uint32_t kMonitorDefaultToNearest = 2;
inline constexpr std::uint32_t kMonitorInfoPrimary = 1;
// DWM window attributes and values.
inline constexpr std::uint32_t kDwmaUseImmersiveDarkMode = 20;
inline constexpr std::uint32_t kDwmaCloaked = 14;
inline constexpr std::uint32_t kDwmaWindowCornerPreference = 33;
inline constexpr std::uint32_t kDwmaBorderColor = 34;
inline constexpr std::uint32_t kDwmaCaptionColor = 35;
inline constexpr std::uint32_t kDwmaTextColor = 36;
inline constexpr std::uint32_t kDwmColorNone = 0xFFFFFFFEu;
inline constexpr std::uint32_t kDwmColorDefault = 0xFFFFFFFFu;
inline constexpr std::uint32_t kDwmCornerDefault = 0;
inline constexpr std::uint32_t kDwmCornerDoNotRound = 1;
// Registry.
inline constexpr Handle kHkeyCurrentUser = static_cast<Handle>(static_cast<std::int32_t>(0x80000001u));
inline constexpr std::uint32_t kKeyRead = 0x20019;
inline constexpr std::uint32_t kKeyWrite = 0x20006;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegQword = 11;
inline constexpr std::int32_t kErrorSuccess = 0;
inline constexpr std::int32_t kErrorFileNotFound = 2;
inline constexpr std::int32_t kErrorAccessDenied = 5;
inline constexpr std::int32_t kErrorInvalidData = 13;
// The sign-in start list of the current user, and the user's switches for its entries.
inline constexpr char16_t kRunKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char16_t kApprovedKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
// A switch value that leaves an entry on: twelve bytes, the first 2 (bit 0 of the first byte
// set would mean switched off).
inline std::vector<std::uint8_t> approvedOnValue() {
  std::vector<std::uint8_t> bytes(12, 0);
  bytes[0] = 2;
  return bytes;
}
// PlaySoundW flags.
inline constexpr std::uint32_t kSndAsync = 0x0001;
inline constexpr std::uint32_t kSndNoDefault = 0x0002;
inline constexpr std::uint32_t kSndMemory = 0x0004;
inline constexpr std::uint32_t kSndAlias = 0x00010000;
// MessageBeep types.
inline constexpr std::uint32_t kMbIconAsterisk = 0x00000040;
}  // namespace win32

struct Win32Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Win32Point&, const Win32Point&) = default;
};

// What GetMonitorInfoW fills in.
struct Win32MonitorInfo {
  IntRect monitor;
  IntRect work;
  std::uint32_t flags = 0;
  friend bool operator==(const Win32MonitorInfo&, const Win32MonitorInfo&) = default;
};

// The fields of a WNDCLASSW that the shell uses.
struct Win32WindowClass {
  std::uint32_t style = 0;
  std::intptr_t windowProc = 0;  // address of the window procedure
  std::intptr_t instance = 0;
  std::intptr_t background = 0;  // brush handle
  std::u16string className;
};

enum class ClassRegistration { registered, alreadyExists, failed };

// The arguments of CreateWindowExW that the shell uses.
struct Win32CreateWindow {
  std::uint32_t exStyle = 0;
  std::u16string className;
  std::u16string title;
  std::uint32_t style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  win32::Handle parent = 0;
  win32::Handle menu = 0;
  win32::Handle instance = 0;
};

struct Win32DwmRead {
  std::int32_t result = -1;  // HRESULT; negative is a failure
  std::uint32_t value = 0;
};

struct Win32RegistryValue {
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  friend bool operator==(const Win32RegistryValue&, const Win32RegistryValue&) = default;
};

struct Win32RegistryOpen {
  std::int32_t status = win32::kErrorFileNotFound;  // ERROR_SUCCESS (0) when the key is open
  win32::Handle key = 0;
};

class Win32Api {
 public:
  virtual ~Win32Api() = default;

  // --- windows (user32) ---------------------------------------------------------------------
  virtual std::intptr_t getWindowLongPtr(win32::Handle window, int index) = 0;
  // Answers the previous value.
  virtual std::intptr_t setWindowLongPtr(win32::Handle window, int index, std::intptr_t value) = 0;
  virtual bool setWindowPos(win32::Handle window, win32::Handle insertAfter, int x, int y, int cx, int cy,
                            std::uint32_t flags) = 0;
  virtual std::optional<IntRect> getWindowRect(win32::Handle window) = 0;
  // Answers whether the window was visible before.
  virtual bool showWindow(win32::Handle window, int command) = 0;
  virtual bool isWindowVisible(win32::Handle window) = 0;
  virtual bool isIconic(win32::Handle window) = 0;
  virtual bool isZoomed(win32::Handle window) = 0;
  // Empty optionals stand for a null pointer argument.
  virtual win32::Handle findWindow(const std::optional<std::u16string>& className,
                                   const std::optional<std::u16string>& title) = 0;
  virtual win32::Handle createWindowEx(const Win32CreateWindow& args) = 0;
  virtual bool destroyWindow(win32::Handle window) = 0;
  virtual bool setLayeredWindowAttributes(win32::Handle window, std::uint32_t colorKey, std::uint8_t alpha,
                                          std::uint32_t flags) = 0;
  virtual win32::Handle getForegroundWindow() = 0;
  virtual win32::Handle getShellWindow() = 0;
  virtual win32::Handle getDesktopWindow() = 0;
  // Answers the owning process id (0 when unknown).
  virtual std::uint32_t getWindowThreadProcessId(win32::Handle window) = 0;
  // The class name, or none when GetClassNameW answers less than 1.
  virtual std::optional<std::u16string> getClassName(win32::Handle window) = 0;
  virtual ClassRegistration registerClass(const Win32WindowClass& windowClass) = 0;

  // --- regions (gdi32) ----------------------------------------------------------------------
  virtual win32::Handle createRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                                           int ellipseHeight) = 0;
  // Answers the region kind, kRegionError (0) on failure.
  virtual int combineRgn(win32::Handle destination, win32::Handle source1, win32::Handle source2, int mode) = 0;
  virtual bool deleteObject(win32::Handle object) = 0;
  virtual win32::Handle getStockObject(int index) = 0;
  // On success the system owns the region. Answers non-zero on success.
  virtual int setWindowRgn(win32::Handle window, win32::Handle region, bool redraw) = 0;

  // --- DWM ----------------------------------------------------------------------------------
  // DwmSetWindowAttribute with a 4-byte value; answers the HRESULT.
  virtual std::int32_t dwmSetWindowAttribute(win32::Handle window, std::uint32_t attribute, std::uint32_t value) = 0;
  virtual Win32DwmRead dwmGetWindowAttribute(win32::Handle window, std::uint32_t attribute) = 0;

  // --- monitors and the pointer -------------------------------------------------------------
  virtual std::vector<win32::Handle> enumDisplayMonitors() = 0;
  virtual std::optional<Win32MonitorInfo> getMonitorInfo(win32::Handle monitor) = 0;
  // Effective horizontal DPI; none when the function is missing or fails.
  virtual std::optional<std::uint32_t> getDpiForMonitor(win32::Handle monitor) = 0;
  virtual win32::Handle monitorFromPoint(Win32Point point, std::uint32_t flags) = 0;
  virtual win32::Handle monitorFromWindow(win32::Handle window, std::uint32_t flags) = 0;
  virtual std::optional<Win32Point> getCursorPos() = 0;

  // --- process and modules (kernel32) -------------------------------------------------------
  virtual std::uint32_t getCurrentProcessId() = 0;
  // Empty optional: the module of the running executable.
  virtual win32::Handle getModuleHandle(const std::optional<std::u16string>& moduleName) = 0;
  virtual std::intptr_t getProcAddress(win32::Handle module, const std::string& name) = 0;

  // --- activity, shell and power ------------------------------------------------------------
  virtual std::uint32_t getTickCount() = 0;
  // The tick of the last input event (GetLastInputInfo); none when the call fails.
  virtual std::optional<std::uint32_t> lastInputTick() = 0;
  // SHQueryUserNotificationState; none when the export is missing or the call fails.
  virtual std::optional<std::int32_t> queryUserNotificationState() = 0;
  // CallNtPowerInformation(SystemExecutionState); none when missing or the status is not 0.
  virtual std::optional<std::uint32_t> querySystemExecutionState() = 0;

  // --- registry (advapi32) ------------------------------------------------------------------
  virtual Win32RegistryOpen regOpenKey(win32::Handle root, const std::u16string& subKey, std::uint32_t access) = 0;
  // RegCreateKeyExW: opens the key, creating it and any missing parents first (a non-volatile
  // key with default security).
  virtual Win32RegistryOpen regCreateKey(win32::Handle root, const std::u16string& subKey, std::uint32_t access) = 0;
  virtual std::int32_t regCloseKey(win32::Handle key) = 0;
  // The names of the key's direct subkeys; none when listing fails.
  virtual std::optional<std::vector<std::u16string>> regEnumKeyNames(win32::Handle key) = 0;
  // None when the value is missing or cannot be read.
  virtual std::optional<Win32RegistryValue> regQueryValue(win32::Handle key, const std::u16string& name) = 0;
  virtual std::int32_t regSetValue(win32::Handle key, const std::u16string& name, const Win32RegistryValue& value) = 0;
  virtual std::int32_t regDeleteValue(win32::Handle key, const std::u16string& name) = 0;

  // --- sound (winmm) ------------------------------------------------------------------------
  // PlaySoundW; `sound` is a pointer to the sound (or null to stop). Answers the BOOL result.
  virtual std::int32_t playSound(const void* sound, win32::Handle module, std::uint32_t flags) = 0;
  // MessageBeep: plays the system sound of a message-box type, without waiting.
  virtual bool messageBeep(std::uint32_t type) = 0;
};

// The implementation for this platform: the direct calls on Windows, the Qt stand-in on
// Linux. Created on first use; lives for the process.
Win32Api& platformWin32Api();

// The process-wide instance the shell uses: platformWin32Api() unless a test installed another.
Win32Api& win32Api();
// Installs an instance (not owned) or, with nullptr, goes back to the platform's.
void setWin32Api(Win32Api* api);

}  // namespace pelu
