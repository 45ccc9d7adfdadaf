/*
 * Carries requests to show, hide or reshape the program's window from callers and host events to
 * WindowShapes. setMode() queues a change; when its turn comes, it waits for the host to finish
 * its frame and then runs on the native window. init() has to come first, since it attaches the
 * handle without which changes are only recorded and fail. Callbacks that may outlive the
 * controller hold a weak reference to its life flag and do nothing useful once it is gone.
 */
#include "platform/windows/window_controller.h"

#include <QCoreApplication>
#include <QTimer>

#include "base/error_reporter.h"
#include "platform/windows/ffi/user32_ext.h"
#include "platform/windows/qt_host_window_service.h"

namespace pelu {

using namespace win32;

WindowsWindowController::WindowsWindowController(Win32Api& api, HostWindowService& host, TimerSource& timers)
    : api_(api), host_(host), shapes_(api, timers) {}

WindowsWindowController::~WindowsWindowController() { *alive_ = false; }

namespace {
WindowsWindowController* sharedController = nullptr;
}

// The shared controller ends with the application object, not among the program's statics:
// its timers, dim windows and pending window jobs go while the toolkit and the window's
// users are still there. Without an application object it lives on to the end.
WindowsWindowController& WindowsWindowController::instance() {
  // The check and the creation are not locked, so the first use must not come from two threads at
  // once.
  if (sharedController == nullptr) {
    sharedController = new WindowsWindowController(win32Api(), QtHostWindowService::shared(), qtTimerSource());
    if (QCoreApplication::instance() != nullptr) {
      qAddPostRoutine([] {
        delete sharedController;
        // Cleared so that a later instance() call does not return the deleted controller.
        sharedController = nullptr;
      });
    }
  }
  return *sharedController;
}

// --- start-up -----------------------------------------------------------------------------------

Job<std::intptr_t> WindowsWindowController::resolveHwnd() {
  // A failed lookup counts as handle 0, and 0 starts the search for the program's own window. The
  // result can still be 0, which init() has to handle.
  return host_.nativeHandle()
      .recover([](std::exception_ptr) { return std::intptr_t{0}; })
      .then([this](const std::intptr_t& h) { return h != 0 ? h : user32::findOwnRunnerWindow(api_); });
}

Job<void> WindowsWindowController::init(bool startHidden) {
  if (initialised_) return Job<void>::fromValue();
  // Set before the work begins: a second call answers at once with a finished job, even while the
  // first is still running.
  initialised_ = true;
  return host_.ensureInitialized()
      .then([this] { return host_.waitUntilReadyToShow(); })
      .then([this] { return host_.setPreventClose(true); })
      .then([this] {
        // alive_ is the flag's only lasting owner, so after the controller's end lock() gives null
        // and the event is dropped.
        host_.setListener([this, alive = std::weak_ptr<bool>(alive_)](HostWindowEvent e) {
          if (alive.lock()) onHostEvent(e);
        });
        return resolveHwnd();
      })
      .then([this, startHidden](const std::intptr_t& h) {
        shapes_.attach(h);
        // Start-up still succeeds without a window; later mode changes then fail in apply().
        if (h == 0) return;
        if (startHidden) {
          shapes_.startHidden();
          return;
        }
        // False here means that the window is styled but not yet visible. Showing it waits for the
        // first frame, and is skipped if the mode has changed by then.
        if (!shapes_.startApp()) {
          host_.onFirstFrame([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock()) shapes_.showAppIfStillHidden();
          });
        }
      });
}

// --- the chain ----------------------------------------------------------------------------------

Job<void> WindowsWindowController::setMode(WindowMode mode, bool activate) {
  return chain_.enqueue([this, mode, activate] { return apply(mode, activate); });
}

Job<void> WindowsWindowController::showApp() {
  // An attached handler replaces the direct mode change; nothing is queued here in that case.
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

// Hide comes first, then show. Both have the same type, so swapped arguments would still compile.
void WindowsWindowController::attachAppHandlers(std::function<Job<void>()> hideApp,
                                                std::function<Job<void>()> showApp) {
  hideAppHandler_ = std::move(hideApp);
  showAppHandler_ = std::move(showApp);
}

Job<void> WindowsWindowController::apply(WindowMode mode, bool activate) {
  if (shapes_.window() == 0) {
    // Nothing can change on screen: keep the wish, but do not pretend it was carried out.
    shapes_.recordMode(mode);
    // Logged once per controller, though every such change fails.
    if (!loggedNoWindow_) {
      loggedNoWindow_ = true;
      ErrorReporter::log("Window mode change without a window handle: ", enumText(mode));
    }
    return Job<void>::fromError(std::make_exception_ptr(WindowStateError("no window")));
  }
  return leaveFrame(0).then([this, mode, activate] { shapes_.apply(mode, activate); });
}

Job<void> WindowsWindowController::leaveFrame(int attempt) {
  // Attempts 0 to 19 may each put the change off by one event-loop turn; attempt 20 goes ahead
  // even if the host is still busy, so a mode change cannot wait forever.
  if (attempt >= kLeaveFrameTries || host_.frameIdle()) return Job<void>::fromValue();
  Job<void> out;
  QTimer::singleShot(0, [this, attempt, out, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.lock()) {
      // The job must end in some way, or whoever waits on it would never be answered.
      out.fail("window controller disposed");
      return;
    }
    leaveFrame(attempt + 1).onDone([out](const Job<void>& done) { Job<void>::forwardInto(done, out); });
  });
  return out;
}

// --- title bar ----------------------------------------------------------------------------------

void WindowsWindowController::applyChrome(std::shared_ptr<const ChromeColors> tokens) {
  shapes_.applyChrome(std::move(tokens));
}

// --- events and the end -------------------------------------------------------------------------

void WindowsWindowController::onHostEvent(HostWindowEvent event) {
  // A window shown while the mode is hidden was shown from elsewhere, so the app mode follows it.
  // The visibility check ignores an event that arrives after the window has gone again.
  // WindowShapes::apply() stores the new mode before showing anything, so entering another shape
  // is not mistaken for this.
  if (event == HostWindowEvent::shown && shapes_.mode() == WindowMode::hidden && shapes_.window() != 0 &&
      api_.isWindowVisible(shapes_.window()))
    showApp().onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "WindowsWindowController.shown"); });
  // init() made the host hold back the real close, so closing the window only hides the app.
  if (event == HostWindowEvent::close) onWindowClose();
}

Job<void> WindowsWindowController::quit() {
  // First of all, so that the z-order timer no longer touches a window about to be destroyed.
  shapes_.stop();
  Job<void> tray = Job<void>::fromValue();
  if (trayDestroyer_) {
    try {
      // The try covers a destroyer that throws at once, settled() one whose job fails later.
      tray = trayDestroyer_().settled();
    } catch (...) {
      // A tray icon that cannot be removed does not hold up the quit.
    }
  }
  return tray.then([this] { return host_.setPreventClose(false); }).then([this] { return host_.destroy(); });
}

}  // namespace pelu
