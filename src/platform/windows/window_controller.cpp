#include "platform/windows/window_controller.h"

#include <QTimer>

#include "base/error_reporter.h"
#include "platform/windows/ffi/user32_ext.h"
#include "platform/windows/qt_host_window_service.h"

namespace pelu {

using namespace win32;

WindowsWindowController::WindowsWindowController(Win32Api& api, HostWindowService& host, ShellTimers& timers)
    : api_(api), host_(host), timers_(timers), dims_(api, timers) {}

WindowsWindowController::~WindowsWindowController() { *alive_ = false; }

WindowsWindowController& WindowsWindowController::instance() {
  static WindowsWindowController controller(win32Api(), QtHostWindowService::shared(), qtShellTimers());
  return controller;
}

// --- start-up -----------------------------------------------------------------------------------

Job<std::intptr_t> WindowsWindowController::resolveHwnd() {
  return host_.nativeHandle()
      .recover([](std::exception_ptr) { return std::intptr_t{0}; })
      .then([this](const std::intptr_t& h) { return h != 0 ? h : user32::findOwnRunnerWindow(api_); });
}

Job<void> WindowsWindowController::init(bool startHidden) {
  if (initialised_) return Job<void>::fromValue();
  initialised_ = true;
  return host_.ensureInitialized()
      .then([this] { return host_.waitUntilReadyToShow(); })
      .then([this] { return host_.setPreventClose(true); })
      .then([this] {
        host_.setListener([this, alive = std::weak_ptr<bool>(alive_)](HostWindowEvent e) {
          if (alive.lock()) onHostEvent(e);
        });
        return resolveHwnd();
      })
      .then([this, startHidden](const std::intptr_t& h) {
        hwnd_ = h;
        if (hwnd_ == 0) return;
        if (startHidden) {
          mode_ = WindowMode::hidden;
          parkHidden();
          return;
        }
        mode_ = WindowMode::app;
        const bool visible = api_.isWindowVisible(hwnd_);
        applyAppStyle(false, visible);
        if (!visible) {
          host_.onFirstFrame([this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.lock()) return;
            if (mode_ == WindowMode::app && hwnd_ != 0 && !api_.isWindowVisible(hwnd_))
              api_.showWindow(hwnd_, kSwShowNormal);
          });
        }
      });
}

// --- the chain ----------------------------------------------------------------------------------

Job<void> WindowsWindowController::setMode(WindowMode mode, bool activate) {
  return chain_.enqueue([this, mode, activate] { return apply(mode, activate); });
}

Job<void> WindowsWindowController::showApp() {
  if (showAppHandler_) return showAppHandler_();
  return setMode(WindowMode::app, true);
}

Job<void> WindowsWindowController::hideApp() {
  if (hideAppHandler_) return hideAppHandler_();
  return setMode(WindowMode::hidden);
}

void WindowsWindowController::onWindowClose() {
  hideApp().onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "WindowsWindowController.close"); });
}

void WindowsWindowController::attachAppHandlers(std::function<Job<void>()> hideApp,
                                                std::function<Job<void>()> showApp) {
  hideAppHandler_ = std::move(hideApp);
  showAppHandler_ = std::move(showApp);
}

Job<void> WindowsWindowController::apply(WindowMode mode, bool activate) {
  if (hwnd_ == 0) {
    // Nothing can change on screen: keep the wish, but do not pretend it was carried out.
    mode_ = mode;
    if (!loggedNoWindow_) {
      loggedNoWindow_ = true;
      ErrorReporter::log("Window mode change without a window handle: ", enumText(mode));
    }
    return Job<void>::fromError(std::make_exception_ptr(WindowStateError("no window")));
  }
  return leaveFrame(0).then([this, mode, activate] { applyNow(mode, activate); });
}

Job<void> WindowsWindowController::leaveFrame(int attempt) {
  if (attempt >= kLeaveFrameTries || host_.frameIdle()) return Job<void>::fromValue();
  Job<void> out;
  QTimer::singleShot(0, [this, attempt, out, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.lock()) {
      out.fail("window controller disposed");
      return;
    }
    leaveFrame(attempt + 1).onDone([out](const Job<void>& done) { Job<void>::forwardInto(done, out); });
  });
  return out;
}

void WindowsWindowController::applyNow(WindowMode mode, bool activate) {
  if (mode_ == WindowMode::app && mode != WindowMode::app) {
    wasMinimised_ = api_.isIconic(hwnd_);
    saveAppRect();
  }
  if (mode != WindowMode::breakOverlay) {
    stopTopmost();
    dims_.dismiss();
  }
  mode_ = mode;
  switch (mode) {
    case WindowMode::pill: enterPopup(true); break;
    case WindowMode::breakOverlay: enterPopup(false); break;
    case WindowMode::app: {
      const bool restoreMinimised = wasMinimised_ && !activate;
      wasMinimised_ = false;
      applyAppStyle(activate, !restoreMinimised);
      if (restoreMinimised) api_.showWindow(hwnd_, kSwShowMinNoActive);
      break;
    }
    case WindowMode::hidden: parkHidden(); break;
  }
}

// --- shapes -------------------------------------------------------------------------------------

void WindowsWindowController::saveAppRect() {
  if (api_.isIconic(hwnd_) || api_.isZoomed(hwnd_) || !api_.isWindowVisible(hwnd_)) return;
  const auto rect = user32::windowRect(api_, hwnd_);
  if (rect && !rect->isEmpty()) savedAppBounds_ = *rect;
}

void WindowsWindowController::parkHidden() {
  api_.showWindow(hwnd_, kSwHide);
  applyAppStyle(false, false);
}

void WindowsWindowController::unMinMax() {
  if (api_.isIconic(hwnd_) || api_.isZoomed(hwnd_)) api_.showWindow(hwnd_, kSwShowNoActivate);
}

void WindowsWindowController::applyAppStyle(bool activate, bool show) {
  // Bringing a hidden window out of its minimised or maximised state must not leave it shown.
  const bool hidden = !api_.isWindowVisible(hwnd_);
  unMinMax();
  if (!show && hidden && api_.isWindowVisible(hwnd_)) api_.showWindow(hwnd_, kSwHide);
  const std::uint32_t style = (user32::windowStyle(api_, hwnd_) & ~kWsPopup) | kWsOverlappedWindow;
  const std::uint32_t exStyle =
      (user32::windowExStyle(api_, hwnd_) & ~(kWsExNoActivate | kWsExToolWindow)) | kWsExAppWindow;
  setStyles(style, exStyle);
  user32::removeRegion(api_, hwnd_);
  user32::setCornerPreference(api_, hwnd_, kDwmCornerDefault);
  applyChromeNow();
  const IntRect bounds = appBounds();
  user32::setWindowBounds(api_, hwnd_, kHwndNoTopmost, bounds, kSwpFrameChanged | kSwpNoActivate);
  user32::setWindowBounds(api_, hwnd_, kHwndNoTopmost, bounds, kSwpNoActivate);
  if (show) api_.showWindow(hwnd_, activate ? kSwShowNormal : kSwShowNoActivate);
}

IntRect WindowsWindowController::appBounds() {
  if (savedAppBounds_) return *savedAppBounds_;
  std::optional<MonitorInfo> monitor = user32::cursorMonitor(api_);
  if (!monitor) monitor = monitorAt(user32::enumMonitors(api_));
  if (monitor) return centeredBounds(monitor->work, monitor->scale);
  return kFallbackAppBounds;
}

MonitorInfo WindowsWindowController::targetMonitor() {
  if (auto m = user32::cursorMonitor(api_)) return *m;
  if (auto m = monitorAt(user32::enumMonitors(api_))) return *m;
  throw WindowStateError("no monitor");
}

void WindowsWindowController::setStyles(std::uint32_t style, std::uint32_t exStyle) {
  const std::uint32_t current = user32::windowExStyle(api_, hwnd_);
  if (api_.isWindowVisible(hwnd_) && ((current ^ exStyle) & (kWsExAppWindow | kWsExToolWindow)) != 0)
    api_.showWindow(hwnd_, kSwHide);
  user32::setWindowStyle(api_, hwnd_, style);
  user32::setWindowExStyle(api_, hwnd_, exStyle);
}

void WindowsWindowController::enterPopup(bool pill) {
  const MonitorInfo monitor = targetMonitor();
  const IntRect rect = pill ? pillBounds(monitor.work, monitor.scale) : monitor.rect;
  unMinMax();
  const std::uint32_t style = (user32::windowStyle(api_, hwnd_) & ~kWsPopupRemove) | kWsPopup;
  std::uint32_t exStyle =
      (user32::windowExStyle(api_, hwnd_) & ~(kWsExNoActivate | kWsExAppWindow | kWsExToolWindow)) | kWsExToolWindow;
  if (pill) exStyle |= kWsExNoActivate;
  setStyles(style, exStyle);
  user32::setCornerPreference(api_, hwnd_, kDwmCornerDoNotRound);
  user32::setBorderColorNone(api_, hwnd_);
  user32::setWindowBounds(api_, hwnd_, kHwndTopmost, rect, kSwpShowWindow | kSwpFrameChanged | kSwpNoActivate);
  user32::setWindowBounds(api_, hwnd_, kHwndTopmost, rect, kSwpShowWindow | kSwpNoActivate);
  if (pill) {
    user32::setStickerPillRegion(api_, hwnd_, rect.width(), rect.height(), pillShadowPx(monitor.scale));
    return;
  }
  user32::removeRegion(api_, hwnd_);
  std::vector<IntRect> others;
  for (const auto& m : otherMonitors(user32::enumMonitors(api_), monitor)) others.push_back(m.rect);
  dims_.show(others);
  startTopmost(rect);
}

void WindowsWindowController::startTopmost(const IntRect& rect) {
  stopTopmost();
  topmost_ = timers_.every(kTopmostPeriod, [this, rect] {
    if (mode_ != WindowMode::breakOverlay || hwnd_ == 0) return;
    user32::setWindowBounds(api_, hwnd_, kHwndTopmost, rect, kSwpShowWindow | kSwpNoActivate);
    dims_.reassertTopmost();
  });
}

void WindowsWindowController::stopTopmost() { topmost_.reset(); }

// --- title bar ----------------------------------------------------------------------------------

void WindowsWindowController::applyChrome(std::shared_ptr<const ChromeColors> tokens) {
  if (tokens == chrome_) return;  // the very same set: nothing to repaint
  chrome_ = std::move(tokens);
  applyChromeNow();
}

void WindowsWindowController::applyChromeNow() {
  if (hwnd_ == 0) return;
  if (!chrome_) {
    user32::setBorderColorDefault(api_, hwnd_);
    return;
  }
  const bool dark = relativeLuminance(chrome_->background) < 0.5;
  user32::setTitleBarColors(api_, hwnd_, chrome_->windowBorder, chrome_->background, dark, chrome_->inkMuted);
}

// --- events and the end -------------------------------------------------------------------------

void WindowsWindowController::onHostEvent(HostWindowEvent event) {
  if (event == HostWindowEvent::shown && mode_ == WindowMode::hidden && hwnd_ != 0 && api_.isWindowVisible(hwnd_))
    showApp().onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "WindowsWindowController.shown"); });
  if (event == HostWindowEvent::close) onWindowClose();
}

Job<void> WindowsWindowController::quit() {
  stopTopmost();
  dims_.dismiss();
  Job<void> tray = Job<void>::fromValue();
  if (trayDestroyer_) {
    try {
      tray = trayDestroyer_().settled();
    } catch (...) {
      // A tray icon that cannot be removed does not hold up the quit.
    }
  }
  return tray.then([this] { return host_.setPreventClose(false); }).then([this] { return host_.destroy(); });
}

}  // namespace pelu
