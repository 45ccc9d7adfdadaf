#pragma once
// The Linux stand-in of the native layer, over Qt (implemented in qt_win32_api_linux.cpp).
//
// Windows are QWindows (a QWidget's window is restyled through its widget). The style words
// are kept per window and turned into Qt window flags: popup → frameless, tool window →
// Qt::Tool, no-activate → WindowDoesNotAcceptFocus (and shown without activation), topmost →
// stays-on-top plus raise. Regions become window masks, monitors are QScreens (rect =
// geometry, work = available geometry, 96 DPI), the pointer is QCursor::pos(), DWM attributes
// are recorded and answered as success, and dim windows are frameless black raster windows
// whose layered alpha is the window opacity. Coordinates are Qt device-independent pixels;
// QRect(x, y, w, h) is the rectangle (x, y, x + w, y + h). Where Linux has no counterpart the
// answer is neutral (no notification state, no power request, no sound).

#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <map>
#include <optional>
#include <utility>
#include <set>

#include "platform/windows/ffi/memory_registry.h"
#include "platform/windows/ffi/win32_api.h"

class QScreen;

namespace pelu {

class QtWin32Api final : public Win32Api {
 public:
  QtWin32Api();
  ~QtWin32Api() override;

  // The handle of a window of this process, given one on first sight. A widget's window is
  // followed through the widget (Qt may replace the QWindow when the flags change).
  win32::Handle adopt(QWindow* window);
  win32::Handle adopt(QWidget* widget);
  QWindow* window(win32::Handle handle) const;
  // The registry is kept as a JSON file (by default "registry.json" in the application-support
  // folder), read on first use and rewritten after each change; an empty path keeps it in
  // memory only. A damaged file is moved aside to its path + ".corrupt-" + epoch milliseconds,
  // with a log line that says where. A Run value that cannot become an autostart entry (see
  // xdg_autostart.h) is refused with ERROR_INVALID_DATA and changes nothing.
  void setRegistryFile(const QString& path);

  // The DWM attributes written to a window.
  std::map<std::uint32_t, std::uint32_t> dwmAttributes(win32::Handle handle) const;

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
  struct Entry {
    QPointer<QWindow> window;  // a bare window (or none for a widget)
    QPointer<QWidget> widget;  // a widget's top-level window
    bool owned = false;        // created here (a dim window)
    std::u16string className;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    bool topmost = false;
    std::map<std::uint32_t, std::uint32_t> dwm;
    // The window manager's frame around the decorated window, as last seen: it is not known
    // again until the window manager has framed a window whose decoration came back.
    QMargins decoration;
    // A widget's own size limits, set aside while the window is a popup (a pill or the break
    // has the size it is given) and put back with the app window's style.
    std::optional<std::pair<QSize, QSize>> sizeLimits;
  };
  // The frame a window rectangle includes for the window's present style.
  QMargins frameOf(Entry& e);
  Entry* entry(win32::Handle handle);
  // The entry's live QWindow (a widget's is created on demand).
  static QWindow* qwindow(const Entry& e);
  win32::Handle adoptEntry(Entry e);
  void applyFlags(Entry& e);
  void showWithoutActivating(Entry& e);
  win32::Handle screenHandle(QScreen* screen);
  MemoryRegistry& registry();
  void saveRegistry();
  QScreen* screen(win32::Handle handle) const;

  std::map<win32::Handle, Entry> windows_;
  std::map<win32::Handle, QRegion> regions_;
  std::map<QScreen*, win32::Handle> screens_;
  std::set<std::u16string> classes_;
  MemoryRegistry registry_;
  bool registryLoaded_ = false;
  std::optional<QString> registryFile_;  // none: the default location
  win32::Handle nextWindow_ = 0x100;
  win32::Handle nextObject_ = 0x9000;
  win32::Handle nextScreen_ = 0x6000;
};

}  // namespace pelu
