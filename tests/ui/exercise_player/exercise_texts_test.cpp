/*
 * Checks the wording and numbers ExerciseTexts supplies: the countdown, the spoken line for a
 * step, the time-left line, the repetition counter and the dim ramp. Inputs are plain durations or
 * steps built with stepOf, so the results depend on no window or clock. Shown and spoken times
 * round up to whole seconds, so a step with time left does not read as zero.
 */
#include "ui/exercise_player/exercise_texts.h"

#include <gtest/gtest.h>

#include "../break/exercise_fixture.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using testing::stepOf;

// Rounding up comes before the split into minutes: 59200 ms becomes 60 s and reads "1:00".
// Negative time counts as zero, and minutes do not roll over into hours, so 3725 s is 62 * 60 + 5.
TEST(ExerciseTextsTest, FormatRemaining) {
  const std::pair<Micros, const char*> rows[] = {
      {0s, "0:00"},  {-3s, "0:00"}, {200ms, "0:01"},  {400ms, "0:01"},     {59200ms, "1:00"},
      {61s, "1:01"}, {60s, "1:00"}, {3725s, "62:05"}, {Micros(1), "0:01"},
  };
  for (const auto& [d, text] : rows) EXPECT_EQ(ExerciseTexts::formatRemaining(d), text) << d.count();
}

TEST(ExerciseTextsTest, StepAnnouncement) {
  struct Row {
    StepKind kind;
    std::string text;
    std::chrono::milliseconds length;
    std::optional<std::string> hint;
    std::string spoken;
  };
  // The hint is passed for three step kinds but spoken for eyesClosed alone.
  const std::string buzz = "You'll feel a buzz at the end.";
  const Row rows[] = {
      {StepKind::eyesClosed, "Close your eyes and rest.", 20000ms, std::nullopt,
       "Close your eyes and rest. 20 seconds."},
      {StepKind::eyesClosed, "Close your eyes and rest.", 20000ms, buzz,
       "Close your eyes and rest. 20 seconds. You'll feel a buzz at the end."},
      {StepKind::close, "Close your eyes.", 2000ms, buzz, "Close your eyes. 2 seconds."},
      {StepKind::holdClosed, "Keep them closed.", 12000ms, buzz, "Keep them closed. 12 seconds."},
      {StepKind::far, "Look far away", 5000ms, std::nullopt, "Look far away. 5 seconds."},
      {StepKind::far, "Look far away!", 5000ms, std::nullopt, "Look far away! 5 seconds."},
      {StepKind::far, "Ready?", 1000ms, std::nullopt, "Ready? 1 second."},
      {StepKind::far, "", 5000ms, std::nullopt, "5 seconds."},
      {StepKind::far, "  Look up.  ", 1500ms, std::nullopt, "Look up. 2 seconds."},
  };
  // Text is trimmed and gets a full stop unless it already ends in a mark; empty text leaves just
  // the duration.
  for (const Row& r : rows)
    EXPECT_EQ(ExerciseTexts::stepAnnouncement(stepOf(r.kind, r.length, StepCue::none, r.text), r.hint), r.spoken);
}

TEST(ExerciseTextsTest, RemainingCounterAndDimRamp) {
  EXPECT_EQ(ExerciseTexts::remainingAnnouncement(30s), "30 seconds left.");
  EXPECT_EQ(ExerciseTexts::remainingAnnouncement(400ms), "1 second left.");
  ExerciseStep s = stepOf(StepKind::focusNear, 1000ms);
  EXPECT_EQ(ExerciseTexts::repetitionCounter(s), std::nullopt);
  s.rep = 2;
  s.reps = 5;
  EXPECT_EQ(ExerciseTexts::repetitionCounter(s), "2 of 5");
  s.kind = StepKind::gazeLeft;
  EXPECT_EQ(ExerciseTexts::repetitionCounter(s), "Rep 2 of 5");
  // rep is still 2 here, so this shows that a missing total alone removes the counter.
  s.reps.reset();
  EXPECT_EQ(ExerciseTexts::repetitionCounter(s), std::nullopt);
  EXPECT_DOUBLE_EQ(ExerciseTexts::dimRampAt(0s), 1.0);
  // The values fit a fall of 0.3 per second that stops at 0.4.
  EXPECT_NEAR(ExerciseTexts::dimRampAt(1s), 0.7, 1e-9);
  EXPECT_NEAR(ExerciseTexts::dimRampAt(2s), 0.4, 1e-12);
  EXPECT_NEAR(ExerciseTexts::dimRampAt(60s), 0.4, 1e-12);
}

}  // namespace
}  // namespace pelu
