/*
 * Builds steps, exercises and the shared pointers the views take, so a test names only the values
 * it cares about.
 */
#pragma once
// Small hand-made exercises for the break tests.

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/exercises/exercise.h"

namespace pelu::testing {

inline ExerciseStep stepOf(StepKind kind, std::chrono::milliseconds length, StepCue cue = StepCue::none,
                           std::string text = "Step.") {
  ExerciseStep s;
  s.kind = kind;
  s.duration = length;
  s.cue = cue;
  s.text = std::move(text);
  return s;
}

// Steps keep the order of the list, and an empty list gives an exercise without steps, which the
// cue tests rely on.
inline Exercise exerciseOf(std::initializer_list<ExerciseStep> steps, std::string id = "test") {
  Exercise e;
  e.exerciseId = id;
  e.title = "Test";
  e.steps = steps;
  return e;
}

inline std::shared_ptr<const Exercise> shared(Exercise e) { return std::make_shared<const Exercise>(std::move(e)); }

}  // namespace pelu::testing
