#include "platform/windows/ffi/display_probe.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <string_view>

namespace pelu {

std::optional<std::string> displayProblem() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0' && std::string_view(platform).substr(0, 3) != "xcb") return std::nullopt;
  if (platform == nullptr || *platform == '\0') {
    // Without a platform asked for, a Wayland session is the toolkit's to open.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland != nullptr && *wayland != '\0') return std::nullopt;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::string("cannot open the display");
  XCloseDisplay(display);
  return std::nullopt;
}

}  // namespace pelu
