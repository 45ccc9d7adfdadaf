/*
 * Runs the reducer step by step on a clock that moves only when told to. tick() moves the clock
 * and then feeds a Tick, while feed() hands over an event at the time already reached; both end in
 * step(), which stores the next state and the effects. State and clock carry over between calls,
 * so the order of calls is the script.
 */
#include "core/scheduler/scenario_runner.h"

#include <cstdio>

namespace pelu {

namespace samples {
ActivitySample active(std::chrono::microseconds idle) {
  ActivitySample s;
  s.inputIdle = idle;
  return s;
}
ActivitySample idle(std::chrono::microseconds idle) { return active(idle); }
ActivitySample locked() {
  ActivitySample s;
  s.locked = true;
  return s;
}
ActivitySample quiet(QuietSet reasons, std::chrono::microseconds idle) {
  ActivitySample s = active(idle);
  s.quiet = reasons;
  return s;
}
}  // namespace samples

ScenarioRunner::ScenarioRunner(SharedConfig config, WallTime start, ZoneRef zone, PlatformKind platform)
    : now_{Micros(0), start, std::move(zone)}, platform_(platform) {
  state_ = SchedulerState::initial(std::move(config), now_);
}

void ScenarioRunner::advance(Micros d) {
  now_.mono += d;
  now_.wall += d;
}

// The clocks move first, so the Tick is reduced at the end of its interval. The result refers to
// last_, which the next step overwrites; ticks() copies the effects out before going on.
const std::vector<Effect>& ScenarioRunner::tick(const ActivitySample& sample, Micros stepLength) {
  advance(stepLength);
  return step(Tick{sample});
}

std::vector<Effect> ScenarioRunner::ticks(int count, const ActivitySample& sample) {
  std::vector<Effect> all;
  for (int i = 0; i < count; ++i) {
    const auto& fx = tick(sample);
    all.insert(all.end(), fx.begin(), fx.end());
  }
  return all;
}

std::vector<Effect> ScenarioRunner::ticksUntilPhaseChanges(const ActivitySample& sample, int limit) {
  std::vector<Effect> all;
  const Phase start = state_.phase;
  for (int i = 0; i < limit && state_.phase == start; ++i) {
    const auto& fx = tick(sample);
    all.insert(all.end(), fx.begin(), fx.end());
  }
  return all;
}

const std::vector<Effect>& ScenarioRunner::feed(const SchedulerEvent& event) { return step(event); }

const std::vector<Effect>& ScenarioRunner::step(const SchedulerEvent& event) {
  ReduceResult r = reduce(state_, event, now_, platform_);
  state_ = std::move(r.state);
  last_ = std::move(r.effects);
  // A Tick without effects is left out unless recordAll_ is set, even when it changes the phase.
  if (recordAll_ || !last_.empty() || !std::holds_alternative<Tick>(event)) {
    const std::string name = std::holds_alternative<Tick>(event) ? std::string("Tick") : toString(event);
    steps_.push_back(ScenarioStep{now_, name, state_.phase, last_});
  }
  return last_;
}

std::string ScenarioRunner::describe(const ScenarioStep& step) {
  const LocalDateTime l = step.at.localZone().toLocal(step.at.wall);
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", l.hour, l.minute, l.second);
  std::string out = std::string(clock) + "  " + step.event + "  -> " + enumText(step.phase);
  // Only the first effect gets the colon, so a step without effects ends at the phase name.
  const char* sep = ": ";
  for (const Effect& e : step.effects) {
    out += sep;
    out += toString(e);
    sep = ", ";
  }
  return out;
}

}  // namespace pelu
