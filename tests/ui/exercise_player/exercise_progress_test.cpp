/*
 * Feeds rising times straight into the exercise progress, without a widget or clock, and checks
 * what each tick hands back: cues of ended steps, a line to speak, the time left, at most one
 * sound, and the finish. The object remembers what it has reported, so a tick covers what fell due
 * since the one before, and the results depend on the order of the calls.
 */
#include "ui/exercise_player/exercise_progress.h"

#include <gtest/gtest.h>

#include "../break/exercise_fixture.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using testing::exerciseOf;
using testing::shared;
using testing::stepOf;
using K = StepKind;

// far 10 s (farEnd) · blink2 4 s · eyesClosed 20 s (eyesClosedEnd) · far 26 s (breakEnd): 60 s.
std::shared_ptr<const Exercise> sixty() {
  // The steps start at 0, 10, 14 and 34 s. The blink step carries no cue, so passing all four ends
  // yields three cues.
  return shared(exerciseOf({stepOf(K::far, 10000ms, StepCue::farEnd, "Look far."),
                            stepOf(K::blink2, 4000ms, StepCue::none, "Blink twice."),
                            stepOf(K::eyesClosed, 20000ms, StepCue::eyesClosedEnd, "Close your eyes and rest."),
                            stepOf(K::far, 26000ms, StepCue::breakEnd, "Look far again.")}));
}

TEST(ExerciseProgressTest, StepBoundaryBelongsToTheNextStep) {
  ExerciseProgress p(sixty(), std::string("A rising tone tells you to open."));
  ExerciseTick t0 = p.process(0s);
  EXPECT_EQ(t0.announcement, "Look far. 10 seconds.");
  EXPECT_TRUE(t0.stepCues.empty());
  EXPECT_EQ(p.process(9999ms).announcement, std::nullopt);
  // At exactly 10 s: step 0's cue, step 1 announced, the 10 s time-left line skipped for good.
  ExerciseTick t10 = p.process(10s);
  EXPECT_EQ(t10.stepCues, std::vector<StepCue>{StepCue::farEnd});
  EXPECT_EQ(t10.announcement, "Blink twice. 4 seconds.");
  EXPECT_EQ(t10.remaining, std::nullopt);
  // Half a second later the line is still absent, so it was dropped at the boundary and not merely
  // put off.
  EXPECT_EQ(p.process(10500ms).remaining, std::nullopt);
  ExerciseTick t14 = p.process(14s);
  EXPECT_EQ(t14.announcement, "Close your eyes and rest. 20 seconds. A rising tone tells you to open.");
  // 20 s without a step change: the time left.
  ExerciseTick t20 = p.process(20s);
  EXPECT_EQ(t20.announcement, std::nullopt);
  // 60 - 20 = 40. The third step runs from 14 to 34 s, so no announcement competes with this line.
  EXPECT_EQ(t20.remaining, "40 seconds left.");
  EXPECT_FALSE(t20.finished);
}

TEST(ExerciseProgressTest, JumpPastEveryCueReportsAllEndsAndPlaysOnlyTheLast) {
  ExerciseProgress p(sixty(), std::nullopt);
  (void)p.process(0s);
  // One tick passes all four step ends. Cues are collected in step order, while the lines for
  // moments already gone by are left out and a single sound remains.
  ExerciseTick t = p.process(120s);
  EXPECT_EQ(t.stepCues, (std::vector<StepCue>{StepCue::farEnd, StepCue::eyesClosedEnd, StepCue::breakEnd}));
  EXPECT_EQ(t.announcement, std::nullopt);
  EXPECT_EQ(t.remaining, std::nullopt);
  EXPECT_EQ(t.sound, CueSound::done);
  EXPECT_TRUE(t.finished);
  ExerciseTick again = p.process(121s);
  EXPECT_FALSE(again.finished) << "onFinished once";
  EXPECT_EQ(again.sound, std::nullopt);
  EXPECT_TRUE(again.stepCues.empty());
}

TEST(ExerciseProgressTest, SoundsFollowTheScheduleOnePerTick) {
  ExerciseProgress p(sixty(), std::nullopt);
  EXPECT_EQ(p.process(0s).sound, std::nullopt);
  // The sound of the first step falls due after zero but by 600 ms, and the tick at 700 ms does
  // not give it again.
  EXPECT_EQ(p.process(600ms).sound, CueSound::far);
  EXPECT_EQ(p.process(700ms).sound, std::nullopt);
  // next at 10 s, blink at 10.5 s: a stalled frame to 11 s plays only the blink.
  EXPECT_EQ(p.process(11s).sound, CueSound::blink);
}

TEST(ExerciseProgressTest, EmptyExerciseFinishesAtOnceAndStillPassesDone) {
  ExerciseProgress p(shared(exerciseOf({})), std::nullopt);
  ExerciseTick t = p.process(0s);
  EXPECT_TRUE(t.finished);
  EXPECT_EQ(t.announcement, std::nullopt);
  // The finish comes at zero but the closing sound with a later tick, so ticks still matter after
  // the finish.
  EXPECT_EQ(p.process(600ms).sound, CueSound::done);
}

TEST(ExerciseProgressTest, TimeLeftLinesEveryTenSecondsOnly) {
  ExerciseProgress p(shared(exerciseOf({stepOf(K::stretch, 60000ms)})), std::nullopt);
  std::vector<std::string> spoken;
  // Steps of 16 ms land exactly on the marks, as 625 x 16 = 10000. Each mark gives one line
  // although many frames follow it, and the last tick, at 60000, gives none for zero seconds.
  for (int ms = 0; ms <= 60000; ms += 16) {
    ExerciseTick t = p.process(std::chrono::milliseconds(ms));
    if (t.remaining) spoken.push_back(*t.remaining);
  }
  EXPECT_EQ(spoken, (std::vector<std::string>{"50 seconds left.", "40 seconds left.", "30 seconds left.",
                                              "20 seconds left.", "10 seconds left."}));
}

}  // namespace
}  // namespace pelu
