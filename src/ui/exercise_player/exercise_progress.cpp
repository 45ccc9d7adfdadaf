/*
 * Turns each clock time into the actions due at it by comparing it with marks kept from earlier
 * ticks: the last step reached, the last ten-second count and the next cue sound. The marks only
 * move forward, so feeding the same or an earlier time again repeats nothing. Playing an exercise
 * from the start therefore needs a new object.
 */
#include "ui/exercise_player/exercise_progress.h"

#include <algorithm>

#include "ui/exercise_player/exercise_texts.h"

namespace pelu {

ExerciseProgress::ExerciseProgress(std::shared_ptr<const Exercise> exercise, std::optional<std::string> cueHint)
    : exercise_(exercise ? std::move(exercise) : std::make_shared<const Exercise>()), cueHint_(std::move(cueHint)) {}

const std::vector<ScheduledCue>& ExerciseProgress::sounds() {
  if (!sounds_) sounds_ = CueSchedule::forExercise(*exercise_);
  return *sounds_;
}

ExerciseTick ExerciseProgress::process(Micros e) {
  ExerciseTick tick;
  const Exercise& ex = *exercise_;
  const int n = static_cast<int>(ex.steps.size());
  const int end = ex.stepIndexAt(e);
  bool announcedStep = false;
  if (lastStep_ < end) {
    // A late tick that jumps from step 1 to step 4 reports the cues of steps 1, 2 and 3, but
    // announces step 4 alone. The max covers the initial -1.
    for (int i = std::max(lastStep_, 0); i < end && i < n; ++i) {
      const StepCue cue = ex.steps[static_cast<std::size_t>(i)].cue;
      if (cue != StepCue::none) tick.stepCues.push_back(cue);
    }
    lastStep_ = end;
    if (end < n) {
      tick.announcement = ExerciseTexts::stepAnnouncement(ex.steps[static_cast<std::size_t>(end)], cueHint_);
      announcedStep = true;
    }
  }
  const std::int64_t k = std::chrono::duration_cast<std::chrono::seconds>(std::max(e, Micros(0))).count() / 10;
  if (k > lastTen_) {
    lastTen_ = k;
    const Micros left = ex.total() - e;
    // lastTen_ has already moved, so a time-left line that coincides with a step announcement is
    // dropped, not spoken a tick later.
    if (!announcedStep && end < n && left > Micros(0)) tick.remaining = ExerciseTexts::remainingAnnouncement(left);
  }
  const std::vector<ScheduledCue>& cues = sounds();
  // When one tick passes several sounds, the newest wins and the others are skipped for good.
  std::optional<CueSound> last;
  while (nextSound_ < cues.size() && cues[nextSound_].at <= e) last = cues[nextSound_++].sound;
  tick.sound = last;
  if (end >= n && !finished_) {
    finished_ = true;
    tick.finished = true;
  }
  return tick;
}

}  // namespace pelu
