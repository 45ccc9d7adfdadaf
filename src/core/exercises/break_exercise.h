#pragma once
// Choosing and building the exercise of one break: the pick, its options, the built exercise
// and whether it carries a full blink set. Pure; the caller saves the new picker state.

#include <cstdint>
#include <optional>
#include <string>

#include "core/exercises/catalog.h"
#include "core/exercises/exercise.h"
#include "core/exercises/picker.h"
#include "core/scheduler/enums.h"
#include "core/scheduler/schedule_config.h"
#include "core/time/local_time.h"

namespace pelu {

struct PreparedExercise {
  PickResult pick;  // pick.state is the picker state to keep and save
  ExerciseOptions options;
  Exercise exercise;
  // The due blink-set slot (minute of the day) read after the pick; none for a long break.
  std::optional<std::int64_t> dueSlot;
  // The break carries a full blink set (desktop only): appended to a micro break's exercise,
  // already part of an hourly rest "short_break" of 170 s or more.
  bool blinkSet = false;
  // The slot kept with the break: on phones the due slot of a micro break; on the desktop the
  // due slot when the break carries the blink set.
  std::optional<std::int64_t> keptSlot;
};

// Picks with the night window and no-far-view setting of `config` at `wall`, builds the
// exercise of `seconds` and decides the blink set. Throws the catalog's argument errors.
PreparedExercise prepareExercise(const PickerState& picker, BreakKind kind, std::int64_t seconds,
                                 const ScheduleConfig& config, WallTime wall, const LocalZone& zone, bool desktop);

// A readable listing of an exercise: a heading line, then one line per step with its start
// offset, kind, length, cue and far flag, and its text. For logs and the scenario tool.
std::string exerciseListing(const Exercise& exercise);

}  // namespace pelu
