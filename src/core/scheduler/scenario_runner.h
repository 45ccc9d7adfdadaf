#pragma once
// Drives the reducer with a scripted clock and scripted activity, the way the desktop
// controller does, so a whole day runs in milliseconds. Used by the scenario tool and tests.

#include <chrono>
#include <string>
#include <vector>

#include "core/scheduler/activity_sample.h"
#include "core/scheduler/effect.h"
#include "core/scheduler/reducer.h"
#include "core/scheduler/scheduler_event.h"
#include "core/scheduler/scheduler_state.h"
#include "core/time/now.h"

namespace pelu {

// Samples for scripts.
namespace samples {
// At the keyboard: the last input `idle` ago (1 s unless given).
ActivitySample active(std::chrono::microseconds idle = std::chrono::seconds(1));
// Away from the input for `idle`.
ActivitySample idle(std::chrono::microseconds idle);
// Session locked.
ActivitySample locked();
// At the keyboard with quiet reasons in force.
ActivitySample quiet(QuietSet reasons, std::chrono::microseconds idle = std::chrono::seconds(1));
}  // namespace samples

struct ScenarioStep {
  Now at;
  std::string event;  // the event's text form
  Phase phase = Phase::counting;
  std::vector<Effect> effects;
};

class ScenarioRunner {
 public:
  using Micros = std::chrono::microseconds;

  // The clock starts at `start` in `zone`.
  ScenarioRunner(SharedConfig config, WallTime start, ZoneRef zone, PlatformKind platform = PlatformKind::windows);

  const SchedulerState& state() const { return state_; }
  void setState(SchedulerState state) { state_ = std::move(state); }
  Now now() const { return now_; }
  PlatformKind platform() const { return platform_; }

  // Moves both clocks forward without feeding anything.
  void advance(Micros d);
  // Moves the clocks forward by `step` and feeds one Tick; returns that step's effects.
  const std::vector<Effect>& tick(const ActivitySample& sample, Micros step = std::chrono::seconds(1));
  // `count` ticks of one second each; returns every effect in order.
  std::vector<Effect> ticks(int count, const ActivitySample& sample);
  // Ticks until the phase differs from the current one (at most `limit` ticks); returns the
  // effects of all those ticks.
  std::vector<Effect> ticksUntilPhaseChanges(const ActivitySample& sample, int limit = 100'000);
  // Feeds an event at the current time; returns its effects.
  const std::vector<Effect>& feed(const SchedulerEvent& event);

  // Every step fed so far, or only those with effects or a non-tick event when recording is
  // set to notable (the default; a day of ticks would otherwise hold 86,400 steps).
  const std::vector<ScenarioStep>& steps() const { return steps_; }
  void recordEveryStep(bool on) { recordAll_ = on; }
  void clearSteps() { steps_.clear(); }

  // "10:20:00  Tick  -> Phase.headsUp: ShowHeadsUp(...), UpdateTray(...)" with the local time.
  static std::string describe(const ScenarioStep& step);

 private:
  const std::vector<Effect>& step(const SchedulerEvent& event);

  SchedulerState state_;
  Now now_;
  PlatformKind platform_;
  std::vector<ScenarioStep> steps_;
  std::vector<Effect> last_;
  bool recordAll_ = false;
};

}  // namespace pelu
