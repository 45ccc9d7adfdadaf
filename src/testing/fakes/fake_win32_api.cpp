/*
 * Carries out Win32 calls on in-memory tables of windows, monitors, regions and registry keys, so
 * code that drives Windows can run without touching the real desktop. Each override first passes
 * through enter(), which logs the call and then throws, asks for a failure or lets it go on. A
 * failing call returns its failure value before any table is touched, so state changes only on
 * calls that were let through. Handles link the calls: one answered by a create or add call is
 * looked up again by the later ones, and an unknown handle gives a failure value too. Internal
 * lookups bypass enter(), so they leave no log lines and use up no planned failures.
 */
#include "testing/fakes/fake_win32_api.h"
#include "platform/windows/ffi/utf16_text.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>

namespace pelu {

namespace {

std::string hex(std::uint64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}

// Keeps a missing string apart from an empty one in the log: null against "".
std::string quote16(const std::optional<std::u16string>& s) { return s ? "\"" + utf8Of(*s) + "\"" : "null"; }

// Joins the arguments with ", " through operator<<, so args(1, -1, "0x70") gives 1, -1, 0x70.
// Numbers come out decimal; a caller that wants hexadecimal or quotes must pass text already
// formatted by hex() or quote16().
template <typename... A>
std::string args(const A&... a) {
  std::ostringstream out;
  bool first = true;
  ((out << (first ? "" : ", ") << a, first = false), ...);
  return out.str();
}

// Squared distance from a point to a rectangle, 0 when inside. The right and bottom edges are
// outside, hence the + 1: for a rectangle from 0 to 1920, x = 1919 gives dx 0 and x = 1920 gives
// dx 1. Without it, a point on the border of two adjoining monitors would be at distance 0 from
// both.
long long distance2(const IntRect& r, Win32Point p) {
  const long long dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
  const long long dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
  return dx * dx + dy * dy;
}

}  // namespace

// The two per-user autostart keys exist from the start, so a test need not create them before code
// opens them.
FakeWin32Api::FakeWin32Api() {
  registry.createKey(win32::kHkeyCurrentUser, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  registry.createKey(win32::kHkeyCurrentUser,
                     u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run");
}

win32::Handle FakeWin32Api::addWindow(FakeWindow w) {
  // Process id 0 stands for "this process". It is filled in now, so a later change of processId
  // does not reach windows already added.
  if (w.processId == 0) w.processId = processId;
  // Handles count up from 0x100 and are not reused after a window is destroyed, so a stale handle
  // finds nothing.
  const win32::Handle h = nextWindow_++;
  windows[h] = std::move(w);
  return h;
}

// Handles follow the number of monitors: 0x6000, then 0x6010, 0x6020. The returned reference
// points into a vector, so use it before adding another monitor, which may move the elements.
FakeMonitor& FakeWin32Api::addMonitor(const IntRect& rect, const IntRect& work, bool primary,
                                      std::optional<std::uint32_t> dpi) {
  const win32::Handle h = 0x6000 + static_cast<win32::Handle>(monitors.size()) * 0x10;
  monitors.push_back(FakeMonitor{h, rect, work, primary, dpi});
  return monitors.back();
}

// Replaces any earlier failure plan for the function, counters included. With times 1 and skip 2,
// calls one and two succeed, the third fails, and the fourth succeeds again.
void FakeWin32Api::fail(const std::string& function, int times, int skip) { failing_[function] = Plan{times, skip}; }
// Kept in a table apart from fail(), so a function can have both plans at once; enter() looks at
// this one first.
void FakeWin32Api::throwOn(const std::string& function, int times, int skip) {
  throwing_[function] = Plan{times, skip};
}
void FakeWin32Api::clearFailures() {
  failing_.clear();
  throwing_.clear();
}

// Compares the text before the first parenthesis, so the set must hold the exact logged names,
// such as "GetClassNameW" with its W.
std::vector<std::string> FakeWin32Api::log(const std::set<std::string>& functions) const {
  std::vector<std::string> out;
  for (const auto& line : log_)
    if (functions.contains(line.substr(0, line.find('(')))) out.push_back(line);
  return out;
}

bool FakeWin32Api::enter(const std::string& function, const std::string& a) {
  // Logged before the plans are consulted, so calls that fail or throw appear in the log as well.
  log_.push_back(function + "(" + a + ")");
  // Decides whether a plan strikes this call and advances its counters. Skipped calls are used up
  // first, and a plan with nothing remaining is spent.
  auto take = [&](std::map<std::string, Plan>& table) {
    auto it = table.find(function);
    if (it == table.end() || it->second.remaining == 0) return false;
    if (it->second.skip > 0) {
      --it->second.skip;
      return false;
    }
    // A negative count is never lowered, which is what makes -1 last until the plan is replaced or
    // cleared.
    if (it->second.remaining > 0) --it->second.remaining;
    return true;
  };
  // A throwing call leaves before the failure plan is consulted, so it does not use up one of that
  // plan's counts.
  if (take(throwing_)) throw FakeWin32Error(function + " failed");
  return take(failing_);
}

FakeWindow* FakeWin32Api::find(win32::Handle h) {
  auto it = windows.find(h);
  return it == windows.end() ? nullptr : &it->second;
}

// Every index other than kGwlStyle reads the extended style. A result of 0 may be a failure, an
// unknown window or a style word that is really 0.
std::intptr_t FakeWin32Api::getWindowLongPtr(win32::Handle window, int index) {
  if (enter("GetWindowLongPtrW", args(window, index))) return 0;
  const FakeWindow* w = find(window);
  if (w == nullptr) return 0;
  // Like the 64-bit system call: the 32-bit style word comes back sign-extended.
  return static_cast<std::int32_t>(index == win32::kGwlStyle ? w->style : w->exStyle);
}

// The log shows the full value, but only its low 32 bits are stored. In a 64-bit build, writing
// back a sign-extended 0x80000000 logs 0xffffffff80000000 and stores 0x80000000. Only the style
// word changes; the visible and topmost fields stay as they were.
std::intptr_t FakeWin32Api::setWindowLongPtr(win32::Handle window, int index, std::intptr_t value) {
  if (enter("SetWindowLongPtrW", args(window, index, hex(static_cast<std::uintptr_t>(value))))) return 0;
  FakeWindow* w = find(window);
  if (w == nullptr) return 0;
  std::uint32_t& slot = index == win32::kGwlStyle ? w->style : w->exStyle;
  const std::intptr_t previous = static_cast<std::int32_t>(slot);
  slot = static_cast<std::uint32_t>(value);
  return previous;
}

bool FakeWin32Api::setWindowPos(win32::Handle window, win32::Handle insertAfter, int x, int y, int cx, int cy,
                                std::uint32_t flags) {
  if (enter("SetWindowPos", args(window, insertAfter, x, y, cx, cy, hex(flags)))) return false;
  FakeWindow* w = find(window);
  if (w == nullptr) return false;
  // The move comes first and keeps the size; the resize below then grows from the new corner. A
  // window at 10, 10 sized 100 by 50, sent to 0, 0 with size 200 by 100, becomes 0, 0, 100, 50 and
  // then 0, 0, 200, 100.
  if (!(flags & win32::kSwpNoMove)) {
    const int width = w->rect.width();
    const int height = w->rect.height();
    w->rect = IntRect{x, y, x + width, y + height};
  }
  if (!(flags & win32::kSwpNoSize)) w->rect = IntRect{w->rect.left, w->rect.top, w->rect.left + cx, w->rect.top + cy};
  // Only the two topmost markers have an effect; any other insertAfter is just logged.
  if (!(flags & win32::kSwpNoZOrder)) {
    if (insertAfter == win32::kHwndTopmost) w->topmost = true;
    if (insertAfter == win32::kHwndNoTopmost) w->topmost = false;
  }
  if (flags & win32::kSwpShowWindow) w->visible = true;
  if (flags & win32::kSwpHideWindow) w->visible = false;
  return true;
}

std::optional<IntRect> FakeWin32Api::getWindowRect(win32::Handle window) {
  if (enter("GetWindowRect", args(window))) return std::nullopt;
  const FakeWindow* w = find(window);
  if (w == nullptr) return std::nullopt;
  return w->rect;
}

// Answers whether the window was visible before the call, not whether the call worked: showing a
// hidden window gives false, as a scripted failure does.
bool FakeWin32Api::showWindow(win32::Handle window, int command) {
  if (enter("ShowWindow", args(window, command))) return false;
  FakeWindow* w = find(window);
  if (w == nullptr) return false;
  const bool was = w->visible;
  switch (command) {
    case win32::kSwHide:
      w->visible = false;
      break;
    case win32::kSwShowNormal:
    case win32::kSwRestore:
    case win32::kSwShowNoActivate:
      w->visible = true;
      w->iconic = false;
      w->zoomed = false;
      // Showing without activation is the one command of this group that leaves the foreground
      // window alone.
      if (command != win32::kSwShowNoActivate) foreground = window;
      break;
    case win32::kSwShowMinimized:
    case win32::kSwMinimize:
    case win32::kSwShowMinNoActive:
      // A minimised window still counts as visible; isIconic() tells the two states apart.
      w->visible = true;
      w->iconic = true;
      break;
    case win32::kSwShowMaximized:
      w->visible = true;
      w->iconic = false;
      w->zoomed = true;
      foreground = window;
      break;
    default:
      w->visible = true;
      break;
  }
  return was;
}

bool FakeWin32Api::isWindowVisible(win32::Handle window) {
  if (enter("IsWindowVisible", args(window))) return false;
  const FakeWindow* w = find(window);
  return w != nullptr && w->visible;
}

bool FakeWin32Api::isIconic(win32::Handle window) {
  if (enter("IsIconic", args(window))) return false;
  const FakeWindow* w = find(window);
  return w != nullptr && w->iconic;
}

bool FakeWin32Api::isZoomed(win32::Handle window) {
  if (enter("IsZoomed", args(window))) return false;
  const FakeWindow* w = find(window);
  return w != nullptr && w->zoomed;
}

// A null class or title matches anything, while an empty string matches only an empty one. Windows
// are searched in handle order, so among several matches the lowest handle wins.
win32::Handle FakeWin32Api::findWindow(const std::optional<std::u16string>& className,
                                       const std::optional<std::u16string>& title) {
  if (enter("FindWindowW", args(quote16(className), quote16(title)))) return 0;
  for (const auto& [h, w] : windows)
    if ((!className || w.className == *className) && (!title || w.title == *title)) return h;
  return 0;
}

// The parameter is called a because the name args would hide the helper that formats the log line.
win32::Handle FakeWin32Api::createWindowEx(const Win32CreateWindow& a) {
  if (enter("CreateWindowExW", args(hex(a.exStyle), quote16(a.className), quote16(a.title), hex(a.style), a.x, a.y,
                                    a.width, a.height, a.parent, a.menu, a.instance)))
    return 0;
  FakeWindow w;
  w.className = a.className;
  w.title = a.title;
  w.style = a.style;
  w.exStyle = a.exStyle;
  w.rect = IntRect{a.x, a.y, a.x + a.width, a.y + a.height};
  // Visibility and topmost are derived from the style bits once, here; afterwards they are
  // separate fields. The process id stays 0, so addWindow() makes the window one of this process.
  w.visible = (a.style & win32::kWsVisible) != 0;
  w.topmost = (a.exStyle & win32::kWsExTopmost) != 0;
  return addWindow(std::move(w));
}

bool FakeWin32Api::destroyWindow(win32::Handle window) {
  if (enter("DestroyWindow", args(window))) return false;
  return windows.erase(window) > 0;
}

bool FakeWin32Api::setLayeredWindowAttributes(win32::Handle window, std::uint32_t colorKey, std::uint8_t alpha,
                                              std::uint32_t flags) {
  // The cast makes alpha print as a number; an 8-bit value would be streamed as a character, 65 as
  // A.
  if (enter("SetLayeredWindowAttributes", args(window, colorKey, static_cast<int>(alpha), flags))) return false;
  FakeWindow* w = find(window);
  if (w == nullptr) return false;
  w->alpha = alpha;
  return true;
}

win32::Handle FakeWin32Api::getForegroundWindow() { return enter("GetForegroundWindow", "") ? 0 : foreground; }
win32::Handle FakeWin32Api::getShellWindow() { return enter("GetShellWindow", "") ? 0 : shellWindow; }
win32::Handle FakeWin32Api::getDesktopWindow() { return enter("GetDesktopWindow", "") ? 0 : desktopWindow; }

// Answers the process id, not a thread id; 0 means failure or an unknown window.
std::uint32_t FakeWin32Api::getWindowThreadProcessId(win32::Handle window) {
  if (enter("GetWindowThreadProcessId", args(window))) return 0;
  const FakeWindow* w = find(window);
  return w == nullptr ? 0 : w->processId;
}

// An empty class name is answered like a failure, and longer names are cut to 255 UTF-16 units.
std::optional<std::u16string> FakeWin32Api::getClassName(win32::Handle window) {
  if (enter("GetClassNameW", args(window))) return std::nullopt;
  const FakeWindow* w = find(window);
  if (w == nullptr || w->className.empty()) return std::nullopt;
  return w->className.substr(0, 255);
}

ClassRegistration FakeWin32Api::registerClass(const Win32WindowClass& c) {
  if (enter("RegisterClassW", args(hex(c.style), hex(static_cast<std::uintptr_t>(c.windowProc)), c.instance,
                                   c.background, quote16(c.className))))
    return ClassRegistration::failed;
  // insert() reports whether the name was new, so a test can provoke alreadyExists by putting the
  // name in registeredClasses beforehand.
  if (!registeredClasses.insert(c.className).second) return ClassRegistration::alreadyExists;
  return ClassRegistration::registered;
}

// Keeps only the bounding box; the corner ellipse is seen just in the log. The region stays in
// regions_, and so in liveRegions(), until it is deleted or handed to a window.
win32::Handle FakeWin32Api::createRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                                               int ellipseHeight) {
  if (enter("CreateRoundRectRgn", args(left, top, right, bottom, ellipseWidth, ellipseHeight))) return 0;
  const win32::Handle h = nextObject_++;
  regions_[h] = {IntRect{left, top, right, bottom}};
  return h;
}

// The destination must already exist, as in Win32. Its old content is replaced by the boxes of
// both sources; mode is only logged.
int FakeWin32Api::combineRgn(win32::Handle destination, win32::Handle source1, win32::Handle source2, int mode) {
  if (enter("CombineRgn", args(destination, source1, source2, mode))) return win32::kRegionError;
  if (!regions_.contains(destination) || !regions_.contains(source1) || !regions_.contains(source2))
    return win32::kRegionError;
  // Working on a copy lets the destination also be one of the sources: combining [a] with [b] into
  // the first gives [a, b].
  std::vector<IntRect> parts = regions_[source1];
  for (const auto& r : regions_[source2]) parts.push_back(r);
  regions_[destination] = parts;
  return 3;  // COMPLEXREGION
}

// Only regions can be deleted; a stock object, or a region that a window has taken over, gives
// false.
bool FakeWin32Api::deleteObject(win32::Handle object) {
  if (enter("DeleteObject", args(object))) return false;
  return regions_.erase(object) > 0;
}

win32::Handle FakeWin32Api::getStockObject(int index) {
  if (enter("GetStockObject", args(index))) return 0;
  return 0x8000 + index;
}

// Region 0 removes the window's region. On any failure the region stays in the table and still
// belongs to the caller, who has to delete it.
int FakeWin32Api::setWindowRgn(win32::Handle window, win32::Handle region, bool redraw) {
  if (enter("SetWindowRgn", args(window, region, redraw ? 1 : 0))) return 0;
  FakeWindow* w = find(window);
  if (w == nullptr) return 0;
  if (region == 0) {
    w->region.clear();
    return 1;
  }
  auto it = regions_.find(region);
  if (it == regions_.end()) return 0;
  w->region = it->second;
  regions_.erase(it);  // the window owns it now
  return 1;
}

// Answers 0 for success and a negative code otherwise, with different codes for a scripted failure
// and an unknown window.
std::int32_t FakeWin32Api::dwmSetWindowAttribute(win32::Handle window, std::uint32_t attribute, std::uint32_t value) {
  if (enter("DwmSetWindowAttribute", args(window, attribute, hex(value)))) return static_cast<std::int32_t>(0x80070057);
  FakeWindow* w = find(window);
  if (w == nullptr) return static_cast<std::int32_t>(0x80070006);
  w->dwm[attribute] = value;
  return 0;
}

Win32DwmRead FakeWin32Api::dwmGetWindowAttribute(win32::Handle window, std::uint32_t attribute) {
  if (enter("DwmGetWindowAttribute", args(window, attribute)))
    return Win32DwmRead{static_cast<std::int32_t>(0x80070057), 0};
  FakeWindow* w = find(window);
  if (w == nullptr) return Win32DwmRead{static_cast<std::int32_t>(0x80070006), 0};
  auto it = w->dwm.find(attribute);
  // An attribute that was never written reads as 0 with a success code, so the result alone does
  // not show whether it was set.
  return Win32DwmRead{0, it == w->dwm.end() ? 0u : it->second};
}

// Lists monitors in the order they were added; an empty list means either no monitors or a
// scripted failure.
std::vector<win32::Handle> FakeWin32Api::enumDisplayMonitors() {
  if (enter("EnumDisplayMonitors", "")) return {};
  std::vector<win32::Handle> out;
  for (const auto& m : monitors) out.push_back(m.handle);
  return out;
}

std::optional<Win32MonitorInfo> FakeWin32Api::getMonitorInfo(win32::Handle monitor) {
  if (enter("GetMonitorInfoW", args(monitor))) return std::nullopt;
  for (const auto& m : monitors)
    if (m.handle == monitor) return Win32MonitorInfo{m.rect, m.work, m.primary ? win32::kMonitorInfoPrimary : 0u};
  return std::nullopt;
}

// No value can also come from a known monitor whose dpi the test has set to none.
std::optional<std::uint32_t> FakeWin32Api::getDpiForMonitor(win32::Handle monitor) {
  if (enter("GetDpiForMonitor", args(monitor))) return std::nullopt;
  for (const auto& m : monitors)
    if (m.handle == monitor) return m.dpi;
  return std::nullopt;
}

// Judges by the centre of the area, not by overlap. A window from x 1800 to 2100 has its centre at
// 1950: on a monitor from 1920 to 3840 that is distance 0, on one from 0 to 1920 dx is 31, so the
// second is chosen.
win32::Handle FakeWin32Api::nearestMonitor(const IntRect& area) const {
  const Win32Point centre{area.left + area.width() / 2, area.top + area.height() / 2};
  win32::Handle best = 0;
  long long bestDistance = LLONG_MAX;
  for (const auto& m : monitors) {
    const long long d = distance2(m.rect, centre);
    // The strict comparison lets the monitor added first win a tie; with no monitors the answer
    // stays 0.
    if (d < bestDistance) {
      bestDistance = d;
      best = m.handle;
    }
  }
  return best;
}

win32::Handle FakeWin32Api::monitorFromPoint(Win32Point point, std::uint32_t flags) {
  if (enter("MonitorFromPoint", args(point.x, point.y, flags))) return 0;
  // A one-pixel area has the point itself as its centre. The flags are only logged, so a point off
  // every monitor still gets the nearest one.
  return nearestMonitor(IntRect{point.x, point.y, point.x + 1, point.y + 1});
}

win32::Handle FakeWin32Api::monitorFromWindow(win32::Handle window, std::uint32_t flags) {
  if (enter("MonitorFromWindow", args(window, flags))) return 0;
  const FakeWindow* w = find(window);
  if (w == nullptr) return 0;
  return nearestMonitor(w->rect);
}

std::optional<Win32Point> FakeWin32Api::getCursorPos() {
  if (enter("GetCursorPos", "")) return std::nullopt;
  return cursor;
}

std::uint32_t FakeWin32Api::getCurrentProcessId() { return enter("GetCurrentProcessId", "") ? 0 : processId; }

win32::Handle FakeWin32Api::getModuleHandle(const std::optional<std::u16string>& moduleName) {
  if (enter("GetModuleHandleW", quote16(moduleName))) return 0;
  // A null name is looked up as the empty string, whose default entry is 0x400000.
  auto it = modules.find(moduleName.value_or(u""));
  return it == modules.end() ? 0 : it->second;
}

// All modules share one export table, so any module handle except 0 finds the same names.
std::intptr_t FakeWin32Api::getProcAddress(win32::Handle module, const std::string& name) {
  if (enter("GetProcAddress", args(module, "\"" + name + "\""))) return 0;
  if (module == 0) return 0;
  auto it = exports.find(name);
  return it == exports.end() ? 0 : it->second;
}

// The clock stands still until the test changes tickCount.
std::uint32_t FakeWin32Api::getTickCount() { return enter("GetTickCount", "") ? 0 : tickCount; }

std::optional<std::uint32_t> FakeWin32Api::lastInputTick() {
  if (enter("GetLastInputInfo", "")) return std::nullopt;
  return lastInput;
}

std::optional<std::int32_t> FakeWin32Api::queryUserNotificationState() {
  if (enter("SHQueryUserNotificationState", "")) return std::nullopt;
  return notificationState;
}

// The argument in the log is fixed text, so the line always reads CallNtPowerInformation(16).
std::optional<std::uint32_t> FakeWin32Api::querySystemExecutionState() {
  if (enter("CallNtPowerInformation", "16")) return std::nullopt;
  return executionState;
}

// The requested access is logged but not passed to the registry, so refusing it has to be scripted
// with fail().
Win32RegistryOpen FakeWin32Api::regOpenKey(win32::Handle root, const std::u16string& subKey, std::uint32_t access) {
  if (enter("RegOpenKeyExW", args(root, quote16(subKey), hex(access))))
    return Win32RegistryOpen{win32::kErrorAccessDenied, 0};
  return registry.open(root, subKey);
}

Win32RegistryOpen FakeWin32Api::regCreateKey(win32::Handle root, const std::u16string& subKey, std::uint32_t access) {
  if (enter("RegCreateKeyExW", args(root, quote16(subKey), hex(access))))
    return Win32RegistryOpen{win32::kErrorAccessDenied, 0};
  return registry.openOrCreate(root, subKey);
}

// A scripted failure returns before the registry is told, so the key is not closed there.
std::int32_t FakeWin32Api::regCloseKey(win32::Handle key) {
  if (enter("RegCloseKey", args(key))) return 6;
  return registry.close(key);
}

std::optional<std::vector<std::u16string>> FakeWin32Api::regEnumKeyNames(win32::Handle key) {
  if (enter("RegEnumKeyExW", args(key))) return std::nullopt;
  return registry.subKeyNames(key);
}

std::optional<Win32RegistryValue> FakeWin32Api::regQueryValue(win32::Handle key, const std::u16string& name) {
  if (enter("RegQueryValueExW", args(key, quote16(name)))) return std::nullopt;
  return registry.query(key, name);
}

// Logs the type and size of the data, not its content; a test that needs the content reads it from
// registry.
std::int32_t FakeWin32Api::regSetValue(win32::Handle key, const std::u16string& name, const Win32RegistryValue& value) {
  if (enter("RegSetValueExW", args(key, quote16(name), value.type, value.data.size())))
    return win32::kErrorAccessDenied;
  return registry.set(key, name, value);
}

std::int32_t FakeWin32Api::regDeleteValue(win32::Handle key, const std::u16string& name) {
  if (enter("RegDeleteValueW", args(key, quote16(name)))) return win32::kErrorAccessDenied;
  return registry.remove(key, name);
}

std::int32_t FakeWin32Api::playSound(const void* sound, win32::Handle module, std::uint32_t flags) {
  // The log says only "null" or "sound", because an address would differ between runs. The pointer
  // itself goes to soundsPlayed, for successful calls only, null included.
  if (enter("PlaySoundW", args(sound == nullptr ? "null" : "sound", module, hex(flags)))) return 0;
  soundsPlayed.emplace_back(sound, flags);
  return 1;
}

bool FakeWin32Api::messageBeep(std::uint32_t type) { return !enter("MessageBeep", args(hex(type))); }

}  // namespace pelu
