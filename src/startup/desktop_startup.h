#pragma once
// The desktop program's start-up, in its fixed order (the entry point and the end-to-end test
// run the same steps):
//   the preference store and the hidden flag; whether onboarding is done; the shell, hidden
//   only when both hold; the cue player (loading in the background); whether rest-scene video
//   may play (the video capability's start-up check, waited for); the ambient player;
//   the platform services; the controllers; the desktop scheduler's open-app and quit hooks;
//   the root view; then the tray, statistics, permissions and the scheduler's start.

#include <QStringList>

#include <functional>
#include <memory>

#include "app/app_controllers.h"
#include "app/app_services.h"
#include "base/job.h"
#include "base/now_source.h"
#include "base/timer_source.h"

namespace pelu {

class PeluPeluApp;
class WindowsWindowController;

struct DesktopProgram {
  std::shared_ptr<AppServices> services;
  std::shared_ptr<AppControllers> controllers;
  bool startedHidden = false;
};

struct DesktopStartupOptions {
  NowSource clock;  // the program's clock
  // The program's timers (default: qtTimerSource()): the scheduler's tick and the shell's.
  TimerSource* timers = nullptr;
  bool installSounds = true;  // the cue and ambient players
  // Called by the orderly quit after the shell is down (default: QCoreApplication::quit).
  std::function<void()> exit;
  // SIGTERM, SIGINT and SIGHUP end the program through the orderly quit (the program turns it
  // on; a test that runs start-up inside its own process leaves its signals alone).
  bool handleTerminationSignals = false;
  // Reduced motion and the text scale follow the desktop's settings (the program turns it on;
  // tests set the UI environment themselves).
  bool followDesktopUiSettings = false;
  // Whether the desktop shows tray icons (default: the system's answer). A hidden start on a
  // desktop without one would leave the program unreachable, so the window is shown.
  std::function<bool()> trayAvailable;
  // The window controller of the program's window (default: the shared one).
  WindowsWindowController* window = nullptr;
};

// Exactly "--hidden" among the arguments (the program's name not counted).
bool wantsHiddenStart(const QStringList& arguments);

// Every way the program ends goes through the desktop scheduler's orderly quit (the scheduler
// stops, its queue drains and the snapshot is written, then the shell goes down): the tray's
// quit command; the session's end (the application's commit-data request stops the scheduler
// before answering, then quits); a termination signal when handled (a second one, or a quit
// that takes longer than kQuitGraceMs, ends the program at once); and any other application
// quit, whose aboutToQuit lets a running scheduler stop and save. Closing the window only
// hides it.
inline constexpr int kQuitGraceMs = 10000;

// Runs start-up with `window` as the program's one window (attached to the host window
// service here; given its root once the controllers exist). The answered job completes when the scheduler has started,
// or when start-up ended without starting it (onboarding not done).
Job<std::shared_ptr<DesktopProgram>> startDesktopProgram(PeluPeluApp& window, const QStringList& arguments,
                                                         DesktopStartupOptions options = {});

}  // namespace pelu
