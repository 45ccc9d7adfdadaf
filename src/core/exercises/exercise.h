#pragma once
// The guided-exercise model: an exercise is an ordered list of timed steps.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/time/local_time.h"
#include "core/util/enum_names.h"

namespace pelu {

// What a step asks of the eyes. The index is used by the break screen's motion and cue tables.
enum class StepKind {
  farIntro,
  far,
  blink2,
  close,
  squeeze,
  holdClosed,
  open,
  eyesClosed,
  gazeLeft,
  gazeRight,
  gazeUp,
  gazeDown,
  centreBlink,
  focusFar,
  focusNear,
  stretch,
  dimTimer,
  rest,
};

// The cue that belongs to the end of a step.
enum class StepCue { none, squeezeStart, farEnd, eyesClosedEnd, focusSwitch, breakEnd };

template <>
struct EnumInfo<StepKind> {
  static constexpr std::string_view typeName = "StepKind";
  static constexpr auto values = std::to_array<std::pair<StepKind, std::string_view>>({
      {StepKind::farIntro, "farIntro"},
      {StepKind::far, "far"},
      {StepKind::blink2, "blink2"},
      {StepKind::close, "close"},
      {StepKind::squeeze, "squeeze"},
      {StepKind::holdClosed, "holdClosed"},
      {StepKind::open, "open"},
      {StepKind::eyesClosed, "eyesClosed"},
      {StepKind::gazeLeft, "gazeLeft"},
      {StepKind::gazeRight, "gazeRight"},
      {StepKind::gazeUp, "gazeUp"},
      {StepKind::gazeDown, "gazeDown"},
      {StepKind::centreBlink, "centreBlink"},
      {StepKind::focusFar, "focusFar"},
      {StepKind::focusNear, "focusNear"},
      {StepKind::stretch, "stretch"},
      {StepKind::dimTimer, "dimTimer"},
      {StepKind::rest, "rest"},
  });
};

template <>
struct EnumInfo<StepCue> {
  static constexpr std::string_view typeName = "StepCue";
  static constexpr auto values = std::to_array<std::pair<StepCue, std::string_view>>({
      {StepCue::none, "none"},
      {StepCue::squeezeStart, "squeezeStart"},
      {StepCue::farEnd, "farEnd"},
      {StepCue::eyesClosedEnd, "eyesClosedEnd"},
      {StepCue::focusSwitch, "focusSwitch"},
      {StepCue::breakEnd, "breakEnd"},
  });
};

// One timed step.
struct ExerciseStep {
  StepKind kind = StepKind::far;
  Micros duration{0};
  std::string text;                    // never empty
  std::optional<std::string> caption;  // may hold several lines separated by "\n"
  std::optional<int> rep;              // 1-based repetition number; set together with reps
  std::optional<int> reps;
  StepCue cue = StepCue::none;
  bool far = false;  // counts as far-look time

  // "ExerciseStep(StepKind.far, 33000ms, \"Now look away from the screen.\")"
  std::string toString() const;
  friend bool operator==(const ExerciseStep&, const ExerciseStep&) = default;
};

// One runnable exercise, built by the catalog. No equality of its own.
struct Exercise {
  bool showHint = false;  // the rest-scene view shows its first-time hint
  std::string exerciseId;
  std::optional<std::string> restScene;  // scene id for a rest-scene exercise
  std::string title;
  std::optional<std::string> kicker;
  bool offScreen = false;  // taken away from the screen; the player shows only a countdown
  std::vector<ExerciseStep> steps;

  // Sum of all step durations.
  Micros total() const;
  // Offset at which step i begins; i <= 0 gives zero, i beyond the step count the total.
  Micros stepStart(int i) const;
  // Index of the step running at offset t; the step count at or past the end; 0 for t < 0.
  int stepIndexAt(Micros t) const;
  // Whole seconds spent on far steps (truncated).
  std::int64_t farLookSec() const;

  // "Exercise(far_look_blinks, 3 steps, 0:00:40.000000)"
  std::string toString() const;
};

// What shapes the steps and copy when an exercise is built.
struct ExerciseOptions {
  bool firstRest = false;
  bool earlyRest = false;
  bool squeeze = false;
  bool night = false;
  bool noFarView = false;
  bool desktop = false;
  bool soundCues = false;
  std::int64_t dayIndex = 0;
  std::int64_t captionIndex = 0;  // taken modulo 6, never negative
  bool tip = false;

  friend bool operator==(const ExerciseOptions&, const ExerciseOptions&) = default;
};

}  // namespace pelu
