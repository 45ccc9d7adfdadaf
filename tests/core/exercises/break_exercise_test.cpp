/*
 * Checks how a break's exercise is prepared from the picker state, the break kind and length, the
 * schedule, the local time and a platform flag. The first test looks for when a blink set is
 * included and which slot is kept for it, the second feeds each pick's state into the next pick at
 * night, and the last fixes the text listing of a built exercise.
 */
#include "core/exercises/break_exercise.h"

#include <gtest/gtest.h>

#include "testing/zone_guard.h"

namespace pelu {
namespace {

using std::chrono::seconds;
using testing::ZoneGuard;

TEST(PrepareExercise, BlinkSetByKindPlatformAndSlot) {
  ZoneGuard zone(3600);
  const WallTime at1005 = pelu::testing::fromLocal(2024, 3, 5, 10, 5);
  ScheduleConfig routine;
  routine.shortMode = ShortRestMode::eyeRoutine;
  const PickerState fresh = PickerState::fresh(9);

  // Slots are minutes of the local day: 10:05 is minute 605, so slot 600 is due. A micro break
  // gets the 90 s blink set on top of its own length, 40 + 90 = 130.
  const PreparedExercise micro =
      prepareExercise(fresh, BreakKind::micro, 40, routine, at1005, pelu::testing::localZone(), true);
  EXPECT_TRUE(micro.blinkSet);
  EXPECT_EQ(micro.dueSlot, 600);
  EXPECT_EQ(micro.keptSlot, 600);
  EXPECT_EQ(micro.exercise.total(), seconds(130));
  EXPECT_EQ(micro.exercise.exerciseId, micro.pick.exerciseId);

  // With the last argument false nothing is added to the 20 s, yet keptSlot is still 600, so
  // blinkSet and keptSlot must be read separately.
  const PreparedExercise phoneMicro =
      prepareExercise(fresh, BreakKind::micro, 20, routine, at1005, pelu::testing::localZone(), false);
  EXPECT_FALSE(phoneMicro.blinkSet);
  EXPECT_EQ(phoneMicro.keptSlot, 600);
  EXPECT_EQ(phoneMicro.exercise.total(), seconds(20));

  const PreparedExercise longRest =
      prepareExercise(fresh, BreakKind::long_, 600, routine, at1005, pelu::testing::localZone(), true);
  EXPECT_FALSE(longRest.blinkSet);
  EXPECT_EQ(longRest.dueSlot, std::nullopt);
  EXPECT_EQ(longRest.keptSlot, std::nullopt);

  // In a short break the blinks are part of the length, so 170 s stays 170. One second less has no
  // room for them, and the slot is not kept either.
  const PreparedExercise short170 =
      prepareExercise(fresh, BreakKind::short_, 170, routine, at1005, pelu::testing::localZone(), true);
  EXPECT_EQ(short170.pick.exerciseId, "short_break");
  EXPECT_TRUE(short170.blinkSet);
  EXPECT_EQ(short170.keptSlot, 600);
  EXPECT_EQ(short170.exercise.total(), seconds(170));
  const PreparedExercise short169 =
      prepareExercise(fresh, BreakKind::short_, 169, routine, at1005, pelu::testing::localZone(), true);
  EXPECT_FALSE(short169.blinkSet);
  EXPECT_EQ(short169.keptSlot, std::nullopt);
  // A rest scene never carries the blink set.
  EXPECT_FALSE(
      prepareExercise(fresh, BreakKind::short_, 300, ScheduleConfig{}, at1005, pelu::testing::localZone(), true)
          .blinkSet);

  // The slot done today, or a time before the first slot: nothing due.
  const PickerState done = fresh.markBlinkSlotDone(600, at1005, pelu::testing::localZone());
  EXPECT_FALSE(prepareExercise(done, BreakKind::micro, 40, routine, at1005, pelu::testing::localZone(), true).blinkSet);
  EXPECT_EQ(prepareExercise(fresh, BreakKind::micro, 40, routine, pelu::testing::fromLocal(2024, 3, 5, 9, 59),
                            pelu::testing::localZone(), true)
                .dueSlot,
            std::nullopt);
}

TEST(PrepareExercise, NightPicksEyesClosedRests) {
  ZoneGuard zone(3600);
  PickerState s = PickerState::fresh(4);
  // A single pick could be an eyes-closed one by chance, so twenty are drawn in a row.
  for (int i = 0; i < 20; ++i) {
    const PreparedExercise p =
        prepareExercise(s, BreakKind::micro, 40, ScheduleConfig{}, pelu::testing::fromLocal(2024, 3, 5, 22, 0),
                        pelu::testing::localZone(), true);
    EXPECT_TRUE(p.pick.exerciseId == "eyes_closed_rest" || p.pick.exerciseId == "kim_closed") << p.pick.exerciseId;
    EXPECT_TRUE(p.options.night);
    s = p.pick.state;
  }
}

TEST(PrepareExercise, Listing) {
  const Exercise e = buildExercise("far_look_blinks", 8, ExerciseOptions{});
  // The 8 s split into 3 + 1 + 4; the far look of 4 s counts the intro and the far step.
  EXPECT_EQ(exerciseListing(e),
            "Exercise(far_look_blinks, 3 steps, 0:00:08.000000) \"Look far away\", far look 4 s\n"
            "  +0s farIntro 3s far \"Rest your eyes. Find something far away.\"\n"
            "  +3s far 1s cue farEnd far \"Now look away from the screen.\"\n"
            "  +4s blink2 4s \"Two full blinks. Close all the way.\"\n");
}

}  // namespace
}  // namespace pelu
