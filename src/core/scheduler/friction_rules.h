#pragma once
// How firm a break is under each friction level: the postpone lengths a break offers and how
// often one pending break may be postponed. The reducer, the break screen and the overlay host
// all use these, so the rule has one source.

#include <chrono>
#include <optional>
#include <vector>

#include "core/scheduler/enums.h"

namespace pelu {

struct FrictionPolicy {
  // The postpone lengths a break offers, shortest first (the pill uses the last one).
  static std::vector<std::chrono::microseconds> snoozeOptionsFor(Friction friction, BreakKind kind);
  // The longest postpone length offered.
  static std::chrono::microseconds longestSnoozeFor(Friction friction, BreakKind kind);
};

// The most times one pending break may be postponed; none means no limit.
// gentle: none; balanced: 2; strict: 0 for a micro break, 1 for an hourly or longer rest.
std::optional<int> postponeLimit(Friction friction, BreakKind kind);

// A postpone is accepted while the break's snooze count is below the limit.
bool canPostpone(Friction friction, BreakKind kind, int snoozeCount);

}  // namespace pelu
