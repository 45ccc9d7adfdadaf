#pragma once
// The scheduler's pure step: state + one event + the clock reading -> next state + effects.

#include <chrono>
#include <optional>
#include <vector>

#include "core/scheduler/effect.h"
#include "core/scheduler/enums.h"
#include "core/scheduler/scheduler_event.h"
#include "core/scheduler/scheduler_state.h"
#include "core/time/now.h"

namespace pelu {

// Constants of the scheduler's rules.
namespace scheduler_rules {
inline constexpr std::chrono::microseconds kTickStepCap = std::chrono::seconds(2);
inline constexpr std::chrono::microseconds kMicroToShortMargin = std::chrono::seconds(300);
inline constexpr std::chrono::microseconds kShortToLongMargin = std::chrono::seconds(600);
inline constexpr std::chrono::microseconds kTypingStep = std::chrono::seconds(1);
inline constexpr std::chrono::microseconds kPromptTimeout = std::chrono::seconds(300);
inline constexpr std::chrono::microseconds kStretchRecordThreshold = std::chrono::seconds(1200);
inline constexpr std::chrono::microseconds kPresentRetry = std::chrono::seconds(300);
}  // namespace scheduler_rules

struct ReduceResult {
  SchedulerState state;
  // Run in this order: the handler's effects, then UpdateTray, then PersistSnapshot.
  std::vector<Effect> effects;
};

// One scheduler step. Pure: no clock reads, nothing kept between calls.
ReduceResult reduce(const SchedulerState& state, const SchedulerEvent& event, const Now& now, PlatformKind platform);

// Time until the scheduler's next action at the monotonic time `monoNow`, or none
// (paused, deferred, or a break on screen).
std::optional<std::chrono::microseconds> nextDueIn(const SchedulerState& state, std::chrono::microseconds monoNow);

}  // namespace pelu
