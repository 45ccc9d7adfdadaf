/*
 * Decides which exits a break offers, how they are labelled and what a key does, from the rule
 * fields and arguments alone. Snooze lengths and the postpone limit come from the friction rules;
 * the key answer combines them with the screen's state, and the caller carries it out.
 */
#include "ui/break/break_rules.h"

#include "core/scheduler/friction_rules.h"

namespace pelu {

std::vector<Micros> BreakRules::snoozeOptions() const { return FrictionPolicy::snoozeOptionsFor(friction, kind); }

bool BreakRules::snoozeAllowed() const {
  // An absent limit allows snoozing; only a limit of exactly zero forbids it.
  const std::optional<int> limit = postponeLimit(friction, kind);
  return canSnooze && (!limit || *limit != 0);
}

bool BreakRules::skipVisible(Micros t, bool finished) const {
  switch (friction) {
    case Friction::gentle:
      return true;
    case Friction::balanced:
      return t >= kBalancedSkipDelay;
    case Friction::strict:
      return finished;
  }
  return finished;
}

QString BreakRules::snoozeLabel(Micros d) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  if (s < 60) return QStringLiteral("Snooze %1 s").arg(s);
  return QStringLiteral("Snooze %1 min").arg(s / 60);
}

// Cuts the seven characters of "Snooze " off the label: 300 s gives "Snooze 5 min", then "5 min",
// then "Snoozed 5 min".
QString BreakRules::snoozedToast(Micros d) { return QStringLiteral("Snoozed ") + snoozeLabel(d).mid(7); }

QString BreakRules::snoozeKey(Micros d) {
  return QStringLiteral("break.snooze.%1").arg(std::chrono::duration_cast<std::chrono::seconds>(d).count());
}

BreakKeyAnswer answerKey(const BreakRules& rules, BreakKey key, const BreakKeyState& state) {
  using A = BreakKeyAnswer::Action;
  switch (key) {
    case BreakKey::enter:
      if (state.finished && !state.completed && !state.exiting) return {true, A::complete, Micros(0)};
      return {};
    case BreakKey::escape: {
      // Consumed without an action, so Escape cannot start a second ending.
      if (state.exiting || state.completed) return {true, A::none, Micros(0)};
      if (state.skipVisible && !state.finishedRestScene) return {true, A::skip, Micros(0)};
      const std::vector<Micros> options = rules.snoozeOptions();
      if (rules.snoozeAllowed() && !state.finished && !rules.restStrict && !options.empty())
        return {true, A::snooze, options.back()};
      return {true, A::none, Micros(0)};
    }
    case BreakKey::other:
      return {};
  }
  return {};
}

}  // namespace pelu
