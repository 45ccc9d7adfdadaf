/*
 * Fixes how an exercise id, a length in seconds and a set of options become timed steps with
 * texts, captions, cues and repetition counts. The shape tests reduce each exercise to a short
 * form and compare it with lists put together from repeated blocks, while other tests read the
 * wording from the full steps. A sweep over the catalogue's ids then checks that the steps add up
 * exactly to the length asked for, however it is split.
 */
#include "core/exercises/catalog.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pelu {
namespace {

using K = StepKind;
using C = StepCue;

// A step cut down to what the shape tables compare. Texts, captions and repetition numbers are
// left out, so a change of wording does not touch those rows.
struct S {
  K kind;
  int sec;
  C cue = C::none;
  bool far = false;
  friend bool operator==(const S&, const S&) = default;
};

// Lets GoogleTest print readable steps when a comparison fails. It has to stay in the namespace of
// S, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const S& s) {
  return os << enumText(s.kind) << " " << s.sec << "s " << enumText(s.cue) << (s.far ? " far" : "");
}

// The cast drops fractions of a second, so a step of 2.5 s would show as 2 here; the sweep over
// lengths compares exact totals instead.
std::vector<S> shape(const Exercise& e) {
  std::vector<S> out;
  for (const ExerciseStep& st : e.steps)
    out.push_back({st.kind, static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(st.duration).count()),
                   st.cue, st.far});
  return out;
}

// Desktop options with sound cues on. With squeeze false the exercises hold the lids closed where
// they would squeeze. Other options keep their defaults, so a test that depends on the day or
// caption index sets it itself.
ExerciseOptions desk(bool squeeze = true) {
  ExerciseOptions o;
  o.squeeze = squeeze;
  o.desktop = true;
  o.soundCues = true;
  return o;
}

// Takes a by value and extends that copy, so the shared block constants stay as they are when used
// in a sum.
std::vector<S> operator+(std::vector<S> a, const std::vector<S>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<S> times(int n, const std::vector<S>& block) {
  std::vector<S> out;
  for (int i = 0; i < n; ++i) out = out + block;
  return out;
}

// Ten seconds in all, which explains the lengths in the table: kim_far fits it at 14 s (10 + 3
// intro + 1 far) but not at 13, and kim_closed at 12 s (10 + 2) but not at 11. The cue sits on the
// step before the squeeze it announces.
const std::vector<S> kKimSqueeze = {
    {K::close, 2}, {K::open, 2}, {K::close, 2, C::squeezeStart}, {K::squeeze, 2}, {K::open, 2}};
// The same ten seconds with a hold in place of the squeeze, and so without a squeezeStart cue.
const std::vector<S> kKimHold = {{K::close, 2}, {K::open, 2}, {K::close, 2}, {K::holdClosed, 2}, {K::open, 2}};
// One round takes 10 s. eye_movement repeats it and gives what is left to a far look: 25 s is two
// rounds and 5 s far, 20 s leaves no far step, and 7 s is far look only.
const std::vector<S> kGaze = {
    {K::gazeLeft, 2}, {K::gazeRight, 2}, {K::gazeUp, 2}, {K::gazeDown, 2}, {K::centreBlink, 2}};
// Six seconds a repetition. A remainder lengthens the last open step: 20 s is three repetitions
// and 2 s over, so that step lasts 4 s instead of 2.
const std::vector<S> kBlinkRep = {{K::close, 2, C::squeezeStart}, {K::squeeze, 2}, {K::open, 2}};
// Each step carries the cue for the switch that follows it, so the near step that ends a run has
// none. At 55 s there are five repetitions, and the 5 s over make the last near step 10 s long.
const std::vector<S> kFocusRep = {{K::focusFar, 5, C::focusSwitch, true}, {K::focusNear, 5, C::focusSwitch}};

// Many rows sit next to a length where the make-up changes. For far_look_blinks, 40 s is 3 intro +
// 33 far + 4 blinks; at 8 s the far step is down to 1 s, at 7 s the intro is gone and far gets 3
// s, and at 4 s or less only the blinks remain.
TEST(Catalog, StepShapesByIdAndLength) {
  const struct {
    const char* id;
    int sec;
    ExerciseOptions options;
    std::vector<S> steps;
  } cases[] = {
      {"far_look_blinks", 40, desk(), {{K::farIntro, 3, C::none, true}, {K::far, 33, C::farEnd, true}, {K::blink2, 4}}},
      {"far_look_blinks", 4, desk(), {{K::blink2, 4}}},
      {"far_look_blinks", 2, desk(), {{K::blink2, 2}}},
      {"far_look_blinks", 7, desk(), {{K::far, 3, C::farEnd, true}, {K::blink2, 4}}},
      {"far_look_blinks", 8, desk(), {{K::farIntro, 3, C::none, true}, {K::far, 1, C::farEnd, true}, {K::blink2, 4}}},
      {"kim_far", 13, desk(), {{K::farIntro, 3, C::none, true}, {K::far, 6, C::farEnd, true}, {K::blink2, 4}}},
      {"kim_far", 14, desk(),
       kKimSqueeze + std::vector<S>{{K::farIntro, 3, C::none, true}, {K::far, 1, C::farEnd, true}}},
      {"kim_far", 14, desk(false),
       kKimHold + std::vector<S>{{K::farIntro, 3, C::none, true}, {K::far, 1, C::farEnd, true}}},
      {"eyes_closed_rest", 20, desk(), {{K::eyesClosed, 16, C::eyesClosedEnd}, {K::blink2, 4}}},
      {"eyes_closed_rest", 3, desk(), {{K::blink2, 3}}},
      {"kim_closed", 11, desk(), {{K::eyesClosed, 7, C::eyesClosedEnd}, {K::blink2, 4}}},
      {"kim_closed", 12, desk(), kKimSqueeze + std::vector<S>{{K::eyesClosed, 2, C::eyesClosedEnd}}},
      {"eye_movement", 25, desk(), times(2, kGaze) + std::vector<S>{{K::far, 5, C::farEnd, true}}},
      {"eye_movement", 20, desk(), times(2, kGaze)},
      {"eye_movement", 7, desk(), {{K::far, 7, C::farEnd, true}}},
      {"blink_set", 20, desk(),
       times(2, kBlinkRep) + std::vector<S>{{K::close, 2, C::squeezeStart}, {K::squeeze, 2}, {K::open, 4}}},
      {"blink_set", 6, desk(false), {{K::close, 2}, {K::holdClosed, 2}, {K::open, 2}}},
      {"blink_set", 5, desk(), {{K::close, 5}}},
      {"focus_shift", 55, desk(),
       times(4, kFocusRep) + std::vector<S>{{K::focusFar, 5, C::focusSwitch, true}, {K::focusNear, 10}}},
      {"focus_shift", 9, desk(), {{K::focusFar, 9, C::none, true}}},
      {"long_break", 600, desk(), {{K::dimTimer, 600, C::breakEnd}}},
      {"phone_short", 300, ExerciseOptions{}, {{K::dimTimer, 300, C::breakEnd}}},
      {"rest_scene_lawn", 300, desk(), {{K::rest, 300}}},
      {"short_break", 169, desk(), {{K::farIntro, 3, C::none, true}, {K::far, 166, C::farEnd, true}}},
      {"short_break", 3, desk(), {{K::far, 3, C::farEnd, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.sec));
    EXPECT_EQ(shape(buildExercise(c.id, c.sec, c.options)), c.steps);
  }
}

// dayIndex turns the order of the three blocks by one place: 0 starts with far, 1 with blinks, 2
// with focus. The stretch does not rotate and stays last.
TEST(Catalog, ShortBreakBlocksRotateByDayIndex) {
  // The blocks for 300 s are 60 far, 90 blinks, 100 focus and 50 stretch.
  const std::vector<S> far60 = {{K::farIntro, 3, C::none, true}, {K::far, 57, C::farEnd, true}};
  const std::vector<S> blink90 = times(15, kBlinkRep);
  const std::vector<S> focus100 =
      times(9, kFocusRep) + std::vector<S>{{K::focusFar, 5, C::focusSwitch, true}, {K::focusNear, 5}};
  const std::vector<S> stretch = {{K::stretch, 50, C::breakEnd}};
  ExerciseOptions o = desk();
  o.dayIndex = 0;
  EXPECT_EQ(shape(buildExercise("short_break", 300, o)), far60 + blink90 + focus100 + stretch);
  o.dayIndex = 1;
  EXPECT_EQ(shape(buildExercise("short_break", 300, o)), blink90 + focus100 + far60 + stretch);
  o.dayIndex = 2;
  EXPECT_EQ(shape(buildExercise("short_break", 300, o)), focus100 + far60 + blink90 + stretch);
  // Negative days wrap to a remainder from 0 to 2. The bare % operator would give -1 for -1, which
  // is no valid position.
  o.dayIndex = -1;  // rotates like 2
  EXPECT_EQ(shape(buildExercise("short_break", 300, o)), focus100 + far60 + blink90 + stretch);
  o.dayIndex = -3;  // like 0
  EXPECT_EQ(shape(buildExercise("short_break", 300, o)), far60 + blink90 + focus100 + stretch);

  // Exactly 170 s: the short blocks and no stretch, so no breakEnd cue at all.
  o.dayIndex = 0;
  // The short blocks make 30 + 90 + 50 = 170 s. One second less, 169, has no blocks and is a plain
  // far look of 3 + 166 s.
  const std::vector<S> far30 = {{K::farIntro, 3, C::none, true}, {K::far, 27, C::farEnd, true}};
  const std::vector<S> focus50 =
      times(4, kFocusRep) + std::vector<S>{{K::focusFar, 5, C::focusSwitch, true}, {K::focusNear, 5}};
  EXPECT_EQ(shape(buildExercise("short_break", 170, o)), far30 + blink90 + focus50);
  // At 299 s the short blocks are still used, and the stretch takes the whole rest, 299 - 170 =
  // 129.
  const std::vector<S> stretch129 = {{K::stretch, 129, C::breakEnd}};
  EXPECT_EQ(shape(buildExercise("short_break", 299, o)), far30 + blink90 + focus50 + stretch129);
}

// The opening line belongs to whichever step comes first, so it moves with the rotation. A caption
// that step already has is kept below it: on day 1 the blink block leads, and its own caption
// follows after a line break.
TEST(Catalog, OpeningCaptionGoesOnTheFirstStep) {
  ExerciseOptions o = desk();
  o.dayIndex = 0;
  EXPECT_EQ(buildExercise("short_break", 300, o).steps[0].caption, "Stand up if you can. Find a window.");
  o.dayIndex = 1;
  EXPECT_EQ(buildExercise("short_break", 300, o).steps[0].caption,
            "Stand up if you can. Find a window.\nSlow and complete. Gentle but firm.");
  o.squeeze = false;
  EXPECT_EQ(buildExercise("short_break", 300, o).steps[0].caption,
            "Stand up if you can. Find a window.\nSlow and complete.");
  o.captionIndex = 3;
  EXPECT_EQ(buildExercise("short_break", 169, o).steps[0].caption, "Stand up if you can. Find a window.");
  // At 3 s there is no intro step, so the far step comes first and holds both the opening line and
  // the prompt for captionIndex 3.
  EXPECT_EQ(buildExercise("short_break", 3, o).steps[0].caption,
            "Stand up if you can. Find a window.\nLook at a roof line, a treetop, or the horizon.");
}

TEST(Catalog, FarPromptsAndTip) {
  ExerciseOptions o = desk();
  // The prompts repeat every six, also below zero: 6 shows the same one as 0, -1 the same as 5,
  // and -8 the one at position 4, since -8 + 12 = 4.
  const struct {
    std::int64_t index;
    const char* prompt;
  } cases[] = {
      {0, "Find the farthest thing you can see. Name its colour."}, {1, "Look out a window. Pick one detail."},
      {2, "Find the far corner of the room. Trace its edge."},      {5, "Let your eyes rest on the farthest wall."},
      {6, "Find the farthest thing you can see. Name its colour."}, {-1, "Let your eyes rest on the farthest wall."},
      {-8, "Find a far sign or shape. Count its corners."},
  };
  for (const auto& c : cases) {
    o.captionIndex = c.index;
    o.tip = false;
    EXPECT_EQ(buildExercise("far_look_blinks", 40, o).steps[1].caption, c.prompt) << c.index;
    o.tip = true;
    EXPECT_EQ(buildExercise("far_look_blinks", 40, o).steps[1].caption,
              std::string(c.prompt) + "\nReading glasses? Slip them off for this one.");
  }
  // o still holds the last row's index and the tip, which affect the far step's caption but not
  // the texts checked here.
  const Exercise e = buildExercise("far_look_blinks", 40, o);
  EXPECT_EQ(e.steps[0].text, "Rest your eyes. Find something far away.");
  EXPECT_EQ(e.steps[0].caption, std::nullopt);
  EXPECT_EQ(e.steps[1].text, "Now look away from the screen.");
  EXPECT_EQ(e.steps[2].text, "Two full blinks. Close all the way.");
}

TEST(Catalog, EyesClosedCaptionByPlatformAndSound) {
  ExerciseOptions o = desk();
  EXPECT_EQ(buildExercise("eyes_closed_rest", 20, o).steps[0].caption,
            "A rising tone tells you to open.\nWant to palm? Cup your hands over your eyes. No pressing.");
  o.soundCues = false;
  EXPECT_EQ(buildExercise("eyes_closed_rest", 20, o).steps[0].caption,
            "Open when you're ready.\nWant to palm? Cup your hands over your eyes. No pressing.");
  // With both flags off the caption speaks of a buzz and drops the palming line. Step 5 is the
  // rest itself, after the five opening steps of kim_closed.
  o.desktop = false;
  EXPECT_EQ(buildExercise("kim_closed", 20, o).steps[5].caption, "A soft buzz will tell you when.");
}

TEST(Catalog, NightAndNoFarViewChangeTheFarCopy) {
  // Sets night in the first pass and noFarView in the second, as either one alone must change the
  // wording in the same way.
  for (int variant = 0; variant < 2; ++variant) {
    ExerciseOptions o = desk();
    (variant == 0 ? o.night : o.noFarView) = true;
    const Exercise sb = buildExercise("short_break", 300, o);
    EXPECT_EQ(sb.steps[1].text, "Look across the room, as far as you can.");
    EXPECT_EQ(buildExercise("focus_shift", 20, o).steps[0].text, "The farthest wall.");
    // The micro far looks keep their usual text.
    EXPECT_EQ(buildExercise("far_look_blinks", 40, o).steps[1].text, "Now look away from the screen.");
  }
  const Exercise focus = buildExercise("focus_shift", 20, desk());
  EXPECT_EQ(focus.steps[0].text, "Far away. Let it sharpen.");
  // The dash is spelled as its UTF-8 bytes. The literal is split after it because a hex escape
  // takes in as many hex digits as follow, so the 40 would otherwise become part of \x93.
  EXPECT_EQ(focus.steps[1].text,
            "Now your thumb, 30\xE2\x80\x93"
            "40 cm away.");
  // 20 s hold two far and near pairs, so steps 1 and 3 are the near halves of repetitions 1 and 2.
  EXPECT_EQ(focus.steps[1].rep, 1);
  EXPECT_EQ(focus.steps[3].rep, 2);
  EXPECT_EQ(focus.steps[3].reps, 2);
}

TEST(Catalog, ExerciseFieldsById) {
  ExerciseOptions o = desk();
  o.earlyRest = true;
  o.firstRest = true;
  const Exercise lawn = buildExercise("rest_scene_lawn", 300, o);
  EXPECT_EQ(lawn.exerciseId, "rest_scene_lawn");
  EXPECT_EQ(lawn.title, "Lawn nap");
  EXPECT_EQ(lawn.kicker, "Rest break");
  EXPECT_EQ(lawn.restScene, "lawn");
  EXPECT_TRUE(lawn.showHint);
  EXPECT_FALSE(lawn.offScreen);
  EXPECT_EQ(lawn.steps[0].text, "This is a rest break. Let your eyes wander. The sound will tell you when.");
  o.firstRest = false;
  o.earlyRest = false;
  const Exercise later = buildExercise("rest_scene_lawn", 300, o);
  EXPECT_FALSE(later.showHint);
  EXPECT_EQ(later.steps[0].text, "Look out a window, or close your eyes. The sound will tell you when.");

  // Turned on again to show that earlyRest gives no hint to an exercise that is not a rest scene.
  o.earlyRest = true;
  const Exercise blink = buildExercise("blink_set", 90, o);
  EXPECT_EQ(blink.kicker, "Full blink set");
  EXPECT_FALSE(blink.showHint);
  EXPECT_EQ(blink.restScene, std::nullopt);
  // 90 s hold 15 repetitions of 6 s, each with three steps.
  EXPECT_EQ(blink.steps.size(), 45u);
  EXPECT_EQ(blink.steps.back().rep, 15);

  EXPECT_TRUE(buildExercise("long_break", 600, o).offScreen);
  const Exercise phone = buildExercise("phone_short", 300, o);
  EXPECT_TRUE(phone.offScreen);
  EXPECT_EQ(phone.steps[0].caption, "The sound will tell you when.");
  EXPECT_EQ(buildExercise("short_break", 300, o).title, "Hourly rest");
  EXPECT_EQ(buildExercise("kim_far", 40, o).kicker, std::nullopt);
}

// The length is checked before the id, so "nope" with -5 complains about the length. The exception
// texts are compared in full, including the argument name and the rejected value.
TEST(Catalog, ArgumentErrors) {
  const ExerciseOptions o = desk();
  const struct {
    const char* id;
    // 64 bits wide, so that 5000000000 reaches the check unchanged. Cut to 32 bits it would be
    // 705032704, still refused but with the wrong number in the message.
    std::int64_t sec;
    const char* message;
  } cases[] = {
      {"rest_scene_tree", 300, "Invalid argument (id): unknown exercise: rest_scene_tree"},
      {"", 40, "Invalid argument (id): unknown exercise: "},
      {"blink_set", 0, "Invalid argument (durationSec): must be > 0: 0"},
      {"nope", -5, "Invalid argument (durationSec): must be > 0: -5"},
      {"eye_movement", 86'401, "Invalid argument (durationSec): must be <= 86400: 86401"},
      {"blink_set", 5'000'000'000, "Invalid argument (durationSec): must be <= 86400: 5000000000"},
  };
  // The longest length accepted: 8640 rounds of 10 s with five steps each.
  EXPECT_EQ(buildExercise("eye_movement", 86'400, o).steps.size(), 43'200u);
  for (const auto& c : cases) {
    try {
      buildExercise(c.id, c.sec, o);
      // Without this a call that returns normally would let the row pass.
      ADD_FAILURE() << c.id << " did not throw";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// Runs each id through squeezing, holding and default options with night on. The range from 1 to
// 900 s crosses the points where intros, blocks and remainders come and go, so lost or doubled
// seconds show up even at lengths the tables skip.
TEST(Catalog, EveryLengthIsHonouredToTheSecond) {
  ExerciseOptions variants[3] = {desk(), desk(false), ExerciseOptions{}};
  variants[2].night = true;
  variants[2].dayIndex = 7;
  for (const CatalogEntry& entry : kExerciseCatalog) {
    for (const ExerciseOptions& o : variants) {
      for (int s = 1; s <= 900; ++s) {
        const Exercise e = buildExercise(entry.id, s, o);
        // An ASSERT, so the first wrong length ends the test instead of adding thousands of
        // similar failures.
        ASSERT_EQ(e.total(), std::chrono::seconds(s)) << entry.id << " " << s;
        for (const ExerciseStep& step : e.steps) {
          ASSERT_GT(step.duration.count(), 0) << entry.id << " " << s;
          ASSERT_FALSE(step.text.empty());
        }
      }
    }
  }
}

// The instructions, captions and repetition counters are shown as they are: every text the
// other tests do not pin down, byte for byte.
TEST(Catalog, StepTextsCaptionsAndRepetitions) {
  const std::optional<std::string> none;
  const std::string gazeCaption = "Optional. Slow and easy. Stop if it feels off.";
  const std::string prompt0 = "Find the farthest thing you can see. Name its colour.";
  // Day 2 puts the focus block first, which lets a row check the opening line on a focus step.
  ExerciseOptions day2 = desk();
  day2.dayIndex = 2;
  // index counts from 0 through the whole exercise: in the 300 s short break the stretch is step
  // 67, after 2 far, 45 blink and 20 focus steps. Empty rep and reps mean the step is not
  // numbered, as in the 5 s blink set, too short for one full repetition.
  const struct {
    const char* id;
    int sec;
    ExerciseOptions options;
    std::size_t index;
    K kind;
    const char* text;
    std::optional<std::string> caption;
    std::optional<int> rep, reps;
  } cases[] = {
      {"kim_far", 40, desk(), 0, K::close, "Close your eyes gently.", none, {}, {}},
      {"kim_far", 40, desk(), 1, K::open, "Open.", none, {}, {}},
      {"kim_far", 40, desk(), 2, K::close, "Close again.", none, {}, {}},
      {"kim_far", 40, desk(), 3, K::squeeze, "Squeeze, gentle but firm.", none, {}, {}},
      {"kim_far", 40, desk(), 4, K::open, "Open and relax.", none, {}, {}},
      {"kim_closed", 20, desk(false), 3, K::holdClosed, "Keep them closed.", none, {}, {}},
      {"kim_closed",
       20,
       desk(false),
       5,
       K::eyesClosed,
       "Close your eyes and rest.",
       "A rising tone tells you to open.\nWant to palm? Cup your hands over your eyes. No pressing.",
       {},
       {}},
      {"blink_set", 20, desk(), 0, K::close, "Close gently, lids touching.", "Slow and complete. Gentle but firm.", 1,
       3},
      {"blink_set", 20, desk(), 1, K::squeeze, "Squeeze, gentle but firm.", none, 1, 3},
      {"blink_set", 20, desk(), 2, K::open, "Open. Soft eyes.", none, 1, 3},
      {"blink_set", 20, desk(), 3, K::close, "Close gently, lids touching.", none, 2, 3},
      {"blink_set", 20, desk(false), 7, K::holdClosed, "Keep them closed.", none, 3, 3},
      {"blink_set", 20, desk(), 8, K::open, "Open. Soft eyes.", none, 3, 3},
      {"blink_set", 5, desk(), 0, K::close, "Close gently, lids touching.", none, {}, {}},
      {"eye_movement", 25, desk(), 0, K::gazeLeft, "Follow the dot. Left.", gazeCaption, 1, 2},
      {"eye_movement", 25, desk(), 1, K::gazeRight, "Follow the dot. Right.", gazeCaption, 1, 2},
      {"eye_movement", 25, desk(), 2, K::gazeUp, "Follow the dot. Up.", gazeCaption, 1, 2},
      {"eye_movement", 25, desk(), 3, K::gazeDown, "Follow the dot. Down.", gazeCaption, 1, 2},
      {"eye_movement", 25, desk(), 9, K::centreBlink, "Back to centre. One full blink.", gazeCaption, 2, 2},
      {"eye_movement", 25, desk(), 10, K::far, "Now look away from the screen.", prompt0, {}, {}},
      {"focus_shift", 9, desk(), 0, K::focusFar, "Far away. Let it sharpen.", none, {}, {}},
      {"focus_shift", 20, desk(), 0, K::focusFar, "Far away. Let it sharpen.", none, 1, 2},
      {"long_break", 600, desk(), 0, K::dimTimer, "Stand up. Look out a window, or step outside.", none, {}, {}},
      {"phone_short",
       300,
       desk(),
       0,
       K::dimTimer,
       "Phone down. Close your eyes.",
       "The sound will tell you when.",
       {},
       {}},
      {"short_break", 300, desk(), 1, K::far, "Now look away from the screen.", prompt0, {}, {}},
      {"short_break", 300, desk(), 67, K::stretch, "Stand up. Roll your shoulders. Reach tall.", none, {}, {}},
      {"short_break", 300, day2, 0, K::focusFar, "Far away. Let it sharpen.", "Stand up if you can. Find a window.", 1,
       10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.sec) + " step " + std::to_string(c.index));
    const Exercise e = buildExercise(c.id, c.sec, c.options);
    // Must stop the test here, because reading past the end of steps is undefined behaviour.
    ASSERT_LT(c.index, e.steps.size());
    const ExerciseStep& s = e.steps[c.index];
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.caption, c.caption);
    EXPECT_EQ(s.rep, c.rep);
    EXPECT_EQ(s.reps, c.reps);
  }
}

// Appending adds 15 repetitions, 45 steps and 90 s, behind the existing steps and leaves the id,
// title and far look time alone. The options are passed again because they shape the added steps:
// with squeeze off these hold the lids closed and use the shorter caption.
TEST(Catalog, AppendBlinkSetKeepsTheExercise) {
  ExerciseOptions o = desk(false);
  const Exercise base = buildExercise("kim_far", 40, o);
  const Exercise more = appendBlinkSet(base, o);
  EXPECT_EQ(more.exerciseId, base.exerciseId);
  EXPECT_EQ(more.title, base.title);
  ASSERT_EQ(more.steps.size(), base.steps.size() + 45);
  EXPECT_EQ(more.total(), base.total() + std::chrono::seconds(90));
  // The old step count is the index of the first added step, so the caption and kind are read
  // right where the blink set begins.
  EXPECT_EQ(more.steps[base.steps.size()].caption, "Slow and complete.");
  EXPECT_EQ(more.steps[base.steps.size() + 1].kind, StepKind::holdClosed);
  EXPECT_EQ(more.steps.back().duration, std::chrono::seconds(2));
  EXPECT_EQ(more.farLookSec(), base.farLookSec());
}

}  // namespace
}  // namespace pelu
