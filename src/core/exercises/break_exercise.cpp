/*
 * Prepares the exercise of one break and writes an exercise out as text. The pick comes first,
 * because the options, the build and the blink slot all depend on its result; the slot is looked
 * up in the picker state the pick returned, not in the one passed in.
 */
#include "core/exercises/break_exercise.h"

#include <chrono>

namespace pelu {

PreparedExercise prepareExercise(const PickerState& picker, BreakKind kind, std::int64_t seconds,
                                 const ScheduleConfig& config, WallTime wall, const LocalZone& zone, bool desktop) {
  const bool night = isNightAt(config, wall, zone);
  PickResult pick = pickExercise(picker, kind, config, desktop, night, config.noFarView);
  const ExerciseOptions options = exerciseOptionsFor(config, wall, zone, pick, desktop);
  Exercise exercise = buildExercise(pick.exerciseId, seconds, options);
  std::optional<std::int64_t> slot;
  // A long break skips the lookup, so it has no due slot, no blink set and no kept slot.
  if (kind != BreakKind::long_) slot = dueBlinkSlot(wall, zone, config.blinkSlots, pick.state.blinkDoneOn(wall, zone));
  bool blinkSet = false;
  if (desktop && slot) {
    if (kind == BreakKind::micro) {
      exercise = appendBlinkSet(exercise, options);
      blinkSet = true;
    } else if (kind == BreakKind::short_) {
      // Nothing is appended here: from 170 s on, the built short break already holds a 90 s blink
      // set, while a shorter one is a far look only.
      blinkSet = pick.exerciseId == "short_break" && seconds > 169;
    }
  }
  std::optional<std::int64_t> kept;
  // A phone's micro break keeps its slot although blinkSet stays false.
  if (!desktop && kind == BreakKind::micro) kept = slot;
  if (desktop && blinkSet) kept = slot;
  return PreparedExercise{std::move(pick), options, std::move(exercise), slot, blinkSet, kept};
}

std::string exerciseListing(const Exercise& exercise) {
  std::string out = exercise.toString() + " \"" + exercise.title + "\"";
  if (exercise.kicker) out += " kicker \"" + *exercise.kicker + "\"";
  if (exercise.offScreen) out += " off-screen";
  if (exercise.restScene) out += " scene " + *exercise.restScene;
  out += ", far look " + std::to_string(exercise.farLookSec()) + " s\n";
  std::chrono::microseconds start{0};
  for (const ExerciseStep& step : exercise.steps) {
    // The offset is the sum of the earlier durations: steps of 3 s and 13 s are listed at +0s and
    // +3s. Fractions are cut off only in the text, not in the running sum.
    const auto at = std::chrono::duration_cast<std::chrono::seconds>(start).count();
    const auto len = std::chrono::duration_cast<std::chrono::seconds>(step.duration).count();
    out += "  +" + std::to_string(at) + "s " + std::string(enumName(step.kind)) + " " + std::to_string(len) + "s";
    if (step.rep) out += " rep " + std::to_string(*step.rep) + "/" + std::to_string(step.reps.value_or(0));
    if (step.cue != StepCue::none) out += " cue " + std::string(enumName(step.cue));
    if (step.far) out += " far";
    out += " \"" + step.text + "\"\n";
    start += step.duration;
  }
  return out;
}

}  // namespace pelu
