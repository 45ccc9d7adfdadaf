/*
 * Turns a tray status and the current time into what the tray displays, and a clicked item's key
 * back into a command. Nothing is stored here, so the caller has to ask again whenever the status
 * or the time in the label changes. The item keys double as command names, which is why the two
 * ends need no table between them.
 */
#include "platform/windows/tray_menu.h"

#include <chrono>
#include <cstdio>

#include "core/util/hash.h"
#include "platform/windows/tray_icons.h"

namespace pelu {

std::string TrayMenuEntry::toString() const {
  if (separator) return "---";
  return enabled ? label : label + " (disabled)";
}

std::string trayTooltip(const TrayStatus& status, WallTime now) {
  // The two escaped bytes are the UTF-8 middle dot; the space after them also ends the hex escape.
  return "Pelu Pelu \xC2\xB7 " + trayStatusLabel(status, now);
}

std::string trayIconFor(const TrayStatus& status) {
  return std::string(status.phase == Phase::paused ? kTrayPausedIconAsset : kTrayIconAsset);
}

std::vector<TrayMenuEntry> trayMenuEntries(const TrayStatus& status, WallTime now) {
  const bool inBreak = status.phase == Phase::inBreak;
  const bool paused = status.phase == Phase::paused;
  return {
      TrayMenuEntry::item("status", trayStatusLabel(status, now), false),
      TrayMenuEntry::separatorLine(),
      TrayMenuEntry::item("takeBreakNow", "Take a break now", !inBreak),
      TrayMenuEntry::separatorLine(),
      TrayMenuEntry::item("pause30m", "Pause 30 min", true),
      TrayMenuEntry::item("pause1h", "Pause 1 hour", true),
      TrayMenuEntry::item("pauseUntilTomorrow", "Pause until tomorrow", true),
      TrayMenuEntry::item("resume", "Resume", paused),
      TrayMenuEntry::separatorLine(),
      TrayMenuEntry::item("openApp", "Open Pelu Pelu", true),
      TrayMenuEntry::item("quit", "Quit", true),
  };
}

// Renaming a key in trayMenuEntries() without its enumerator makes that item yield no command.
std::optional<TrayCommand> trayCommandForKey(const std::string& key) {
  return enumByNameOrNull<TrayCommand>(std::string_view(key));
}

}  // namespace pelu

std::size_t std::hash<pelu::TrayMenuEntry>::operator()(const pelu::TrayMenuEntry& e) const noexcept {
  std::size_t seed = 0;
  pelu::hashAdd(seed, e.key.value_or(std::string()));
  // Hashed as well as the text, so that an absent key and an empty one feed different input.
  pelu::hashAdd(seed, e.key.has_value());
  pelu::hashAdd(seed, e.label);
  pelu::hashAdd(seed, e.enabled);
  pelu::hashAdd(seed, e.separator);
  return seed;
}
