/*
 * Answers timing questions about an exercise by summing step durations in list order; no offsets
 * are stored, so changing the steps needs no other update.
 */
#include "core/exercises/exercise.h"

#include <algorithm>

namespace pelu {

std::string ExerciseStep::toString() const {
  return "ExerciseStep(" + enumText(kind) + ", " +
         std::to_string(std::chrono::duration_cast<Millis>(duration).count()) + "ms, \"" + text + "\")";
}

Micros Exercise::total() const {
  Micros sum{0};
  for (const ExerciseStep& s : steps) sum += s.duration;
  return sum;
}

Micros Exercise::stepStart(int i) const {
  Micros sum{0};
  const std::size_t n = i <= 0 ? 0 : std::min(static_cast<std::size_t>(i), steps.size());
  for (std::size_t k = 0; k < n; ++k) sum += steps[k].duration;
  return sum;
}

int Exercise::stepIndexAt(Micros t) const {
  Micros end{0};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    end += steps[i].duration;
    // The strict comparison gives a boundary to the next step: with steps of 20 s and 10 s, t = 20
    // s gives 1 and t = 30 s gives 2.
    if (end > t) return static_cast<int>(i);
  }
  return static_cast<int>(steps.size());
}

std::int64_t Exercise::farLookSec() const {
  Micros sum{0};
  for (const ExerciseStep& s : steps)
    if (s.far) sum += s.duration;
  return sum.count() / 1'000'000;
}

std::string Exercise::toString() const {
  return "Exercise(" + exerciseId + ", " + std::to_string(steps.size()) + " steps, " + formatDuration(total()) + ")";
}

}  // namespace pelu
