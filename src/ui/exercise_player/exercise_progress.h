#pragma once
// What the exercise player does with each published clock time, without a view: which step
// ends report their cue, which step is announced, when the time left is spoken, which cue sound
// plays and when the exercise has finished. One object per played exercise; the view feeds it
// every published time and carries out the answered actions in the order of the fields.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/exercises/exercise.h"
#include "platform/interfaces/cue_sound.h"
#include "ui/break/cue_schedule.h"

namespace pelu {

struct ExerciseTick {
  std::vector<StepCue> stepCues;            // end cues of every step that ended, in order
  std::optional<std::string> announcement;  // the step announcement, then the time left
  std::optional<std::string> remaining;     // the ten-second time-left line
  std::optional<CueSound> sound;            // the last due cue sound passed in this tick
  bool finished = false;                    // the exercise ended in this tick (once)
};

class ExerciseProgress {
 public:
  ExerciseProgress(std::shared_ptr<const Exercise> exercise, std::optional<std::string> cueHint);

  // Processes the published time e.
  ExerciseTick process(Micros e);

  const Exercise& exercise() const { return *exercise_; }
  const std::vector<ScheduledCue>& sounds();
  bool finished() const { return finished_; }
  int lastStepIndex() const { return lastStep_; }

 private:
  std::shared_ptr<const Exercise> exercise_;
  std::optional<std::string> cueHint_;
  int lastStep_ = -1;
  bool finished_ = false;
  std::int64_t lastTen_ = 0;
  std::optional<std::vector<ScheduledCue>> sounds_;
  std::size_t nextSound_ = 0;
};

}  // namespace pelu
