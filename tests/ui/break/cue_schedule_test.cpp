#include "ui/break/cue_schedule.h"

#include <gtest/gtest.h>

#include "exercise_fixture.h"

namespace pelu {
namespace {

using namespace std::chrono_literals;
using testing::exerciseOf;
using testing::stepOf;
using K = StepKind;
using S = CueSound;

std::string text(const std::vector<ScheduledCue>& cues) {
  std::string out;
  for (const ScheduledCue& c : cues) out += (out.empty() ? "" : " ") + c.toString();
  return out;
}

TEST(CueScheduleTest, WorkedExampleThreeSteps) {
  const Exercise e = exerciseOf({stepOf(K::farIntro, 1000ms), stepOf(K::blink2, 3000ms), stepOf(K::close, 300ms)});
  std::vector<ScheduledCue> raw;
  Micros offset{0};
  std::optional<StepKind> prev;
  for (const ExerciseStep& s : e.steps) {
    for (ScheduledCue c : CueSchedule::forStep(s, prev)) raw.push_back({c.sound, c.at + offset});
    offset += s.duration;
    prev = s.kind;
  }
  for (const ScheduledCue& c : CueSchedule::finish(e)) raw.push_back(c);
  EXPECT_EQ(text(raw), "far@0 next@1000 blink@1500 blink@3500 close@4000 open@4300 done@4800");
  EXPECT_EQ(text(CueSchedule::forExercise(e)), "far@600 blink@1720 blink@3500 close@4000 open@4440 done@4940");
}

TEST(CueScheduleTest, StartCueTable) {
  struct Row {
    K kind;
    std::optional<K> prev;
    std::optional<S> cue;
  };
  const Row rows[] = {
      {K::farIntro, std::nullopt, S::far},
      {K::far, K::farIntro, std::nullopt},
      {K::far, K::blink2, S::far},
      {K::far, std::nullopt, S::far},
      {K::blink2, K::far, S::next},
      {K::blink2, K::focusFar, S::next},
      {K::blink2, K::farIntro, S::next},
      {K::blink2, K::close, std::nullopt},
      {K::blink2, std::nullopt, std::nullopt},
      {K::close, std::nullopt, S::close},
      {K::squeeze, K::close, S::squeeze},
      {K::holdClosed, K::close, S::hold},
      {K::open, K::close, S::open},
      {K::eyesClosed, K::squeeze, S::hold},
      {K::eyesClosed, std::nullopt, S::close},
      {K::eyesClosed, K::open, S::close},
      {K::gazeLeft, std::nullopt, S::left},
      {K::gazeRight, std::nullopt, S::right},
      {K::gazeUp, std::nullopt, S::up},
      {K::gazeDown, std::nullopt, S::down},
      {K::centreBlink, std::nullopt, S::centre},
      {K::focusFar, std::nullopt, S::far},
      {K::focusNear, std::nullopt, S::near},
      {K::stretch, std::nullopt, S::stretch},
      {K::dimTimer, std::nullopt, S::next},
      {K::rest, std::nullopt, std::nullopt},
  };
  for (const Row& r : rows)
    EXPECT_EQ(CueSchedule::startCue(r.kind, r.prev), r.cue)
        << enumName(r.kind) << " after " << (r.prev ? enumName(*r.prev) : "none");
}

TEST(CueScheduleTest, StepRules) {
  struct Row {
    ExerciseStep step;
    std::optional<K> prev;
    std::string cues;
  };
  const Row rows[] = {
      // Reopening: open at 0, the blink2 has no start cue of its own after a close.
      {stepOf(K::blink2, 4000ms), K::close, "open@0 blink@500 blink@2500"},
      // A 2 s blink2 loses its second blink; a cue exactly at the length is dropped.
      {stepOf(K::blink2, 2000ms), K::far, "next@0 blink@500"},
      {stepOf(K::blink2, 2500ms), K::far, "next@0 blink@500"},
      // An open step after a closed-eye step only has its own open.
      {stepOf(K::open, 1000ms), K::squeeze, "open@0"},
      // After a closed-eye step, the start cue follows the open at 500 ms.
      {stepOf(K::gazeLeft, 3000ms), K::eyesClosed, "open@0 left@500"},
      {stepOf(K::centreBlink, 2000ms), std::nullopt, "centre@0 blink@1200"},
      {stepOf(K::eyesClosed, 5000ms), K::close, "hold@0"},
      {stepOf(K::rest, 5000ms), std::nullopt, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(text(CueSchedule::forStep(r.step, r.prev)), r.cues) << enumName(r.step.kind);
}

TEST(CueScheduleTest, FinishAndWholeExerciseEdges) {
  EXPECT_EQ(text(CueSchedule::forExercise(exerciseOf({}))), "done@600");
  // A closed last step: open at the total, done 500 ms later, moved when open was moved.
  EXPECT_EQ(text(CueSchedule::finish(exerciseOf({stepOf(K::eyesClosed, 20000ms)}))), "open@20000 done@20500");
  EXPECT_EQ(text(CueSchedule::forExercise(exerciseOf({stepOf(K::eyesClosed, 20000ms)}))),
            "close@600 open@20000 done@20500");
  EXPECT_EQ(text(CueSchedule::forExercise(exerciseOf({stepOf(K::close, 700ms)}))), "close@600 open@1040 done@1540");
}

TEST(CueScheduleTest, ResolveMovesKeepsAndDrops) {
  auto at = [](S s, int ms) { return ScheduledCue{s, std::chrono::milliseconds(ms)}; };
  struct Row {
    std::vector<ScheduledCue> in;
    std::string out;
  };
  const Row rows[] = {
      {{}, ""},
      // blink is 100 ms long: the next earliest is 600 + 100 + 20 = 720.
      {{at(S::blink, 600), at(S::left, 720)}, "blink@600 left@720"},  // exactly at earliest: kept
      {{at(S::far, 600), at(S::left, 1470)}, "far@600 left@1720"},    // 250 ms early: moved
      {{at(S::far, 600), at(S::left, 1469)}, "far@600"},              // 251 ms early: dropped
      {{at(S::far, 600), at(S::done, 700)}, "far@600 done@1720"},     // done moves however far
      {{at(S::far, 600), at(S::close, 650), at(S::open, 700)}, "far@600 close@1720 open@2160"},
      // Equal times keep the input order.
      {{at(S::blink, 900), at(S::close, 900)}, "blink@900 close@1020"},
      {{at(S::close, 900), at(S::blink, 900)}, "close@900"},
  };
  for (const Row& r : rows) EXPECT_EQ(text(CueSchedule::resolve(r.in)), r.out);
}

}  // namespace
}  // namespace pelu
