#pragma once
// Scripted runs of the scheduler: stretches of scripted activity plus a simulated user who
// answers the breaks the scheduler shows. The scenario tool prints a sample day with it.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/history/history_event.h"
#include "core/scheduler/scenario_runner.h"

namespace pelu {

// What the simulated user does with a break that is put on screen.
enum class UserResponse {
  complete,    // stays for the whole break and completes it
  snoozeOnce,  // postpones by the shortest offered length once, then completes
  skip,        // skips it after a few seconds
  ignore,      // reports nothing (the break only ends by rest, a pause or a suspension)
};

struct ScriptSegment {
  std::string label;
  std::chrono::seconds length{0};  // one tick per second
  ActivitySample sample;           // the activity during the segment
  bool idleGrows = false;          // away from the input: the idle time grows by a second per tick
  std::optional<SchedulerEvent> eventAtStart;
  UserResponse response = UserResponse::complete;
  std::chrono::seconds suspendBefore{0};  // the computer sleeps this long before the segment
};

struct ScriptRun {
  std::vector<std::string> lines;     // headings and steps, readable
  std::vector<HistoryEvent> history;  // every LogHistory record in order
  SchedulerState finalState;
};

struct ScriptOptions {
  bool everyEffect = false;   // also print steps whose only effects are UpdateTray / PersistSnapshot
  bool showExercises = true;  // list the exercise the picker chooses for each break shown
};

// Runs the segments in order on the runner. Phase changes and effects are printed one per line.
ScriptRun runScript(ScenarioRunner& runner, const std::vector<ScriptSegment>& segments, ScriptOptions options = {});

// A working day from 08:00 to 18:30 on the desktop defaults: breaks falling due by active time,
// a snooze, a call and a fullscreen presentation holding breaks back while they grow, lunch away
// from the desk, idle time counted as rest, a break left by locking the screen, a longer rest,
// a suspension and an evening pause.
// `start` is the morning's start (08:00 local); the evening pause lasts until the same time
// the next day.
std::vector<ScriptSegment> sampleDay(WallTime start);

}  // namespace pelu
