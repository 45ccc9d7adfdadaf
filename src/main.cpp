// The desktop program.
//
//   pelu-pelu            starts with the app window shown
//   pelu-pelu --hidden   starts in the tray (the sign-in entry); a first run still shows the window
#include <QApplication>

#include <cstdio>

#include "base/error_reporter.h"
#include "platform/windows/ffi/standin/xdg_autostart.h"
#include "startup/desktop_startup.h"
#include "ui/screens/shell/shell_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Pelu Pelu");
  QApplication::setOrganizationName("Pelu Pelu");
  // Closing the window only hides it; the program ends through the orderly quit.
  QApplication::setQuitOnLastWindowClosed(false);
#ifndef _WIN32
  // Start-at-sign-in on a Linux desktop: the stand-in registry's Run values become XDG
  // autostart entries.
  pelu::xdgautostart::enable();
#endif

  pelu::ShellWindow window;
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
