#pragma once
// The texts of the exercise player, usable without a view: the countdown, the spoken step and
// time-left lines, the repetition counter, and the dimming ramp of the timer view.

#include <cstdint>
#include <optional>
#include <string>

#include "core/exercises/exercise.h"
#include "core/time/local_time.h"

namespace pelu {

namespace ExerciseTexts {

// Whole seconds for speech and display: the smallest whole number not below d when d > 0,
// else 0 (0.2 s gives 1, -3 s gives 0).
std::int64_t ceilSeconds(Micros d);
// "m:ss": 0 -> "0:00", 59.2 s -> "1:00", 61 s -> "1:01", 3725 s -> "62:05".
std::string formatRemaining(Micros d);
// The step's text, ". " (or a single space after final punctuation), its length and, for an
// eyesClosed step, the hint: "Close your eyes and rest. 20 seconds."
std::string stepAnnouncement(const ExerciseStep& step, const std::optional<std::string>& hint);
// "30 seconds left.", "1 second left."
std::string remainingAnnouncement(Micros d);
// "2 of 5" on focus steps, "Rep 2 of 5" on the others; none without a repetition.
std::optional<std::string> repetitionCounter(const ExerciseStep& step);
// Opacity of a dimming countdown t after it began: 1, easing to 0.4 at 2 s.
double dimRampAt(Micros t);

}  // namespace ExerciseTexts

}  // namespace pelu
