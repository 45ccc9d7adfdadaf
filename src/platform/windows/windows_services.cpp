/*
 * Builds the desktop services around one window controller and takes them down again.
 * createWindowsServices makes sure the window is initialised before it creates anything, and uses
 * a part from WindowsShellParts in place of a default where one is given. The bundle shares
 * ownership of the services but only borrows the window, the api and the timers, which must
 * outlive it. On quit, sampling stops first, then the tray is disposed of, and the window goes
 * last.
 */
#include "platform/windows/windows_services.h"

#include <QCoreApplication>
#include <QDir>

#include "platform/windows/consent_store.h"
#include "platform/windows/ffi/session_probe.h"
#include "platform/windows/launch_at_sign_in.h"
#include "platform/windows/quiet_detectors.h"
#include "platform/windows/windows_autostart.h"
#include "platform/windows/windows_notification_service.h"
#include "platform/windows/windows_tray.h"

namespace pelu {

std::u16string runningExecutablePath() {
  return QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdU16String();
}

Job<WindowsWindowController*> initWindowsShell(bool startHidden, WindowsWindowController* window) {
  WindowsWindowController* controller = window != nullptr ? window : &WindowsWindowController::instance();
  return controller->init(startHidden).then([controller] { return controller; });
}

Job<std::shared_ptr<WindowsServiceBundle>> createWindowsServices(std::shared_ptr<HistoryStore> history,
                                                                 WindowsShellParts parts) {
  WindowsWindowController* window = parts.window != nullptr ? parts.window : &WindowsWindowController::instance();
  // A window that is already initialised keeps its mode, from which appVisible is taken below.
  Job<void> ready = window->initialised() ? Job<void>::fromValue() : window->init(false);
  // The closure keeps its own history and parts, because the job may complete after this function
  // has returned; mutable lets history be moved out at the end.
  return ready.then([window, history, parts = std::move(parts)]() mutable {
    Win32Api& api = parts.api != nullptr ? *parts.api : win32Api();
    // The detectors call their lambdas long after this step has ended, so they copy a pointer to
    // the api and not a reference to a local name.
    Win32Api* apiPtr = &api;
    TimerSource& timers = parts.timers != nullptr ? *parts.timers : qtTimerSource();

    auto bundle = std::make_shared<WindowsServiceBundle>();
    bundle->window = window;
    const bool appVisible = window->mode() == WindowMode::app;
    bundle->presenter = std::make_shared<WindowsBreakPresenter>(
        appVisible, [window](WindowMode mode, bool activate) { return window->setMode(mode, activate); },
        parts.frameWaiter ? parts.frameWaiter
                          : WindowsBreakPresenter::FrameWaiter(&WindowsBreakPresenter::waitForHostFrame),
        timers);
    // The window can outlive the bundle. Through weak pointers its handlers neither keep the
    // presenter alive nor reach one that is gone; they then answer with a completed job.
    std::weak_ptr<WindowsBreakPresenter> presenter = bundle->presenter;
    window->attachAppHandlers(
        [presenter] {
          auto p = presenter.lock();
          return p ? p->hideApp() : Job<void>::fromValue();
        },
        [presenter] {
          auto p = presenter.lock();
          return p ? p->showApp() : Job<void>::fromValue();
        });

    bundle->activity = std::make_shared<WindowsActivitySource>(api, timers, WindowsActivitySource::kInterval);

    // One path serves both the meeting detector and the sign-in entry, so a path given in parts
    // changes both.
    const std::u16string exePath = parts.exePath.empty() ? runningExecutablePath() : parts.exePath;
    auto meeting = std::make_shared<MeetingDetector>([apiPtr] { return RegistryConsentStoreReader(*apiPtr).read(); },
                                                     exePath, MeetingDetector::kMinRefresh);
    auto foreground = parts.foreground ? parts.foreground : std::function<std::optional<ForegroundInfo>()>([apiPtr] {
      return sessionForegroundInfo(*apiPtr);
    });
    auto quiet = std::make_shared<WindowsQuietDetector>([apiPtr] { return queryUserNotificationState(*apiPtr); },
                                                        std::move(foreground));
    auto quietUnion = std::make_shared<UnionQuietDetector>(std::vector<std::shared_ptr<QuietDetector>>{quiet, meeting});

    auto notifications = std::make_shared<WindowsNotificationService>(bundle->presenter);
    bundle->tray = parts.makeTray ? parts.makeTray() : std::shared_ptr<TrayService>(createWindowsTray());

    setUpLaunchAtSignIn(std::make_shared<LaunchAtSignIn>(api, autostart::kAppName, autostartExePath(exePath),
                                                         std::vector<std::u16string>{autostart::kHiddenArg}));

    PlatformServices& s = bundle->services;
    s.kind = PlatformKind::windows;
    s.history = std::move(history);
    s.activity = bundle->activity;
    s.quiet = quietUnion;
    s.presenter = bundle->presenter;
    s.notifications = notifications;
    s.tray = bundle->tray;
    // Made without a registration, so it looks up the process-wide one at each call; creating
    // another bundle replaces the registration for this one too.
    s.autostart = std::make_shared<WindowsAutostart>();
    return bundle;
  });
}

Job<void> WindowsServiceBundle::quit() const {
  // Local copies let the later steps run even if the bundle is released before the job completes.
  auto activitySource = activity;
  auto trayService = tray;
  WindowsWindowController* controller = window;
  Job<void> stopped = activitySource ? invokeJob([&] { return activitySource->stop(); }) : Job<void>::fromValue();
  return stopped.then([trayService] { return trayService ? trayService->dispose() : Job<void>::fromValue(); })
      .then([controller] { return controller != nullptr ? controller->quit() : Job<void>::fromValue(); });
}

}  // namespace pelu
