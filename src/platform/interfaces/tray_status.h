#pragma once
// What the tray shows, and the commands of its menu.

#include <functional>
#include <optional>
#include <string>

#include "core/scheduler/enums.h"
#include "core/time/local_time.h"
#include "core/util/enum_names.h"

namespace pelu {

enum class TrayCommand { takeBreakNow, pause30m, pause1h, pauseUntilTomorrow, resume, openApp, quit };
PELU_ENUM_INFO(TrayCommand, {TrayCommand::takeBreakNow, "takeBreakNow"}, {TrayCommand::pause30m, "pause30m"},
               {TrayCommand::pause1h, "pause1h"}, {TrayCommand::pauseUntilTomorrow, "pauseUntilTomorrow"},
               {TrayCommand::resume, "resume"}, {TrayCommand::openApp, "openApp"}, {TrayCommand::quit, "quit"})
inline std::string toString(TrayCommand c) { return enumText(c); }

struct TrayStatus {
  Phase phase = Phase::counting;
  std::optional<Micros> next;     // time to the next break
  std::optional<WallTime> until;  // end of the pause

  // "TrayStatus(Phase.paused, next: null, until: 2024-03-05T15:00:00.000000)"; durations as
  // formatDuration, times as localText, absent values as "null".
  std::string toString() const;
  friend bool operator==(const TrayStatus&, const TrayStatus&) = default;
};

// "Paused", "Paused until 09:05", "Paused until tomorrow", "Break in progress",
// "Next break in 3 min" or "Next break soon". `now` is the current wall time.
std::string trayStatusLabel(const TrayStatus& status, WallTime now);

}  // namespace pelu

template <>
struct std::hash<pelu::TrayStatus> {
  std::size_t operator()(const pelu::TrayStatus& s) const noexcept;
};
