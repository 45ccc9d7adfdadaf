#pragma once
// When the cue sounds of an exercise play: a start cue for each step, extra blink cues on the
// blinking steps, an `open` cue after closed-eye steps and a `done` cue at the end, thinned so
// that no two sounds overlap. Pure: computed once per exercise, no playback, no clock.

#include <optional>
#include <string>
#include <vector>

#include "core/exercises/exercise.h"
#include "core/time/local_time.h"
#include "platform/interfaces/cue_sound.h"

namespace pelu {

// One cue sound at an offset (from the step's start inside the per-step rules, from the
// exercise's start in every list the schedule answers).
struct ScheduledCue {
  CueSound sound = CueSound::next;
  Micros at{0};

  // "far@600": the sound's name and `at` in whole milliseconds (truncated).
  std::string toString() const;
  friend bool operator==(const ScheduledCue&, const ScheduledCue&) = default;
};

// close, squeeze, holdClosed and eyesClosed (open is not one).
bool isClosedEyeKind(StepKind kind);

namespace CueSchedule {

// No cue starts before this offset into the break.
inline constexpr Micros kEarliest = std::chrono::milliseconds(600);
// The gap kept after a sound before the next one.
inline constexpr Micros kGap = std::chrono::milliseconds(20);
// A cue (other than close, open or done) that would start at most this much too early is
// moved back; one earlier still is dropped.
inline constexpr Micros kMaxShift = std::chrono::milliseconds(250);

// The cue that marks the start of a step of `kind` after a step of `previous`.
std::optional<CueSound> startCue(StepKind kind, std::optional<StepKind> previous);
// The cues of one step relative to its start, sorted by `at`.
std::vector<ScheduledCue> forStep(const ExerciseStep& step, std::optional<StepKind> previous);
// The one or two cues after the last step (open and done after a closed-eye last step).
std::vector<ScheduledCue> finish(const Exercise& exercise);
// The overlap rules over absolute cues: nothing before 600 ms, a stable sort, then each cue
// kept, moved after the one before it, or dropped.
std::vector<ScheduledCue> resolve(std::vector<ScheduledCue> cues);
// Every cue of the exercise, absolute, sorted and resolved.
std::vector<ScheduledCue> forExercise(const Exercise& exercise);

}  // namespace CueSchedule

}  // namespace pelu
