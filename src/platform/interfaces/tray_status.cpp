/*
 * Turns a tray status into a log-style string, a short label for people and a hash value.
 */
#include "platform/interfaces/tray_status.h"

#include <chrono>
#include <cstdio>

#include "core/util/hash.h"
#include "base/now_source.h"

namespace pelu {

std::string TrayStatus::toString() const {
  return "TrayStatus(" + enumText(phase) + ", next: " + (next ? formatDuration(*next) : "null") +
         ", until: " + (until ? localText(*until, *systemZone()) : "null") + ")";
}

std::string trayStatusLabel(const TrayStatus& status, WallTime now) {
  switch (status.phase) {
    case Phase::paused: {
      if (!status.until) return "Paused";
      const LocalZone& zone = *systemZone();
      const LocalDateTime until = zone.toLocal(*status.until);
      const LocalDateTime today = zone.toLocal(now);
      // Only the calendar day in the system zone counts: at 23:50, a pause ending at 00:20 is
      // already "tomorrow", and so is an end several days ahead.
      if (until.year == today.year && until.month == today.month && until.day == today.day) {
        char text[8];
        // The remainders limit each number to two digits, so the text fits the eight-byte buffer.
        std::snprintf(text, sizeof text, "%02d:%02d", until.hour % 100, until.minute % 100);
        return std::string("Paused until ") + text;
      }
      return "Paused until tomorrow";
    }
    case Phase::inBreak:
      return "Break in progress";
    default:
      break;
  }
  if (status.next && status.next->count() > 0) {
    // Whole seconds are rounded up to minutes: 125 s gives (125 + 59) / 60 = 3.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*status.next).count();
    return "Next break in " + std::to_string((seconds + 59) / 60) + " min";
  }
  return "Next break soon";
}

}  // namespace pelu

std::size_t std::hash<pelu::TrayStatus>::operator()(const pelu::TrayStatus& s) const noexcept {
  std::size_t seed = 0;
  pelu::hashAdd(seed, pelu::enumIndex(s.phase));
  // The minimum value marks an absent duration, so it feeds the hash a different number than a
  // duration of zero.
  pelu::hashAdd(seed, s.next ? s.next->count() : INT64_MIN);
  pelu::hashAdd(seed, s.until ? s.until->time_since_epoch().count() : INT64_MIN);
  return seed;
}
