#pragma once
// The exercise catalog: builds an Exercise from an id, a length in whole seconds and options.
// Pure and deterministic; every length is honoured to the second.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/exercises/exercise.h"

namespace pelu {

struct CatalogEntry {
  std::string_view id;
  std::string_view title;
};

// Every catalog id with its title, in the order the exercise gallery shows them.
inline constexpr std::array<CatalogEntry, 11> kExerciseCatalog{{
    {"far_look_blinks", "Look far away"},
    {"kim_far", "Blink and look far"},
    {"eyes_closed_rest", "Rest your eyes"},
    {"kim_closed", "Blink and rest"},
    {"eye_movement", "Eye stretch"},
    {"blink_set", "Full blink set"},
    {"focus_shift", "Focus shift"},
    {"short_break", "Hourly rest"},
    {"long_break", "Longer rest"},
    {"phone_short", "Phone down"},
    {"rest_scene_lawn", "Lawn nap"},
}};

// The title of a catalog id, or none for an unknown id.
std::optional<std::string_view> exerciseTitle(std::string_view id);

// The longest exercise the catalog builds: one day. Some exercises grow a step every few
// seconds, so an absurd stored length must not turn into millions of steps.
inline constexpr int kMaxExerciseSec = 86'400;

// Builds the exercise. Throws std::invalid_argument for durationSec < 1
// ("Invalid argument (durationSec): must be > 0: 0"), for durationSec above kMaxExerciseSec
// ("Invalid argument (durationSec): must be <= 86400: 90000") and for an id outside the
// catalog ("Invalid argument (id): unknown exercise: rest_scene_tree").
Exercise buildExercise(std::string_view id, std::int64_t durationSec, const ExerciseOptions& options);

// A copy of the exercise with a 90 s full blink set appended to its steps.
Exercise appendBlinkSet(const Exercise& exercise, const ExerciseOptions& options);

}  // namespace pelu
