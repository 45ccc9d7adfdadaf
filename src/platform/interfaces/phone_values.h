#pragma once
// Small values that the phone bridges hand over.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/scheduler/enums.h"

namespace pelu {

// An installed phone app as a picker lists it; packageName is also its key.
struct AppInfo {
  std::string packageName;
  std::string label;
  std::optional<std::vector<std::uint8_t>> iconPng;  // none: no icon to show
  friend bool operator==(const AppInfo&, const AppInfo&) = default;
};

// What the iOS bridge hands over when a tracked app opened the program.
struct PendingAction {
  BreakKind kind = BreakKind::micro;  // the break to show
  std::string app;                    // the tracked app's id
  friend bool operator==(const PendingAction&, const PendingAction&) = default;
};

}  // namespace pelu
