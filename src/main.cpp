// The desktop program.
//
//   pelu-pelu            starts with the app window shown
//   pelu-pelu --hidden   starts in the tray (the sign-in entry); a first run still shows the window
//
// One copy runs per user profile: a later start brings the running copy's window up (or, with
// --hidden, leaves it as it is) and ends.
#include <QApplication>

#include <cstdio>

#include "base/error_reporter.h"
#include "data/app_support.h"
#include "platform/windows/ffi/display_probe.h"
#include "platform/windows/ffi/standin/xdg_autostart.h"
#include "platform/windows/window_controller.h"
#include "startup/desktop_startup.h"
#include "startup/single_instance.h"
#include "ui/screens/shell/pelu_pelu_app.h"

int main(int argc, char** argv) {
  // Without a display the toolkit would abort with its own message.
  if (const auto problem = pelu::displayProblem()) {
    std::fprintf(stderr, "Pelu Pelu: %s\n", problem->c_str());
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("Pelu Pelu");
  QApplication::setOrganizationName("Pelu Pelu");
  // Closing the window only hides it; the program ends through the orderly quit.
  QApplication::setQuitOnLastWindowClosed(false);

  const bool hidden = pelu::wantsHiddenStart(QApplication::arguments());
  pelu::SingleInstance instance(pelu::AppSupport::dir());
  switch (instance.claim(hidden)) {
    case pelu::SingleInstance::Claim::running:
      break;
    case pelu::SingleInstance::Claim::handedOver:
      return 0;
    case pelu::SingleInstance::Claim::noAnswer:
      std::fprintf(stderr, "Pelu Pelu: another copy is running on this profile but does not answer\n");
      return 1;
  }
  QObject::connect(&instance, &pelu::SingleInstance::showRequested, [] {
    pelu::WindowsWindowController::instance().showApp().onFailure(
        [](std::exception_ptr e) { pelu::ErrorReporter::report(e, "Second start"); });
  });

#ifndef _WIN32
  // Start-at-sign-in on a Linux desktop: the stand-in registry's Run values become XDG
  // autostart entries.
  pelu::xdgautostart::enable();
#endif

  pelu::PeluPeluApp window;
  pelu::DesktopStartupOptions options;
  // SIGTERM from the session or service manager ends the program in order, state saved.
  options.handleTerminationSignals = true;
  // Reduced motion and the text scale follow the desktop.
  options.followDesktopUiSettings = true;
  pelu::startDesktopProgram(window, QApplication::arguments(), options).onFailure([](std::exception_ptr e) {
    std::fprintf(stderr, "Pelu Pelu: start-up failed: %s\n", pelu::ErrorReporter::describe(e).c_str());
    QCoreApplication::exit(1);
  });
  return app.exec();
}
