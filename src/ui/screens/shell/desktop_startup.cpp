/*
 * Brings the desktop program up as one chain of jobs, each step waiting for the result of the one
 * before. The stored onboarding answer decides whether the shell may start hidden; optional
 * sounds, platform services and controllers follow, and only then does the window get its root. A
 * shared DesktopProgram collects the hidden flag, services and controllers along the way and is
 * the chain's final result.
 */
#include "ui/screens/shell/desktop_startup.h"

#include <QCoreApplication>
#include <QPointer>

#include "app/async/error_reporter.h"
#include "app/desktop_scheduler_controller.h"
#include "data/prefs_store.h"
#include "platform/platform_services.h"
#include "platform/windows/desktop_sound_players.h"
#include "platform/windows/ffi/win32_api.h"
#include "platform/windows/qt_host_window_service.h"
#include "platform/windows/windows_services.h"
#include "ui/screens/shell/shell_window.h"

namespace pelu {

bool wantsHiddenStart(const QStringList& arguments) {
  // Argument 0 is the program's own path, so the search begins at 1. The match is exact and
  // case-sensitive.
  for (int i = 1; i < arguments.size(); ++i)
    if (arguments[i] == QStringLiteral("--hidden")) return true;
  return false;
}

Job<std::shared_ptr<DesktopProgram>> startDesktopProgram(ShellWindow& window, const QStringList& arguments,
                                                         DesktopStartupOptions options) {
  auto program = std::make_shared<DesktopProgram>();
  // The chain can outlive the window, so the last step reaches it through a pointer that turns
  // null when the window is destroyed.
  QPointer<ShellWindow> shell(&window);
  QtHostWindowService::shared().attach(&window);

  // The preference store and the hidden flag.
  const PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::windows);
  const bool wantHidden = wantsHiddenStart(arguments);

  return prefs.isOnboarded()
      .then([program, wantHidden](const bool& onboarded) {
        // A first run never starts hidden, even from the sign-in entry.
        program->startedHidden = wantHidden && onboarded;
        return initWindowsShell(program->startedHidden);
      })
      .then([](WindowsWindowController* const& controller) {
        // A window that starts shown but is not on screen yet is shown now.
        if (controller->mode() == WindowMode::app && controller->windowHandle() != 0 &&
            !win32Api().isWindowVisible(controller->windowHandle()))
          return controller->setMode(WindowMode::app, true);
        return Job<void>::fromValue();
      })
      .then([prefs, options] {
        if (options.installSounds) {
          installDesktopCueSoundPlayer();  // loads in the background
          // The rest-scene video check belongs here; it comes with the break screens.
          installAmbientPlayer();
        }
        return createPlatformServices(prefs);
      })
      .then([program, options](const AppServices& services) {
        // Kept in the program because the next step receives only the controllers and still needs
        // the Windows bundle.
        program->services = std::make_shared<AppServices>(services);
        return AppControllers::create(services, options.clock);
      })
      .then([program, shell, options](const std::shared_ptr<AppControllers>& controllers) {
        program->controllers = controllers;
        auto bundle = program->services->windows;
        if (auto* desktop = dynamic_cast<DesktopSchedulerController*>(controllers->scheduler().get());
            desktop != nullptr && bundle) {
          // Held weakly so the callback does not keep the presenter alive; once it is gone,
          // opening the app does nothing.
          std::weak_ptr<WindowsBreakPresenter> presenter = bundle->presenter;
          desktop->onOpenApp = [presenter] {
            if (auto p = presenter.lock())
              p->showApp().onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "Open app"); });
          };
          auto exit = options.exit ? options.exit : std::function<void()>([] { QCoreApplication::quit(); });
          // Exit runs only after the bundle's quit job has settled, so leaving the event loop does
          // not cut that work short. The callback owns a share of the bundle to keep it alive
          // until then.
          desktop->onQuit = [bundle, exit] { return bundle->quit().settled().then([exit] { exit(); }); };
        }
        if (shell) shell->setRoot(controllers, bundle ? bundle->presenter : nullptr);
        // The cat-atlas warm-up after the first frame comes with the cat screens.
        return controllers->startIfOnboarded().then([program] { return program; });
      });
}

}  // namespace pelu
