/*
 * Maps a friction level and break kind to snooze lengths and a postpone limit.
 */
#include "core/scheduler/friction_rules.h"

namespace pelu {

using std::chrono::seconds;

std::vector<std::chrono::microseconds> FrictionPolicy::snoozeOptionsFor(Friction friction, BreakKind kind) {
  if (friction == Friction::balanced && kind == BreakKind::micro) return {seconds(60), seconds(300)};
  return {seconds(300)};
}

std::chrono::microseconds FrictionPolicy::longestSnoozeFor(Friction friction, BreakKind kind) {
  // Relies on the list being non-empty and ascending.
  return snoozeOptionsFor(friction, kind).back();
}

std::optional<int> postponeLimit(Friction friction, BreakKind kind) {
  switch (friction) {
    case Friction::gentle:
      return std::nullopt;
    case Friction::balanced:
      return 2;
    case Friction::strict:
      return kind == BreakKind::micro ? 0 : 1;
  }
  // Reached only by a value outside the enumerators, which then counts as unlimited.
  return std::nullopt;
}

bool canPostpone(Friction friction, BreakKind kind, int snoozeCount) {
  // With a limit of 2, counts 0 and 1 pass and 2 is refused.
  const auto limit = postponeLimit(friction, kind);
  return !limit || snoozeCount < *limit;
}

}  // namespace pelu
