#pragma once
// Readings of the desktop session that the quiet detection and the activity sampling need
// beyond single native calls.
//
// On Windows they are the native calls themselves. On Linux the stand-in reads the X server:
// idle time from the MIT-SCREEN-SAVER extension, the lock from the screen saver's state, and
// the foreground window from the window manager's EWMH properties (none without a window
// manager, as on a bare Xvfb).

#include <cstdint>
#include <optional>

#include "platform/windows/ffi/win32_api.h"
#include "platform/windows/window_geometry.h"

namespace pelu {

// The foreground window for quiet detection.
std::optional<ForegroundInfo> sessionForegroundInfo(Win32Api& api);

namespace x11session {
// Milliseconds since the last input event; none without an X server or the extension.
std::optional<std::uint32_t> idleMillis();
// 1 while the screen saver is on (blanked or locked), 2 while the active window is full
// screen, else 5; none without an X server.
std::optional<std::int32_t> notificationState();
// The active window as the window manager reports it; none without one.
std::optional<ForegroundInfo> activeWindowInfo();
}  // namespace x11session

}  // namespace pelu
