#pragma once
// Start-up of the desktop shell, in two steps: initWindowsShell puts the one window into its
// first mode (hidden or shown) as early as possible; createWindowsServices later builds every
// desktop service, wires them to each other and hands them over in a WindowsServiceBundle,
// whose quit() ends the program in an orderly way. Nothing is started here: the scheduler
// starts the activity source, the tray and the notices.

#include <functional>
#include <memory>
#include <string>

#include "base/job.h"
#include "platform/interfaces/platform_services.h"
#include "platform/windows/ffi/win32_api.h"
#include "base/timer_source.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/windows_activity_source.h"
#include "platform/windows/windows_break_presenter.h"

namespace pelu {

class WindowsTray;

struct WindowsServiceBundle {
  PlatformServices services;
  WindowsWindowController* window = nullptr;
  std::shared_ptr<WindowsBreakPresenter> presenter;
  std::shared_ptr<TrayService> tray;  // the WindowsTray (null when built without one)
  std::shared_ptr<WindowsActivitySource> activity;

  // Stops the activity source, removes the tray icon, then quits the window controller
  // (which destroys the window). A failing step fails the job; later steps do not run.
  Job<void> quit() const;
};

// What the bootstrap builds on; empty members take the program's own.
struct WindowsShellParts {
  WindowsWindowController* window = nullptr;               // WindowsWindowController::instance()
  Win32Api* api = nullptr;                                 // win32Api()
  TimerSource* timers = nullptr;                           // qtTimerSource()
  std::function<std::shared_ptr<TrayService>()> makeTray;  // createWindowsTray()
  WindowsBreakPresenter::FrameWaiter frameWaiter;          // the host window's frames
  std::u16string exePath;                                  // the running executable
  // The foreground window for quiet detection (the desktop session's by default).
  std::function<std::optional<ForegroundInfo>()> foreground;
};

// init() of the shared window controller with the flag; answers the controller.
Job<WindowsWindowController*> initWindowsShell(bool startHidden, WindowsWindowController* window = nullptr);

Job<std::shared_ptr<WindowsServiceBundle>> createWindowsServices(std::shared_ptr<HistoryStore> history,
                                                                 WindowsShellParts parts = {});

// The running executable's full path in the system's form.
std::u16string runningExecutablePath();

}  // namespace pelu
