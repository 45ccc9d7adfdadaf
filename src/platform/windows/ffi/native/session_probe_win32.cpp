/*
 * Answers the foreground question through the user32 helper and gives no reading for the X11
 * questions, which have no meaning on Windows.
 */
#include "platform/windows/ffi/session_probe.h"
#include "platform/windows/ffi/user32_ext.h"

namespace pelu {

std::optional<ForegroundInfo> sessionForegroundInfo(Win32Api& api) { return user32::foregroundInfo(api); }

namespace x11session {
std::optional<std::uint32_t> idleMillis() { return std::nullopt; }
std::optional<std::int32_t> notificationState() { return std::nullopt; }
std::optional<ForegroundInfo> activeWindowInfo() { return std::nullopt; }
}  // namespace x11session

}  // namespace pelu
