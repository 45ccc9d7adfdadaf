#pragma once
// Whether the program can reach a display before the toolkit tries (and aborts when it cannot).

#include <optional>
#include <string>

namespace pelu {

// Why no window can be shown ("cannot open the display"), or none when a display answers or the
// platform's own windowing is in use. On Windows there is always a desktop. On Linux, for the X
// platform (the default, or QT_QPA_PLATFORM=xcb), the X server of DISPLAY must accept a
// connection; other platforms (offscreen, wayland...) are left to the toolkit.
std::optional<std::string> displayProblem();

}  // namespace pelu
