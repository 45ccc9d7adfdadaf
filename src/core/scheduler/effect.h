#pragma once
// The scheduler's outputs: a closed family of small values that the platform's controller runs
// in list order.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "core/history/history_event.h"
#include "core/scheduler/enums.h"
#include "core/time/local_time.h"

namespace pelu {

// Shows the tray status.
struct UpdateTray {
  Phase phase = Phase::counting;
  std::optional<std::chrono::microseconds> nextDueIn;
  std::optional<WallTime> pausedUntil;
  std::string toString() const;
  friend bool operator==(const UpdateTray&, const UpdateTray&) = default;
};

// Saves the scheduler snapshot.
struct PersistSnapshot {
  std::string toString() const { return "PersistSnapshot()"; }
  friend bool operator==(const PersistSnapshot&, const PersistSnapshot&) = default;
};

// Appends the record to the history.
struct LogHistory {
  HistoryEvent event;
  std::string toString() const;
  friend bool operator==(const LogHistory&, const LogHistory&) = default;
};

// Closes the break surface now shown.
struct DismissBreak {
  std::string toString() const { return "DismissBreak()"; }
  friend bool operator==(const DismissBreak&, const DismissBreak&) = default;
};

// Prepares and shows a break; the reason becomes the request's source.
struct ShowBreak {
  BreakKind kind = BreakKind::micro;
  std::int64_t seconds = 0;  // the configured length of that kind
  Friction friction = Friction::balanced;
  std::string reason;  // "scheduler", "snooze" or "takeNow"
  std::string toString() const;
  friend bool operator==(const ShowBreak&, const ShowBreak&) = default;
};

// Shows a notice about a break kind.
struct Notify {
  NoticeKind notice = NoticeKind::preBreakToast;
  BreakKind kind = BreakKind::micro;
  std::string toString() const;
  friend bool operator==(const Notify&, const Notify&) = default;
};

struct HideHeadsUp {
  std::string toString() const { return "HideHeadsUp()"; }
  friend bool operator==(const HideHeadsUp&, const HideHeadsUp&) = default;
};

// Shows the heads-up pill, `lead` before the break.
struct ShowHeadsUp {
  BreakKind kind = BreakKind::micro;
  std::chrono::microseconds lead{0};
  std::string toString() const;
  friend bool operator==(const ShowHeadsUp&, const ShowHeadsUp&) = default;
};

using Effect =
    std::variant<UpdateTray, PersistSnapshot, LogHistory, DismissBreak, ShowBreak, Notify, HideHeadsUp, ShowHeadsUp>;

std::string toString(const Effect& effect);

}  // namespace pelu

#define PELU_DECLARE_HASH(T)                                 \
  template <>                                                \
  struct std::hash<pelu::T> {                                \
    std::size_t operator()(const pelu::T& v) const noexcept; \
  };
PELU_DECLARE_HASH(UpdateTray)
PELU_DECLARE_HASH(PersistSnapshot)
PELU_DECLARE_HASH(LogHistory)
PELU_DECLARE_HASH(DismissBreak)
PELU_DECLARE_HASH(ShowBreak)
PELU_DECLARE_HASH(Notify)
PELU_DECLARE_HASH(HideHeadsUp)
PELU_DECLARE_HASH(ShowHeadsUp)
#undef PELU_DECLARE_HASH
