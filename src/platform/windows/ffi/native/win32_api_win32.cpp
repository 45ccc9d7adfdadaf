// Direct Win32 calls. Structures live on the stack or in RAII holders, so nothing taken from
// the system outlives a call on any path.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <dwmapi.h>
#include <mmsystem.h>

#include <array>

#include "platform/windows/ffi/native/native_win32_api.h"

namespace pelu {

namespace {

// Plain reinterpretation, so special values such as the topmost marker pass through unchanged and
// 0 becomes null.
HWND hwnd(win32::Handle h) { return reinterpret_cast<HWND>(h); }
win32::Handle handle(const void* p) { return reinterpret_cast<win32::Handle>(p); }

// Both character types are 16 bits wide on Windows, so the text needs no conversion. The pointer
// is good only while the string lives and is unchanged.
const wchar_t* wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
// An absent text becomes null, which the system treats differently from an empty one.
const wchar_t* wideOrNull(const std::optional<std::u16string>& s) { return s ? wide(*s) : nullptr; }

IntRect fromRect(const RECT& r) { return IntRect{r.left, r.top, r.right, r.bottom}; }

// An optional system export, looked up once per process; a failed lookup is remembered.
template <typename Fn>
class OptionalExport {
 public:
  // Keeps the pointers, not copies, so both texts must outlive the object; the callers here pass
  // literals.
  OptionalExport(const wchar_t* library, const char* name) : library_(library), name_(name) {}
  Fn get() {
    if (!attempted_) {
      // Set before the lookup, so a missing library or export is not searched for again.
      attempted_ = true;
      // The library is not freed afterwards, because fn_ points into it.
      if (HMODULE module = LoadLibraryW(library_))
        fn_ = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name_)));
    }
    return fn_;
  }

 private:
  const wchar_t* library_;
  const char* name_;
  bool attempted_ = false;
  Fn fn_ = nullptr;
};

using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using SHQueryUserNotificationStateFn = HRESULT(WINAPI*)(int*);
using CallNtPowerInformationFn = LONG(WINAPI*)(int, void*, ULONG, void*, ULONG);

// The data argument carries the address of the caller's vector. Returning TRUE keeps the
// enumeration going; FALSE would end it at this monitor.
BOOL CALLBACK collectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  reinterpret_cast<std::vector<win32::Handle>*>(data)->push_back(handle(monitor));
  return TRUE;
}

}  // namespace

Win32Api& platformWin32Api() {
  // Built on the first call and shared by all callers; the language makes that first construction
  // happen once even with several threads.
  static NativeWin32Api api;
  return api;
}

std::intptr_t NativeWin32Api::getWindowLongPtr(win32::Handle window, int index) {
  // A result of 0 can be a stored zero or a failure.
  return GetWindowLongPtrW(hwnd(window), index);
}

std::intptr_t NativeWin32Api::setWindowLongPtr(win32::Handle window, int index, std::intptr_t value) {
  // Returns the previous value, so here too 0 need not mean failure.
  return SetWindowLongPtrW(hwnd(window), index, value);
}

bool NativeWin32Api::setWindowPos(win32::Handle window, win32::Handle insertAfter, int x, int y, int cx, int cy,
                                  std::uint32_t flags) {
  return SetWindowPos(hwnd(window), hwnd(insertAfter), x, y, cx, cy, flags) != 0;
}

std::optional<IntRect> NativeWin32Api::getWindowRect(win32::Handle window) {
  RECT r{};
  if (!GetWindowRect(hwnd(window), &r)) return std::nullopt;
  return fromRect(r);
}

bool NativeWin32Api::showWindow(win32::Handle window, int command) { return ShowWindow(hwnd(window), command) != 0; }

bool NativeWin32Api::isWindowVisible(win32::Handle window) { return IsWindowVisible(hwnd(window)) != 0; }

bool NativeWin32Api::isIconic(win32::Handle window) { return IsIconic(hwnd(window)) != 0; }

bool NativeWin32Api::isZoomed(win32::Handle window) { return IsZoomed(hwnd(window)) != 0; }

win32::Handle NativeWin32Api::findWindow(const std::optional<std::u16string>& className,
                                         const std::optional<std::u16string>& title) {
  // An absent class name or title matches any window.
  return handle(FindWindowW(wideOrNull(className), wideOrNull(title)));
}

win32::Handle NativeWin32Api::createWindowEx(const Win32CreateWindow& a) {
  return handle(CreateWindowExW(a.exStyle, wide(a.className), wide(a.title), a.style, a.x, a.y, a.width, a.height,
                                hwnd(a.parent), reinterpret_cast<HMENU>(a.menu),
                                reinterpret_cast<HINSTANCE>(a.instance), nullptr));
}

bool NativeWin32Api::destroyWindow(win32::Handle window) { return DestroyWindow(hwnd(window)) != 0; }

bool NativeWin32Api::setLayeredWindowAttributes(win32::Handle window, std::uint32_t colorKey, std::uint8_t alpha,
                                                std::uint32_t flags) {
  return SetLayeredWindowAttributes(hwnd(window), colorKey, alpha, flags) != 0;
}

win32::Handle NativeWin32Api::getForegroundWindow() { return handle(GetForegroundWindow()); }
win32::Handle NativeWin32Api::getShellWindow() { return handle(GetShellWindow()); }
win32::Handle NativeWin32Api::getDesktopWindow() { return handle(GetDesktopWindow()); }

std::uint32_t NativeWin32Api::getWindowThreadProcessId(win32::Handle window) {
  DWORD pid = 0;
  // The process id comes back through the pointer; the returned thread id is dropped. If the call
  // fails, pid normally keeps its 0.
  GetWindowThreadProcessId(hwnd(window), &pid);
  return pid;
}

std::optional<std::u16string> NativeWin32Api::getClassName(win32::Handle window) {
  std::array<wchar_t, 256> buffer{};
  // The count leaves out the terminator, and 0 means failure. A name longer than 255 characters
  // would come back cut.
  const int n = GetClassNameW(hwnd(window), buffer.data(), static_cast<int>(buffer.size()));
  if (n < 1) return std::nullopt;
  return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), static_cast<std::size_t>(n));
}

ClassRegistration NativeWin32Api::registerClass(const Win32WindowClass& c) {
  WNDCLASSW wc{};
  wc.style = c.style;
  wc.lpfnWndProc = reinterpret_cast<WNDPROC>(c.windowProc);
  wc.hInstance = reinterpret_cast<HINSTANCE>(c.instance);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(c.background);
  wc.lpszClassName = wide(c.className);
  if (RegisterClassW(&wc) != 0) return ClassRegistration::registered;
  // The error code is read straight after the failed call, before another system call can replace
  // it.
  return GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? ClassRegistration::alreadyExists : ClassRegistration::failed;
}

win32::Handle NativeWin32Api::createRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                                                 int ellipseHeight) {
  return handle(CreateRoundRectRgn(left, top, right, bottom, ellipseWidth, ellipseHeight));
}

int NativeWin32Api::combineRgn(win32::Handle destination, win32::Handle source1, win32::Handle source2, int mode) {
  // The destination must already be a valid region, since its content is replaced and no new
  // region is made. The result is the kind of region, with 0 for an error.
  return CombineRgn(reinterpret_cast<HRGN>(destination), reinterpret_cast<HRGN>(source1),
                    reinterpret_cast<HRGN>(source2), mode);
}

bool NativeWin32Api::deleteObject(win32::Handle object) { return DeleteObject(reinterpret_cast<HGDIOBJ>(object)) != 0; }

// Stock objects belong to the system and need no deleteObject.
win32::Handle NativeWin32Api::getStockObject(int index) { return handle(GetStockObject(index)); }

int NativeWin32Api::setWindowRgn(win32::Handle window, win32::Handle region, bool redraw) {
  return SetWindowRgn(hwnd(window), reinterpret_cast<HRGN>(region), redraw ? TRUE : FALSE);
}

std::int32_t NativeWin32Api::dwmSetWindowAttribute(win32::Handle window, std::uint32_t attribute, std::uint32_t value) {
  // The system wants an address and a size, so the value is copied to a local. This form suits
  // attributes of four bytes only.
  DWORD buffer = value;
  return DwmSetWindowAttribute(hwnd(window), attribute, &buffer, sizeof(buffer));
}

Win32DwmRead NativeWin32Api::dwmGetWindowAttribute(win32::Handle window, std::uint32_t attribute) {
  DWORD buffer = 0;
  const HRESULT hr = DwmGetWindowAttribute(hwnd(window), attribute, &buffer, sizeof(buffer));
  // Both parts are returned; the value means something only when the status is a success.
  return Win32DwmRead{static_cast<std::int32_t>(hr), buffer};
}

std::vector<win32::Handle> NativeWin32Api::enumDisplayMonitors() {
  std::vector<win32::Handle> monitors;
  // Null for the device context and the clip rectangle asks for all monitors. The callback runs
  // before this call returns, so the address of the local vector stays valid.
  EnumDisplayMonitors(nullptr, nullptr, collectMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

std::optional<Win32MonitorInfo> NativeWin32Api::getMonitorInfo(win32::Handle monitor) {
  MONITORINFO info{};
  // The size must be set first, as the system uses it to tell which structure it was given: 4 + 16
  // + 16 + 4 bytes.
  info.cbSize = sizeof(info);  // 40
  if (!GetMonitorInfoW(reinterpret_cast<HMONITOR>(monitor), &info)) return std::nullopt;
  // The first rectangle is the whole monitor, the second leaves out the taskbar. Both are in
  // virtual screen coordinates, which can be negative left of or above the primary monitor.
  return Win32MonitorInfo{fromRect(info.rcMonitor), fromRect(info.rcWork), info.dwFlags};
}

std::optional<std::uint32_t> NativeWin32Api::getDpiForMonitor(win32::Handle monitor) {
  // Static, so the lookup is shared by later calls.
  static OptionalExport<GetDpiForMonitorFn> fn(L"api-ms-win-shcore-scaling-l1-1-1.dll", "GetDpiForMonitor");
  auto call = fn.get();
  if (call == nullptr) return std::nullopt;
  UINT dpiX = 0;
  UINT dpiY = 0;
  if (FAILED(call(reinterpret_cast<HMONITOR>(monitor), 0 /* MDT_EFFECTIVE_DPI */, &dpiX, &dpiY))) return std::nullopt;
  // One axis is enough, as the effective DPI is the same for both: 96 is 100 percent, 144 is 150.
  return dpiX;
}

win32::Handle NativeWin32Api::monitorFromPoint(Win32Point point, std::uint32_t flags) {
  // The flags decide the result for a point outside every monitor: none, the primary one or the
  // nearest.
  return handle(MonitorFromPoint(POINT{point.x, point.y}, flags));
}

win32::Handle NativeWin32Api::monitorFromWindow(win32::Handle window, std::uint32_t flags) {
  return handle(MonitorFromWindow(hwnd(window), flags));
}

std::optional<Win32Point> NativeWin32Api::getCursorPos() {
  POINT p{};
  if (!GetCursorPos(&p)) return std::nullopt;
  return Win32Point{p.x, p.y};
}

std::uint32_t NativeWin32Api::getCurrentProcessId() { return GetCurrentProcessId(); }

win32::Handle NativeWin32Api::getModuleHandle(const std::optional<std::u16string>& moduleName) {
  // With no name this is the program's own module. The call adds no reference, so the handle must
  // not be freed.
  return handle(GetModuleHandleW(wideOrNull(moduleName)));
}

std::intptr_t NativeWin32Api::getProcAddress(win32::Handle module, const std::string& name) {
  // Export names are narrow text, unlike the other names here. A missing export gives 0.
  return reinterpret_cast<std::intptr_t>(GetProcAddress(reinterpret_cast<HMODULE>(module), name.c_str()));
}

// Wraps to 0 after about 49.7 days. Unsigned subtraction still gives the right gap: 5 - 0xFFFFFFFB
// = 10 ms.
std::uint32_t NativeWin32Api::getTickCount() { return GetTickCount(); }

std::optional<std::uint32_t> NativeWin32Api::lastInputTick() {
  LASTINPUTINFO info{};
  info.cbSize = sizeof(info);  // 8
  if (!GetLastInputInfo(&info)) return std::nullopt;
  // On the same clock as getTickCount, so idle time is the difference of the two.
  return info.dwTime;
}

std::optional<std::int32_t> NativeWin32Api::queryUserNotificationState() {
  static OptionalExport<SHQueryUserNotificationStateFn> fn(L"shell32.dll", "SHQueryUserNotificationState");
  auto call = fn.get();
  if (call == nullptr) return std::nullopt;
  int state = 0;
  if (FAILED(call(&state))) return std::nullopt;
  return state;
}

std::optional<std::uint32_t> NativeWin32Api::querySystemExecutionState() {
  static OptionalExport<CallNtPowerInformationFn> fn(L"powrprof.dll", "CallNtPowerInformation");
  auto call = fn.get();
  if (call == nullptr) return std::nullopt;
  ULONG state = 0;
  // The status is an NTSTATUS, where 0 is success; any other value gives no reading.
  if (call(16 /* SystemExecutionState */, nullptr, 0, &state, sizeof(state)) != 0) return std::nullopt;
  return static_cast<std::uint32_t>(state);
}

Win32RegistryOpen NativeWin32Api::regOpenKey(win32::Handle root, const std::u16string& subKey, std::uint32_t access) {
  HKEY key = nullptr;
  const LONG status = RegOpenKeyExW(reinterpret_cast<HKEY>(root), wide(subKey), 0, access, &key);
  if (status != ERROR_SUCCESS) return Win32RegistryOpen{static_cast<std::int32_t>(status), 0};
  return Win32RegistryOpen{win32::kErrorSuccess, handle(key)};
}

Win32RegistryOpen NativeWin32Api::regCreateKey(win32::Handle root, const std::u16string& subKey, std::uint32_t access) {
  HKEY key = nullptr;
  // Opens the key when it already exists. The last null drops the report of which of the two
  // happened. A new key is stored on disk and outlasts a restart.
  const LONG status = RegCreateKeyExW(reinterpret_cast<HKEY>(root), wide(subKey), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      access, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return Win32RegistryOpen{static_cast<std::int32_t>(status), 0};
  return Win32RegistryOpen{win32::kErrorSuccess, handle(key)};
}

std::int32_t NativeWin32Api::regCloseKey(win32::Handle key) { return RegCloseKey(reinterpret_cast<HKEY>(key)); }

std::optional<std::vector<std::u16string>> NativeWin32Api::regEnumKeyNames(win32::Handle key) {
  std::vector<std::u16string> names;
  for (DWORD index = 0;; ++index) {
    std::array<wchar_t, 256> buffer{};  // key names are at most 255 characters
    // Set again on each pass, because the call overwrites it with the length of the name just
    // read.
    DWORD length = static_cast<DWORD>(buffer.size());
    const LONG status =
        RegEnumKeyExW(reinterpret_cast<HKEY>(key), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) return names;
    // An error part way discards the names gathered so far, so a caller does not take a partial
    // list for a full one.
    if (status != ERROR_SUCCESS) return std::nullopt;
    names.emplace_back(reinterpret_cast<const char16_t*>(buffer.data()), length);
  }
}

std::optional<Win32RegistryValue> NativeWin32Api::regQueryValue(win32::Handle key, const std::u16string& name) {
  DWORD type = 0;
  DWORD size = 0;
  // Called without a buffer, this gives the type and the size in bytes, which the second call then
  // needs.
  if (RegQueryValueExW(reinterpret_cast<HKEY>(key), wide(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  Win32RegistryValue value;
  value.data.resize(size);
  // An empty value needs no second read. If the value has grown since the first call, the buffer
  // is too small and the result is none.
  if (size > 0 && RegQueryValueExW(reinterpret_cast<HKEY>(key), wide(name), nullptr, &type, value.data.data(), &size) !=
                      ERROR_SUCCESS)
    return std::nullopt;
  // The second call may report fewer bytes than the first, so the unused tail is cut off.
  value.data.resize(size);
  value.type = type;
  return value;
}

std::int32_t NativeWin32Api::regSetValue(win32::Handle key, const std::u16string& name,
                                         const Win32RegistryValue& value) {
  // The bytes are stored as given with their type, so for text types the caller must include the
  // terminator in the data.
  return RegSetValueExW(reinterpret_cast<HKEY>(key), wide(name), 0, value.type, value.data.data(),
                        static_cast<DWORD>(value.data.size()));
}

std::int32_t NativeWin32Api::regDeleteValue(win32::Handle key, const std::u16string& name) {
  return RegDeleteValueW(reinterpret_cast<HKEY>(key), wide(name));
}

std::int32_t NativeWin32Api::playSound(const void* sound, win32::Handle module, std::uint32_t flags) {
  // The flags decide whether the pointer is a file name, a resource or a sound in memory, which is
  // why it has no type. Nonzero means success here, unlike the registry calls, where 0 does.
  return PlaySoundW(static_cast<const wchar_t*>(sound), reinterpret_cast<HMODULE>(module), flags);
}

bool NativeWin32Api::messageBeep(std::uint32_t type) { return MessageBeep(type) != 0; }

}  // namespace pelu
