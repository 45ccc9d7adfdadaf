#include "platform/windows/dim_windows.h"

#include <cmath>

namespace pelu {

namespace {
// The class is registered once per process; it stays registered until the process ends.
bool classRegistered = false;
}  // namespace

DimWindows::DimWindows(Win32Api& api, TimerSource& timers) : api_(api), timers_(timers) {}

DimWindows::~DimWindows() {
  try {
    dismiss();
  } catch (...) {
    // Destruction goes on; the system removes a process's windows when it ends.
  }
}

void DimWindows::resetClassRegistrationForTests() { classRegistered = false; }

int DimWindows::dimAlphaAt(std::chrono::microseconds elapsed) {
  const auto t = elapsed.count();
  const auto full = std::chrono::duration_cast<std::chrono::microseconds>(kFadeTime).count();
  if (t <= 0) return 0;
  if (t >= full) return kFullAlpha;
  // Round half away from zero in integers: (2·200·t + full) / (2·full).
  return static_cast<int>((2 * kFullAlpha * t + full) / (2 * full));
}

bool DimWindows::ensureClass() {
  if (classRegistered) return true;
  const win32::Handle user32 = api_.getModuleHandle(std::u16string(u"user32.dll"));
  if (user32 == 0) return false;
  const std::intptr_t defWindowProc = api_.getProcAddress(user32, "DefWindowProcW");
  if (defWindowProc == 0) return false;
  Win32WindowClass wc;
  wc.style = 0;
  wc.windowProc = defWindowProc;
  wc.instance = api_.getModuleHandle(std::nullopt);
  wc.background = api_.getStockObject(win32::kBlackBrush);
  wc.className = kClassName;
  // Only a registration that took (or found the class already there) counts; a failed one is
  // tried again by the next show instead of switching dimming off for good.
  const ClassRegistration result = api_.registerClass(wc);
  if (result == ClassRegistration::failed) return false;
  classRegistered = true;
  return true;
}

void DimWindows::show(const std::vector<IntRect>& rects) {
  dismiss();
  if (rects.empty()) return;
  if (!ensureClass()) return;
  const win32::Handle instance = api_.getModuleHandle(std::nullopt);
  for (const IntRect& r : rects) {
    Win32CreateWindow args;
    args.exStyle = kExStyle;
    args.className = kClassName;
    args.title = kTitle;
    args.style = kStyle;
    args.x = r.left;
    args.y = r.top;
    args.width = r.width();
    args.height = r.height();
    args.instance = instance;
    const win32::Handle h = api_.createWindowEx(args);
    if (h == 0) continue;
    windows_.push_back(h);  // kept at once, so dismiss destroys it even if a later call throws
    api_.setLayeredWindowAttributes(h, 0, 0, win32::kLwaAlpha);
    api_.showWindow(h, win32::kSwShowNoActivate);
    api_.setWindowPos(h, win32::kHwndTopmost, r.left, r.top, r.width(), r.height(),
                      win32::kSwpShowWindow | win32::kSwpNoActivate);
  }
  if (windows_.empty()) return;
  fadeStart_ = timers_.now();
  fade_ = timers_.every(kFrame, [this] { fadeTick(); });
}

void DimWindows::fadeTick() {
  const int alpha = dimAlphaAt(timers_.now() - fadeStart_);
  for (win32::Handle h : windows_)
    api_.setLayeredWindowAttributes(h, 0, static_cast<std::uint8_t>(alpha), win32::kLwaAlpha);
  if (alpha >= kFullAlpha) fade_.reset();
}

void DimWindows::reassertTopmost() {
  for (win32::Handle h : windows_)
    api_.setWindowPos(h, win32::kHwndTopmost, 0, 0, 0, 0,
                      win32::kSwpNoSize | win32::kSwpNoMove | win32::kSwpNoActivate | win32::kSwpShowWindow);
}

void DimWindows::dismiss() {
  fade_.reset();
  const std::vector<win32::Handle> windows = std::move(windows_);
  windows_.clear();
  for (win32::Handle h : windows) api_.destroyWindow(h);
}

}  // namespace pelu
