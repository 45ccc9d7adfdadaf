#pragma once
// Readings of the desktop session that the quiet detection and the activity sampling need
// beyond single native calls.
//
// On Windows they are the native calls themselves. On Linux the stand-in reads the X server:
// idle time from the MIT-SCREEN-SAVER extension, the lock from the login manager's LockedHint
// or the screen saver's state, and
// the foreground window from the window manager's EWMH properties (none without a window
// manager, as on a bare Xvfb).

#include <cstdint>
#include <optional>

#include "platform/windows/ffi/win32_api.h"
#include "platform/interfaces/window_geometry.h"

namespace pelu {

// The foreground window for quiet detection.
std::optional<ForegroundInfo> sessionForegroundInfo(Win32Api& api);

namespace x11session {
// The shell's user-notification state from the session's readings: 1 (not present) when the
// login manager reports the session locked or the screen saver is on, 2 (busy) when another
// program's window is the active one and full screen, else 5 (accepts notifications); none
// when neither the login manager nor the X server answered.
inline std::optional<std::int32_t> notificationStateFrom(std::optional<bool> sessionLocked,
                                                         std::optional<bool> screenSaverOn, bool foreignFullscreen) {
  if (!sessionLocked && !screenSaverOn) return std::nullopt;
  if (sessionLocked.value_or(false) || screenSaverOn.value_or(false)) return 1;
  return foreignFullscreen ? 2 : 5;
}

// Milliseconds since the last input event; none without an X server or the extension.
std::optional<std::uint32_t> idleMillis();
// notificationStateFrom of logind's LockedHint for this session, the X screen saver and the
// active window.
std::optional<std::int32_t> notificationState();
// The active window as the window manager reports it; none without one.
std::optional<ForegroundInfo> activeWindowInfo();

// How often the probe has asked the X server for the idle time and read the active window
// since the process started (the rest of the answers came from kept readings).
struct ServerReadings {
  std::uint64_t idle = 0;
  std::uint64_t activeWindow = 0;
};
ServerReadings serverReadings();
}  // namespace x11session

}  // namespace pelu
