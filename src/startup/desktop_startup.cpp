#include "startup/desktop_startup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>

#include "base/error_reporter.h"
#include "app/desktop_scheduler_controller.h"
#include "app/video_capability.h"
#include "ui/cat/cat_warm_up.h"
#include "data/prefs_store.h"
#include "startup/platform_services.h"
#include "platform/termination_signals.h"
#include "platform/windows/desktop_sound_players.h"
#include "platform/windows/ffi/win32_api.h"
#include "platform/windows/native_video_probe.h"
#include "platform/windows/desktop_ui_settings_factory.h"
#include "platform/windows/qt_host_window_service.h"
#include "platform/windows/windows_services.h"
#include "ui/kernel/ui_environment.h"
#include "ui/screens/shell/pelu_pelu_app.h"
#include "ui/theme/pelu_tokens.h"

namespace pelu {

namespace {

std::uint32_t argb(const QColor& c) { return static_cast<std::uint32_t>(c.rgba()); }

// The title-bar colours of a token set: one object per built-in set, so the window controller
// sees the very set it holds when nothing changed.
std::shared_ptr<const ChromeColors> chromeColorsOf(const PeluTokens& tokens) {
  auto make = [](const PeluTokens& t) {
    return std::make_shared<const ChromeColors>(
        ChromeColors{argb(t.background), argb(t.inkMuted), argb(t.windowBorder)});
  };
  static const std::shared_ptr<const ChromeColors> light = make(PeluTokens::light());
  static const std::shared_ptr<const ChromeColors> dark = make(PeluTokens::dark());
  if (&tokens == &PeluTokens::light()) return light;
  if (&tokens == &PeluTokens::dark()) return dark;
  return make(tokens);
}

// What a request to end the program needs: the controllers once they exist, and the exit.
struct EndRequests {
  std::weak_ptr<AppControllers> controllers;
  std::function<void()> exit;
  int count = 0;
};

DesktopSchedulerController* desktopScheduler(const std::shared_ptr<AppControllers>& controllers) {
  return controllers ? controllers->desktopScheduler().get() : nullptr;
}

// The scheduler's orderly quit, whose hook ends the program; before the controllers exist, the
// application's quit. A second request, or a quit still under way after kQuitGraceMs, exits at
// once (aboutToQuit still gives a running scheduler its bounded stop).
void requestEnd(const std::shared_ptr<EndRequests>& ends) {
  if (ends->count++ > 0) {
    ends->exit();
    return;
  }
  DesktopSchedulerController* desktop = desktopScheduler(ends->controllers.lock());
  if (desktop == nullptr || !desktop->onQuit) {
    ends->exit();
    return;
  }
  desktop->quit();
  QTimer::singleShot(kQuitGraceMs, QCoreApplication::instance(), [exit = ends->exit] { exit(); });
}

}  // namespace

bool wantsHiddenStart(const QStringList& arguments) {
  for (int i = 1; i < arguments.size(); ++i)
    if (arguments[i] == QStringLiteral("--hidden")) return true;
  return false;
}

namespace {

// The desktop's reduced-motion setting drives the UI environment for the life of the process;
// its text scale reaches the pages through the root app, which caps it. Answers the reader.
DesktopUiSettings* followDesktopUiSettings() {
  static DesktopUiSettings* reader = nullptr;
  if (reader) return reader;
  reader = makeDesktopUiSettings().release();
  QObject::connect(reader, &DesktopUiSettings::changed,
                   [](const UiSettingsReading& r) { UiEnvironment::instance().setReducedMotion(r.reducedMotion); });
  UiEnvironment::instance().setReducedMotion(reader->current().reducedMotion);
  reader->start();
  return reader;
}

}  // namespace

Job<std::shared_ptr<DesktopProgram>> startDesktopProgram(PeluPeluApp& window, const QStringList& arguments,
                                                         DesktopStartupOptions options) {
  DesktopUiSettings* uiSettings = options.followDesktopUiSettings ? followDesktopUiSettings() : nullptr;
  auto program = std::make_shared<DesktopProgram>();
  QPointer<PeluPeluApp> shell(&window);
  QtHostWindowService::shared().attach(&window);

  auto ends = std::make_shared<EndRequests>();
  ends->exit = options.exit ? options.exit : std::function<void()>([] { QCoreApplication::quit(); });
  if (options.handleTerminationSignals) TerminationSignals::install([ends](int) { requestEnd(ends); });

  // The preference store and the hidden flag.
  const PrefsStore prefs = PrefsStore::forPlatform(PlatformKind::windows);
  const bool wantHidden = wantsHiddenStart(arguments);
  const auto trayAvailable =
      options.trayAvailable ? options.trayAvailable : std::function<bool()>(&QSystemTrayIcon::isSystemTrayAvailable);

  WindowsWindowController* windowController = options.window;
  return prefs.isOnboarded()
      .then([program, wantHidden, trayAvailable, windowController](const bool& onboarded) {
        // A first run never starts hidden, even from the sign-in entry; nor does a start on a
        // desktop without a tray, where the icon would be the only way back to the program.
        program->startedHidden = wantHidden && onboarded;
        if (program->startedHidden && !trayAvailable()) {
          ErrorReporter::logLine("Hidden start: the desktop has no system tray, so the window is shown");
          program->startedHidden = false;
        }
        return initWindowsShell(program->startedHidden, windowController);
      })
      .then([](WindowsWindowController* const& controller) {
        // A window that starts shown but is not on screen yet is shown now.
        if (controller->mode() == WindowMode::app && controller->windowHandle() != 0 &&
            !win32Api().isWindowVisible(controller->windowHandle()))
          return controller->setMode(WindowMode::app, true);
        return Job<void>::fromValue();
      })
      .then([prefs, options] {
        if (options.installSounds) installDesktopCueSoundPlayer();  // loads in the background
        // Whether rest-scene video may play, decided before any view exists.
        return VideoCapability::init(prefs.store(), std::make_shared<NativeVideoProbe>()).discardValue();
      })
      .then([prefs, options] {
        if (options.installSounds) installAmbientPlayer();
        WindowsShellParts parts;
        parts.window = options.window;
        parts.timers = options.timers;
        return createPlatformServices(prefs, std::move(parts));
      })
      .then([program, options](const AppServices& services) {
        program->services = std::make_shared<AppServices>(services);
        return AppControllers::create(services, options.clock,
                                      options.timers != nullptr ? *options.timers : qtTimerSource());
      })
      .then([program, shell, ends, uiSettings](const std::shared_ptr<AppControllers>& controllers) {
        program->controllers = controllers;
        ends->controllers = controllers;
        auto bundle = program->services->windows;
        if (auto* desktop = desktopScheduler(controllers); desktop != nullptr && bundle) {
          std::weak_ptr<WindowsBreakPresenter> presenter = bundle->presenter;
          desktop->onOpenApp = [presenter] {
            if (auto p = presenter.lock())
              p->showApp().onFailure([](std::exception_ptr e) { ErrorReporter::report(e, "Open app"); });
          };
          desktop->onQuit = [bundle, exit = ends->exit] { return bundle->quit().settled().then([exit] { exit(); }); };
#ifndef QT_NO_SESSIONMANAGER
          // The session ends: the last state is on disk before the session manager goes on,
          // then the program quits. Connected to the scheduler, so it goes with it.
          if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QPointer<DesktopSchedulerController> scheduler(desktop);
            QObject::connect(app, &QGuiApplication::commitDataRequest, desktop, [scheduler, ends](QSessionManager&) {
              if (scheduler) scheduler->stopForExit();
              QTimer::singleShot(0, QCoreApplication::instance(), [ends] { requestEnd(ends); });
            });
          }
#endif
        }
        if (shell) {
          RootHooks hooks;
          hooks.uiSettings = uiSettings;
          if (bundle) {
            hooks.presenter = bundle->presenter;
            WindowsWindowController* windowController = bundle->window;
            hooks.applyChrome = [windowController](const PeluTokens& tokens) {
              if (windowController != nullptr) windowController->applyChrome(chromeColorsOf(tokens));
            };
          }
          shell->setRoot(controllers, std::move(hooks));
        }
        warmUpCatAtlasAfterFirstFrame();
        return controllers->startIfOnboarded().then([program] { return program; });
      });
}

}  // namespace pelu
