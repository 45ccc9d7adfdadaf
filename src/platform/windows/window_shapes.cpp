/*
 * Reshapes one native window between the app window, pill, break overlay and hidden state. apply()
 * first saves what the app window will need on its return, then ends the break's timer and dim
 * windows unless a break is entered, and finally restyles the window. App and hidden share
 * applyAppStyle(); pill and break share enterPopup(). The mode and the attached handle are shared
 * state that the timer rechecks on each tick. Changes must not overlap, as nothing here locks or
 * queues.
 */
#include "platform/windows/window_shapes.h"

#include "platform/windows/ffi/user32_ext.h"

namespace pelu {

using namespace win32;

WindowShapes::WindowShapes(Win32Api& api, TimerSource& timers) : api_(api), timers_(timers), dims_(api, timers) {}

// --- start-up -----------------------------------------------------------------------------------

void WindowShapes::startHidden() {
  mode_ = WindowMode::hidden;
  if (hwnd_ != 0) parkHidden();
}

bool WindowShapes::startApp() {
  mode_ = WindowMode::app;
  if (hwnd_ == 0) return false;
  const bool visible = api_.isWindowVisible(hwnd_);
  // Styles the window either way but leaves an invisible one invisible; showAppIfStillHidden() can
  // show it later.
  applyAppStyle(false, visible);
  return visible;
}

void WindowShapes::showAppIfStillHidden() {
  if (mode_ == WindowMode::app && hwnd_ != 0 && !api_.isWindowVisible(hwnd_)) api_.showWindow(hwnd_, kSwShowNormal);
}

// --- modes --------------------------------------------------------------------------------------

void WindowShapes::apply(WindowMode mode, bool activate) {
  if (hwnd_ == 0) throw WindowStateError("no window");
  // Only leaving the app shape records its state, and it must happen before enterPopup() restores
  // and moves the window. Going from pill to break therefore keeps the app's rectangle.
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
    case WindowMode::pill:
      enterPopup(true);
      break;
    case WindowMode::breakOverlay:
      enterPopup(false);
      break;
    case WindowMode::app: {
      // An app window that was minimised before a break goes back to minimised afterwards, unless
      // activation is asked for; then it opens normally.
      const bool restoreMinimised = wasMinimised_ && !activate;
      wasMinimised_ = false;
      applyAppStyle(activate, !restoreMinimised);
      if (restoreMinimised) api_.showWindow(hwnd_, kSwShowMinNoActive);
      break;
    }
    case WindowMode::hidden:
      parkHidden();
      break;
  }
}

void WindowShapes::stop() {
  stopTopmost();
  dims_.dismiss();
}

// --- shapes -------------------------------------------------------------------------------------

void WindowShapes::saveAppRect() {
  // In these states the window's rectangle is not its normal one (a minimised window reports a
  // parked position), so the last good rectangle is kept.
  if (api_.isIconic(hwnd_) || api_.isZoomed(hwnd_) || !api_.isWindowVisible(hwnd_)) return;
  const auto rect = user32::windowRect(api_, hwnd_);
  if (rect && !rect->isEmpty()) savedAppBounds_ = *rect;
}

void WindowShapes::parkHidden() {
  // Hidden first, so the change to the app's styles and bounds is not seen.
  api_.showWindow(hwnd_, kSwHide);
  applyAppStyle(false, false);
}

void WindowShapes::unMinMax() {
  // This command restores the window without activating it, but also makes it visible, so callers
  // that want it hidden must hide it again.
  if (api_.isIconic(hwnd_) || api_.isZoomed(hwnd_)) api_.showWindow(hwnd_, kSwShowNoActivate);
}

void WindowShapes::applyAppStyle(bool activate, bool show) {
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
  // Windows applies changed frame styles only with the frame-changed flag. The second call sets
  // the same rectangle again, so the bounds hold even if handling the new frame altered the size.
  // Both also take the window out of the topmost band in which pill and break put it.
  user32::setWindowBounds(api_, hwnd_, kHwndNoTopmost, bounds, kSwpFrameChanged | kSwpNoActivate);
  user32::setWindowBounds(api_, hwnd_, kHwndNoTopmost, bounds, kSwpNoActivate);
  if (show) api_.showWindow(hwnd_, activate ? kSwShowNormal : kSwShowNoActivate);
}

IntRect WindowShapes::appBounds() {
  // The saved rectangle wins; without one the app is centred on the pointer's monitor, then on one
  // from the enumeration, and last of all gets the fixed bounds.
  if (savedAppBounds_) return *savedAppBounds_;
  std::optional<MonitorInfo> monitor = user32::cursorMonitor(api_);
  if (!monitor) monitor = monitorAt(user32::enumMonitors(api_));
  if (monitor) return centeredBounds(monitor->work, monitor->scale);
  return kFallbackAppBounds;
}

MonitorInfo WindowShapes::targetMonitor() {
  if (auto m = user32::cursorMonitor(api_)) return *m;
  if (auto m = monitorAt(user32::enumMonitors(api_))) return *m;
  // Unlike the app window, pill and break have no fixed fallback. enterPopup() asks for the
  // monitor first, so this throws before any style is changed.
  throw WindowStateError("no monitor");
}

void WindowShapes::setStyles(std::uint32_t style, std::uint32_t exStyle) {
  const std::uint32_t current = user32::windowExStyle(api_, hwnd_);
  // The taskbar picks up these two bits only when a window is hidden and shown again. App to pill
  // changes both, so the window is hidden here and the caller shows it; pill to break leaves both
  // alone and avoids the flicker.
  if (api_.isWindowVisible(hwnd_) && ((current ^ exStyle) & (kWsExAppWindow | kWsExToolWindow)) != 0)
    api_.showWindow(hwnd_, kSwHide);
  user32::setWindowStyle(api_, hwnd_, style);
  user32::setWindowExStyle(api_, hwnd_, exStyle);
}

void WindowShapes::enterPopup(bool pill) {
  const MonitorInfo monitor = targetMonitor();
  // The pill stays within the work area, clear of the taskbar; the break covers the whole monitor.
  const IntRect rect = pill ? pillBounds(monitor.work, monitor.scale) : monitor.rect;
  unMinMax();
  const std::uint32_t style = (user32::windowStyle(api_, hwnd_) & ~kWsPopupRemove) | kWsPopup;
  std::uint32_t exStyle =
      (user32::windowExStyle(api_, hwnd_) & ~(kWsExNoActivate | kWsExAppWindow | kWsExToolWindow)) | kWsExToolWindow;
  if (pill) exStyle |= kWsExNoActivate;
  setStyles(style, exStyle);
  user32::setCornerPreference(api_, hwnd_, kDwmCornerDoNotRound);
  user32::setBorderColorNone(api_, hwnd_);
  // The pill never takes the keyboard; the break takes it and keeps it (keys typed during a
  // break must not reach the covered program).
  const std::uint32_t activation = pill ? kSwpNoActivate : 0u;
  // Shows the window with its new frame but without focus. The second call decides on focus:
  // SetWindowPos activates unless told not to, so the break's 0 takes the keyboard.
  user32::setWindowBounds(api_, hwnd_, kHwndTopmost, rect, kSwpShowWindow | kSwpFrameChanged | kSwpNoActivate);
  user32::setWindowBounds(api_, hwnd_, kHwndTopmost, rect, kSwpShowWindow | activation);
  if (pill) {
    user32::setStickerPillRegion(api_, hwnd_, rect.width(), rect.height(), pillShadowPx(monitor.scale));
    return;
  }
  // Otherwise a break entered from the pill would stay clipped to the pill's outline.
  user32::removeRegion(api_, hwnd_);
  std::vector<IntRect> others;
  for (const auto& m : otherMonitors(user32::enumMonitors(api_), monitor)) others.push_back(m.rect);
  dims_.show(others);
  startTopmost(rect);
}

void WindowShapes::startTopmost(const IntRect& rect) {
  stopTopmost();
  // The rectangle is copied, so the break stays on the monitor chosen at entry even if the pointer
  // moves to another.
  topmost_ = timers_.every(kTopmostPeriod, [this, rect] {
    // recordMode() and attach() can change the mode or handle without stopping this timer.
    if (mode_ != WindowMode::breakOverlay || hwnd_ == 0) return;
    // Focus taken away (another program activated itself) comes back to the break.
    const std::uint32_t activation = api_.getForegroundWindow() == hwnd_ ? kSwpNoActivate : 0u;
    user32::setWindowBounds(api_, hwnd_, kHwndTopmost, rect, kSwpShowWindow | activation);
    dims_.reassertTopmost();
  });
}

void WindowShapes::stopTopmost() { topmost_.reset(); }

// --- title bar ----------------------------------------------------------------------------------

void WindowShapes::applyChrome(std::shared_ptr<const ChromeColors> tokens) {
  if (tokens == chrome_) return;  // the very same set: nothing to repaint
  chrome_ = std::move(tokens);
  applyChromeNow();
}

void WindowShapes::applyChromeNow() {
  // Colours that arrive before a window is attached are kept and painted by the next
  // applyAppStyle().
  if (hwnd_ == 0) return;
  if (!chrome_) {
    user32::setBorderColorDefault(api_, hwnd_);
    return;
  }
  // Luminance runs from 0 for black to 1 for white, so a background at exactly 0.5 counts as
  // light.
  const bool dark = relativeLuminance(chrome_->background) < 0.5;
  user32::setTitleBarColors(api_, hwnd_, chrome_->windowBorder, chrome_->background, dark, chrome_->inkMuted);
}

}  // namespace pelu
