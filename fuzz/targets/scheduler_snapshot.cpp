// The snapshot reader never throws on any text; what it reads writes back unchanged, and the
// scheduler can go on from it: rebased and fed every kind of event without faults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/scheduler/reducer.h"
#include "core/scheduler/scheduler_state.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace std::chrono;
  static const pelu::SharedConfig config(pelu::ScheduleConfig::forPlatform(pelu::PlatformKind::windows));
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto state = pelu::SchedulerState::tryParse(text, config, &error);
  if (!state) return 0;
  const auto again = pelu::SchedulerState::tryParse(state->toJsonString(), config);
  check(again && *again == *state);
  (void)state->toString();

  // Go on from the restored state as the controller does.
  pelu::Now now{seconds(5), pelu::fromEpochMillis(1'718'380'800'000)};
  pelu::SchedulerState s = state->rebase(now);
  pelu::ActivitySample active;
  active.inputIdle = seconds(1);
  pelu::ActivitySample away;
  away.inputIdle = seconds(400);
  pelu::ActivitySample locked;
  locked.locked = true;
  pelu::ActivitySample quiet = active;
  quiet.quiet = {pelu::QuietReason::d3dExclusive};
  const pelu::SchedulerEvent events[] = {
      pelu::Tick{active},
      pelu::Tick{quiet},
      pelu::Tick{away},
      pelu::BreakSnoozed{pelu::BreakKind::micro, seconds(60)},
      pelu::Tick{locked},
      pelu::BreakShown{pelu::BreakKind::short_},
      pelu::BreakPresentFailed{pelu::BreakKind::micro},
      pelu::Suspended{seconds(700)},
      pelu::TakeBreakNow{pelu::BreakKind::long_},
      pelu::BreakCompleted{pelu::BreakKind::long_, 600, 0, false, true},
      pelu::PauseRequested{now.wall + hours(1)},
      pelu::Tick{active},
      pelu::ResumeRequested{},
      pelu::Tick{active},
  };
  for (const auto& event : events) {
    now.mono += seconds(1);
    now.wall += seconds(1);
    pelu::ReduceResult r = pelu::reduce(s, event, now, pelu::PlatformKind::windows);
    s = std::move(r.state);
    for (const auto& effect : r.effects) (void)pelu::toString(effect);
    (void)pelu::nextDueIn(s, now.mono);
  }
  return 0;
}
