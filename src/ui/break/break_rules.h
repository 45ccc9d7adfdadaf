#pragma once
// What a break screen offers under its request's friction, kind and the owner's canSnooze,
// and what a key does. Pure, so the table is tested without a window.
//
// | friction | Skip                | Snooze (while unfinished, canSnooze)     | escape button        |
// | gentle   | from the start      | 5 min                                    | none                 |
// | balanced | from 5 s on         | micro 1 min and 5 min, rest breaks 5 min | none                 |
// | strict   | only once finished  | micro never; rest breaks 5 min           | "I need to go", held |
// Once finished, Skip is offered under every friction beside the enabled Done.

#include <QString>

#include <vector>

#include "core/scheduler/enums.h"
#include "core/time/local_time.h"

namespace pelu {

struct BreakRules {
  Friction friction = Friction::balanced;
  BreakKind kind = BreakKind::micro;
  bool canSnooze = true;
  bool restStrict = false;  // a rest scene under strict friction

  static constexpr Micros kBalancedSkipDelay = std::chrono::seconds(5);

  // The postpone lengths offered, shortest first; the last is the longest.
  std::vector<Micros> snoozeOptions() const;
  // canSnooze and the friction's postpone limit is not zero.
  bool snoozeAllowed() const;
  // Skip at break time t: gentle from 0, balanced from 5 s, strict only once finished.
  bool skipVisible(Micros t, bool finished) const;
  bool snoozeShown(bool finished) const { return snoozeAllowed() && !finished; }
  bool escapeShown(bool finished) const { return friction == Friction::strict && !finished; }

  // "Snooze 45 s" under one whole minute, else "Snooze 5 min" (whole minutes, truncated).
  static QString snoozeLabel(Micros d);
  // "Snoozed 5 min".
  static QString snoozedToast(Micros d);
  // The key of a snooze button: "break.snooze.300".
  static QString snoozeKey(Micros d);
};

// What the screen does with a key-down.
enum class BreakKey { enter, escape, other };

struct BreakKeyState {
  bool finished = false;
  bool completed = false;
  bool exiting = false;
  bool skipVisible = false;
  bool finishedRestScene = false;  // a rest scene that has finished
};

struct BreakKeyAnswer {
  enum class Action { none, complete, skip, snooze };
  bool handled = false;
  Action action = Action::none;
  Micros snooze{0};  // with Action::snooze
  friend bool operator==(const BreakKeyAnswer&, const BreakKeyAnswer&) = default;
};

// Enter completes a finished break (else it is left unhandled); Escape is always handled and
// skips when Skip shows, else snoozes for the longest option while a snooze is offered; other
// keys are left unhandled.
BreakKeyAnswer answerKey(const BreakRules& rules, BreakKey key, const BreakKeyState& state);

}  // namespace pelu
