/*
 * Checks how an exercise answers time queries, and the text forms of exercises, steps and enums.
 * Three tests share one fixture of 3 s plus 5 s, so its boundaries fall at 0, 3 and 8 s. Index,
 * start and total all derive from the step durations and must agree at those points.
 */
#include "core/exercises/exercise.h"

#include <gtest/gtest.h>

namespace pelu {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

ExerciseStep makeStep(StepKind kind, Micros d, bool far = false) {
  ExerciseStep s;
  s.kind = kind;
  s.duration = d;
  s.text = "x";
  s.far = far;
  return s;
}

Exercise twoSteps() {
  Exercise e;
  e.exerciseId = "far_look_blinks";
  e.steps = {makeStep(StepKind::farIntro, seconds(3), true), makeStep(StepKind::blink2, seconds(5))};
  return e;
}

// A step owns its start but not its end: 2,999,999 us is still step 0, 3 s is already step 1.
// Negative times clamp to 0; from 8 s on the result is the step count, 2.
TEST(ExerciseTimeQueries, StepIndexAtBoundaries) {
  const Exercise e = twoSteps();
  const struct {
    Micros t;
    int index;
  } cases[] = {
      {seconds(0), 0},   {microseconds(2'999'999), 0},
      {seconds(3), 1},   {milliseconds(7900), 1},
      {seconds(8), 2},   {seconds(-1), 0},
      {seconds(100), 2},
  };
  for (const auto& c : cases) EXPECT_EQ(e.stepIndexAt(c.t), c.index) << c.t.count();
}

TEST(ExerciseTimeQueries, ZeroLengthStepIsNeverCurrent) {
  Exercise e;
  e.steps = {makeStep(StepKind::far, seconds(0)), makeStep(StepKind::open, seconds(2))};
  EXPECT_EQ(e.stepIndexAt(seconds(0)), 1);
  // With no steps the answer 0 equals the step count, so it is not a usable index.
  EXPECT_EQ(Exercise{}.stepIndexAt(seconds(0)), 0);
}

TEST(ExerciseTimeQueries, StepStartAndTotal) {
  const Exercise e = twoSteps();
  EXPECT_EQ(e.stepStart(-3), Micros(0));
  EXPECT_EQ(e.stepStart(0), Micros(0));
  EXPECT_EQ(e.stepStart(1), seconds(3));
  EXPECT_EQ(e.stepStart(5), seconds(8));
  EXPECT_EQ(e.total(), seconds(8));
  EXPECT_EQ(Exercise{}.total(), Micros(0));
}

// The steps built with far set add up, 3 s + 27 s = 30, and the blink step adds nothing. Part
// seconds are cut: 1999 ms gives 1.
TEST(ExerciseTimeQueries, FarLookSecondsTruncate) {
  Exercise none;
  none.steps = {makeStep(StepKind::blink2, seconds(4))};
  EXPECT_EQ(none.farLookSec(), 0);

  Exercise far;
  far.steps = {makeStep(StepKind::farIntro, seconds(3), true), makeStep(StepKind::far, seconds(27), true),
               makeStep(StepKind::blink2, seconds(4))};
  EXPECT_EQ(far.farLookSec(), 30);

  Exercise partial;
  partial.steps = {makeStep(StepKind::far, milliseconds(1999), true)};
  EXPECT_EQ(partial.farLookSec(), 1);
}

TEST(ExerciseText, Forms) {
  Exercise e = twoSteps();
  e.steps[0].text = "Now look away from the screen.";
  e.steps[0].duration = seconds(33);
  EXPECT_EQ(e.steps[0].toString(), "ExerciseStep(StepKind.farIntro, 33000ms, \"Now look away from the screen.\")");
  EXPECT_EQ(e.toString(), "Exercise(far_look_blinks, 2 steps, 0:00:38.000000)");
  EXPECT_EQ(enumText(StepCue::breakEnd), "StepCue.breakEnd");
  EXPECT_EQ(enumIndex(StepKind::rest), 17);
}

}  // namespace
}  // namespace pelu
