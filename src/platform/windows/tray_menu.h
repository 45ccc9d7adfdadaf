#pragma once
// What the tray shows for a status: the label, the tooltip, the icon and the eleven menu
// lines; and the command of a menu key.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/time/local_time.h"
#include "platform/interfaces/tray_status.h"

namespace pelu {

// One menu line. A separator has no key, the label "" and is not enabled.
struct TrayMenuEntry {
  bool separator = false;
  std::optional<std::string> key;
  std::string label;
  bool enabled = false;

  static TrayMenuEntry separatorLine() { return TrayMenuEntry{true, std::nullopt, "", false}; }
  static TrayMenuEntry item(std::string key, std::string label, bool enabled) {
    return TrayMenuEntry{false, std::move(key), std::move(label), enabled};
  }

  // "---" for a separator, otherwise the label, followed by " (disabled)" when not enabled.
  std::string toString() const;
  friend bool operator==(const TrayMenuEntry&, const TrayMenuEntry&) = default;
};

// "Pelu Pelu · " followed by the status label.
std::string trayTooltip(const TrayStatus& status, WallTime now);
// The icon's asset path: the paused icon while paused, the ordinary one otherwise.
std::string trayIconFor(const TrayStatus& status);
// Always the same eleven lines in the same order; only labels and enabled flags change.
std::vector<TrayMenuEntry> trayMenuEntries(const TrayStatus& status, WallTime now);
// The command whose name equals the key; none for any other key (such as "status").
std::optional<TrayCommand> trayCommandForKey(const std::string& key);

}  // namespace pelu

template <>
struct std::hash<pelu::TrayMenuEntry> {
  std::size_t operator()(const pelu::TrayMenuEntry& e) const noexcept;
};
