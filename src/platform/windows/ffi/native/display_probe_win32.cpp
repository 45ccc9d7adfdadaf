#include "platform/windows/ffi/display_probe.h"

namespace pelu {

// A desktop program on Windows always has the interactive desktop.
std::optional<std::string> displayProblem() { return std::nullopt; }

}  // namespace pelu
