/*
 * Pins down how the next exercise is picked from a PickerState and how that state is stored. A
 * pick draws numbers from the state's seed and returns a PickResult whose state holds the advanced
 * seed and counters; the caller must pass that state to the next pick, or the same pick repeats.
 * Weighted tables choose micro exercises, while short and long breaks follow the configured mode
 * and scene. Options for building the exercise then combine the pick, the config and the local
 * time.
 */
#include "core/exercises/picker.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "core/exercises/catalog.h"
#include "core/exercises/rest_scenes.h"
#include "testing/zone_guard.h"
#include "core/time/local_time.h"

namespace pelu {
namespace {

using testing::ZoneGuard;

// Predicts the seed after exactly one draw, so a test can tell one draw from none. From 1 the
// first shift gives 8193, the second changes nothing and the third gives 270369.
std::uint32_t xorshift(std::uint32_t x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

ScheduleConfig routineConfig() {
  ScheduleConfig c;
  c.shortMode = ShortRestMode::eyeRoutine;
  return c;
}

// A xorshift step maps 0 to 0, so a zero seed would stay stuck and is replaced. Seeds are cut to
// their low 32 bits before that check: 2^32 + 5 runs as 5, while 2^32 becomes 0 and gets the
// replacement.
TEST(Xorshift32, ReferenceSequences) {
  const struct {
    std::int64_t seed;
    std::uint32_t values[5];
  } cases[] = {
      {1, {270369u, 67634689u, 2647435461u, 307599695u, 2398689233u}},
      {0, {723471715u, 2497366906u, 2064144800u, 2008045182u, 3532304609u}},  // 0 -> 0x92D68CA2
      {(1LL << 32) + 5, {1351845u, 336141829u, 3472693697u, 3580160835u, 1234782181u}},
      {1LL << 32, {723471715u, 2497366906u, 2064144800u, 2008045182u, 3532304609u}},
  };
  for (const auto& c : cases) {
    Xorshift32 rng(c.seed);
    for (std::uint32_t v : c.values) EXPECT_EQ(rng.nextUint32(), v) << c.seed;
  }
  EXPECT_EQ(Xorshift32(-1).seed(), 0xFFFFFFFFu);
  EXPECT_EQ(Xorshift32(0).toJson().dump(), "{\"seed\":2463534242}");
}

TEST(Xorshift32, NextIntRangeAndErrors) {
  Xorshift32 rng(1);
  EXPECT_EQ(rng.nextInt(100), 270369 % 100);
  // The range check comes before the draw, so a rejected call leaves the seed as it was and later
  // draws keep their sequence.
  for (int max : {0, -3}) {
    const std::uint32_t before = rng.seed();
    try {
      rng.nextInt(max);
      ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid argument (max): must be > 0: " + std::to_string(max));
    }
    EXPECT_EQ(rng.seed(), before);
  }
}

// A draw r picks the entry whose running sum of weights first exceeds it. Desktop weights 50, 25,
// 15 and 10 give the ranges 0-49, 50-74, 75-89 and 90-99. Without far_look_blinks the others move
// down by 50, so eyes_closed_rest starts at 25.
TEST(MicroDraw, InjectedDrawsWalkTheFixedOrder) {
  const MicroWeights desktop = microWeights(true, false, false);
  const MicroWeights phone = microWeights(false, false, false);
  const MicroWeights night = microWeights(true, true, false);
  const MicroWeights noFar = microWeights(false, false, true);
  MicroWeights withoutFar;
  for (const auto& e : desktop)
    if (e.first != "far_look_blinks") withoutFar.push_back(e);
  // The listing differs from the walk order: r = 0 still gives eyes_closed_rest, and kim_closed
  // starts at 70. A zero weight covers no r, so far_look_blinks cannot be drawn.
  const MicroWeights reordered = {{"kim_closed", 30}, {"far_look_blinks", 0}, {"eyes_closed_rest", 70}};

  const struct {
    const MicroWeights* table;
    int r;
    const char* id;
  } cases[] = {
      {&desktop, 0, "far_look_blinks"},  {&desktop, 49, "far_look_blinks"},   {&desktop, 50, "kim_far"},
      {&desktop, 74, "kim_far"},         {&desktop, 75, "eyes_closed_rest"},  {&desktop, 89, "eyes_closed_rest"},
      {&desktop, 90, "eye_movement"},    {&desktop, 99, "eye_movement"},      {&phone, 89, "eyes_closed_rest"},
      {&night, 0, "eyes_closed_rest"},   {&night, 69, "eyes_closed_rest"},    {&night, 70, "kim_closed"},
      {&noFar, 99, "kim_closed"},        {&withoutFar, 24, "kim_far"},        {&withoutFar, 25, "eyes_closed_rest"},
      {&withoutFar, 45, "eye_movement"}, {&reordered, 0, "eyes_closed_rest"}, {&reordered, 70, "kim_closed"},
      {&desktop, 1000, "eye_movement"},  // past the end: the last entry
  };
  for (const auto& c : cases) EXPECT_EQ(microIdForDraw(*c.table, c.r), c.id) << c.r;
  EXPECT_EQ(microWeightTotal(desktop), 100);
  EXPECT_EQ(microWeightTotal(phone), 90);
  EXPECT_EQ(microWeightTotal(withoutFar), 50);
  EXPECT_EQ(microWeightTotal(reordered), 100);
}

TEST(PickMicro, GoldenSequenceFromASeed) {
  // The sequence is part of the stored format: a seed must pick the same on every platform.
  const struct {
    const char* id;
    std::int64_t caption;
    bool tip;
    std::uint32_t seed;
  } expected[] = {
      {"far_look_blinks", 3, true, 1697253807u},  {"eye_movement", 3, false, 1955480042u},
      {"far_look_blinks", 0, true, 3283620450u},  {"kim_far", 1, true, 3680911160u},
      {"far_look_blinks", 2, false, 754225086u},  {"eyes_closed_rest", 2, false, 1289988930u},
      {"far_look_blinks", 1, false, 2872040971u}, {"eyes_closed_rest", 1, false, 108324189u},
      {"far_look_blinks", 2, false, 519671626u},  {"kim_far", 3, false, 375430127u},
  };
  PickerState state = PickerState::fresh(12345);
  // One extra or absent draw would shift the rows after it. Rows without a far look repeat the
  // caption above them, as row 2 keeps 3, and the tip ends with the third far look in row 4.
  for (const auto& e : expected) {
    const PickResult r = pickMicro(state, true, false, false);
    EXPECT_EQ(r.exerciseId, e.id);
    EXPECT_EQ(r.caption, e.caption);
    EXPECT_EQ(r.tip, e.tip);
    EXPECT_EQ(r.state.seed, e.seed);
    EXPECT_EQ(r.state.lastMicroId, e.id);
    state = r.state;
  }
  EXPECT_EQ(state.farLooksShown, 7);
}

// A repeat is dropped from the table and one more number is drawn over the remaining weights, with
// no loop. Seed 5 gives 1351845 % 100 = 45, a repeat, then 336141829 % 50 = 29, inside the range
// 25-39 of eyes_closed_rest.
TEST(PickMicro, RepeatIsRedrawnFromTheRest) {
  // Seed 3 first draws r = 7 (far_look_blinks); the redraw over the other 50 draws r = 11.
  PickerState s = PickerState::fresh(3);
  s.lastMicroId = "far_look_blinks";
  EXPECT_EQ(pickMicro(s, true, false, false).exerciseId, "kim_far");
  // Seed 5: r = 45, then 29: eyes_closed_rest; seed 15: r = 35, then 43: eye_movement.
  s.seed = 5;
  EXPECT_EQ(pickMicro(s, true, false, false).exerciseId, "eyes_closed_rest");
  s.seed = 15;
  EXPECT_EQ(pickMicro(s, true, false, false).exerciseId, "eye_movement");
  // Never the same micro exercise twice in a row while another is possible.
  PickerState state = PickerState::fresh(99);
  // Device and night change between picks, so the last exercise may be absent from the next table.
  // The night table still offers two, eyes_closed_rest and kim_closed, so a repeat can be avoided
  // there too.
  for (int i = 0; i < 500; ++i) {
    const bool night = i % 7 == 0;
    const PickResult r = pickMicro(state, i % 2 == 0, night, false);
    if (state.lastMicroId) {
      EXPECT_NE(r.exerciseId, *state.lastMicroId);
    }
    state = r.state;
  }
}

TEST(PickMicro, PromptAndTipRules) {
  // A pick without a far look keeps the prompt and the counter.
  PickerState night = PickerState::fresh(7);
  night.captionIndex = 4;
  night.farLooksShown = 1;
  PickResult r = pickMicro(night, true, true, false);
  EXPECT_NE(r.exerciseId, "far_look_blinks");
  EXPECT_EQ(r.state.captionIndex, 4);
  EXPECT_EQ(r.caption, 4);
  EXPECT_EQ(r.state.farLooksShown, 1);
  EXPECT_FALSE(r.tip);
  // With no prompt chosen yet the result shows prompt 0, but the state keeps -1, so prompt 0 is
  // not recorded as used.
  night.captionIndex = -1;
  r = pickMicro(night, true, true, false);
  EXPECT_EQ(r.caption, 0);
  EXPECT_EQ(r.state.captionIndex, -1);

  // The first three far looks carry the tip; then no more.
  PickerState s = PickerState::fresh(1);
  int farLooks = 0;
  for (int i = 0; i < 200 && farLooks < 5; ++i) {
    // Clearing the last exercise lets far looks follow each other. The tip depends on the count
    // before the pick: 0, 1 and 2 show it, 3 does not. The limit of 200 ends the loop if far looks
    // stop coming.
    s.lastMicroId.reset();
    const PickResult p = pickMicro(s, true, false, false);
    if (p.exerciseId == "far_look_blinks" || p.exerciseId == "kim_far") {
      EXPECT_EQ(p.tip, farLooks < 3);
      ++farLooks;
      EXPECT_EQ(p.state.farLooksShown, farLooks);
    }
    s = p.state;
  }
  EXPECT_EQ(farLooks, 5);

  // With a valid last prompt the next one differs; an out-of-range one allows all six.
  for (std::int64_t last : {-1, 2, 9}) {
    std::set<std::int64_t> seen;
    for (std::int64_t seed = 1; seed < 400; ++seed) {
      PickerState p = PickerState::fresh(seed);
      p.captionIndex = last;
      const PickResult pr = pickExercise(p, BreakKind::short_, routineConfig(), true, false, false);
      ASSERT_EQ(pr.exerciseId, "short_break");
      seen.insert(pr.caption);
    }
    if (last == 2) {
      EXPECT_EQ(seen, (std::set<std::int64_t>{0, 1, 3, 4, 5}));
    } else {
      EXPECT_EQ(seen, (std::set<std::int64_t>{0, 1, 2, 3, 4, 5}));
    }
  }
}

TEST(PickExercise, RestModesAndScenes) {
  const ScheduleConfig def;  // scene modes, shuffle
  const PickerState fresh = PickerState::fresh(1);

  // Shuffle draws one number even with a single available scene.
  PickResult r = pickExercise(fresh, BreakKind::short_, def, true, false, false);
  EXPECT_EQ(r.exerciseId, "rest_scene_lawn");
  EXPECT_EQ(r.state.seed, xorshift(1));
  EXPECT_EQ(r.state.lastSceneId, "lawn");
  EXPECT_EQ(r.state.restShown, 1);
  EXPECT_EQ(r.caption, 0);
  EXPECT_FALSE(r.tip);

  // The lawn preference draws nothing.
  ScheduleConfig lawn;
  lawn.restScene = RestScenePref::lawn;
  r = pickExercise(fresh, BreakKind::long_, lawn, true, false, false);
  EXPECT_EQ(r.exerciseId, "rest_scene_lawn");
  EXPECT_EQ(r.state.seed, 1u);
  // An unavailable preferred scene falls back to the available one, after a draw.
  ScheduleConfig tree;
  tree.restScene = RestScenePref::tree;
  r = pickExercise(fresh, BreakKind::long_, tree, true, false, false);
  EXPECT_EQ(r.exerciseId, "rest_scene_lawn");
  EXPECT_EQ(r.state.seed, xorshift(1));

  // Neither routine nor timer breaks count as scenes, so restShown stays 0 for the long one. The
  // device decides the short routine's id.
  ScheduleConfig routine = routineConfig();
  routine.longMode = LongRestMode::timerOnly;
  EXPECT_EQ(pickExercise(fresh, BreakKind::short_, routine, true, false, false).exerciseId, "short_break");
  EXPECT_EQ(pickExercise(fresh, BreakKind::short_, routine, false, false, false).exerciseId, "phone_short");
  r = pickExercise(fresh, BreakKind::long_, routine, true, false, false);
  EXPECT_EQ(r.exerciseId, "long_break");
  EXPECT_EQ(r.state.restShown, 0);
  EXPECT_EQ(r.state.seed, 1u);

  // Micro breaks get their id from the weighted draw, so asking for one here throws. With no scene
  // id the result is lawn, while a given id is used as it stands, even tree, which is not
  // available.
  EXPECT_THROW(exerciseIdFor(BreakKind::micro, def, false, std::nullopt), std::invalid_argument);
  EXPECT_EQ(exerciseIdFor(BreakKind::short_, def, false, std::nullopt), "rest_scene_lawn");
  EXPECT_EQ(exerciseIdFor(BreakKind::short_, def, false, "tree"), "rest_scene_tree");
}

// The flags come from the state after the pick, where restShown already counts the current scene.
// Count 1 is first and early, 2 and 3 are only early, 4 and 5 are neither.
TEST(PickExercise, RestHintsFollowTheSceneCount) {
  ZoneGuard zone(0);
  const ScheduleConfig def;
  const WallTime wall = pelu::testing::fromLocal(2024, 3, 5, 12, 0);
  PickerState s = PickerState::fresh(5);
  const struct {
    bool first, early;
  } expected[] = {{true, true}, {false, true}, {false, true}, {false, false}, {false, false}};
  for (const auto& e : expected) {
    const PickResult r = pickExercise(s, BreakKind::short_, def, true, false, false);
    const ExerciseOptions o = exerciseOptionsFor(def, wall, pelu::testing::localZone(), r, true);
    EXPECT_EQ(o.firstRest, e.first) << r.state.restShown;
    EXPECT_EQ(o.earlyRest, e.early) << r.state.restShown;
    EXPECT_EQ(buildExercise(r.exerciseId, 300, o).showHint, e.early);
    s = r.state;
  }
  // Not a scene: neither flag.
  const PickResult micro = pickMicro(s, true, false, false);
  const ExerciseOptions o = exerciseOptionsFor(def, wall, pelu::testing::localZone(), micro, true);
  EXPECT_FALSE(o.firstRest);
  EXPECT_FALSE(o.earlyRest);
}

// The switches come from the config, caption and tip from the pick, night and day index from the
// wall time in the given zone, and desktop from the last argument.
TEST(PickExercise, OptionsFromConfigAndWall) {
  ZoneGuard zone(3600);
  ScheduleConfig c;
  c.squeezeEnabled = false;
  c.noFarView = true;
  c.soundCues = false;
  const PickResult pick{"kim_far", 4, true, PickerState{}};
  const ExerciseOptions o =
      exerciseOptionsFor(c, pelu::testing::fromLocal(2024, 3, 5, 22, 30), pelu::testing::localZone(), pick, false);
  EXPECT_FALSE(o.squeeze);
  EXPECT_TRUE(o.night);
  EXPECT_TRUE(o.noFarView);
  EXPECT_FALSE(o.desktop);
  EXPECT_FALSE(o.soundCues);
  EXPECT_EQ(o.dayIndex, daysFromCivil(2024, 3, 5));
  EXPECT_EQ(o.captionIndex, 4);
  EXPECT_TRUE(o.tip);
}

// Bounds are minutes after local midnight, start included and end excluded: 1260 to 360 is 21:00
// to 06:00, across midnight. The pair 0, 0 gives no night. At offset -05:30, 20:59 local is 02:29
// UTC, which would count as night if the zone were ignored.
TEST(PickerCalendar, NightWindow) {
  ZoneGuard zone(-5 * 3600 - 1800);
  const struct {
    int start, end, hour, minute;
    bool night;
  } cases[] = {
      {1260, 360, 21, 0, true}, {1260, 360, 5, 59, true}, {1260, 360, 6, 0, false}, {1260, 360, 20, 59, false},
      {1260, 360, 0, 0, true},  {0, 0, 3, 0, false},      {0, 0, 0, 0, false},      {600, 720, 10, 0, true},
      {600, 720, 12, 0, false}, {600, 720, 9, 59, false},
  };
  for (const auto& c : cases) {
    ScheduleConfig config;
    config.nightStart = c.start;
    config.nightEnd = c.end;
    EXPECT_EQ(isNightAt(config, pelu::testing::fromLocal(2024, 3, 5, c.hour, c.minute, 30), pelu::testing::localZone()),
              c.night)
        << c.start << "-" << c.end << " at " << c.hour << ":" << c.minute;
  }
}

// Slots are minutes of the local day: 600 is 10:00, 840 is 14:00 and 1080 is 18:00. The earliest
// slot reached but not done is due, so at 23:00 with 600 done the answer is 840, not 1080.
TEST(PickerCalendar, DueBlinkSlot) {
  ZoneGuard zone(3600);
  const std::vector<std::int64_t> slots{600, 840, 1080};
  const struct {
    int hour, minute;
    std::set<std::int64_t> done;
    std::optional<std::int64_t> due;
  } cases[] = {
      {14, 5, {600}, 840},
      {14, 5, {}, 600},
      {9, 59, {}, std::nullopt},
      {10, 0, {}, 600},
      {23, 0, {600, 840, 1080}, std::nullopt},
      {23, 0, {600}, 840},
  };
  for (const auto& c : cases)
    EXPECT_EQ(
        dueBlinkSlot(pelu::testing::fromLocal(2024, 3, 5, c.hour, c.minute), pelu::testing::localZone(), slots, c.done),
        c.due)
        << c.hour << ":" << c.minute;
  // The smallest open slot wins even when the list is not sorted.
  EXPECT_EQ(dueBlinkSlot(pelu::testing::fromLocal(2024, 3, 5, 23, 0), pelu::testing::localZone(), {1080, 600}, {}),
            600);
}

// The done list counts only for the day in blinkDayKey, so another day's slots read as none.
// Marking on a new day replaces the old list. It returns a new state, which must be assigned; the
// list stays sorted and a second 840 changes nothing.
TEST(PickerCalendar, BlinkSlotsBelongToOneDay) {
  ZoneGuard zone(3600);
  const WallTime today = pelu::testing::fromLocal(2024, 3, 5, 14, 10);
  PickerState s;
  s.blinkDayKey = "2024-03-04";
  s.blinkSlotsDone = {600, 1080};
  EXPECT_TRUE(s.blinkDoneOn(today, pelu::testing::localZone()).empty());
  s = s.markBlinkSlotDone(840, today, pelu::testing::localZone());
  EXPECT_EQ(s.blinkDayKey, "2024-03-05");
  EXPECT_EQ(s.blinkSlotsDone, (std::vector<std::int64_t>{840}));
  s = s.markBlinkSlotDone(600, today, pelu::testing::localZone())
          .markBlinkSlotDone(840, today, pelu::testing::localZone());
  EXPECT_EQ(s.blinkSlotsDone, (std::vector<std::int64_t>{600, 840}));
  EXPECT_EQ(s.blinkDoneOn(today, pelu::testing::localZone()), (std::set<std::int64_t>{600, 840}));
}

// Each field is read on its own, so a bad value costs only that field or list entry. Numbers may
// be text or fractions and are cut toward zero: 1.9 gives 1 and -7.9 gives -7. A negative
// restShown becomes 0, and the seed 4294967301, which is 2^32 + 5, becomes 5.
TEST(PickerStateJson, TolerantReading) {
  const struct {
    const char* text;
    const char* expected;  // toJsonString of the result
  } cases[] = {
      {R"({"blinkSlotsDone":[600,"840",1.9,"x",null],"restShown":-4,"seed":"12"})",
       R"({"seed":12,"lastMicroId":null,"captionIndex":-1,"farLooksShown":0,"blinkDayKey":null,"blinkSlotsDone":[600,840,1],"lastSceneId":null,"restShown":0})"},
      {R"({"seed":0,"captionIndex":2.9,"farLooksShown":"0x10","lastMicroId":5,"blinkDayKey":"2024-03-05","blinkSlotsDone":"600"})",
       R"({"seed":2463534242,"lastMicroId":null,"captionIndex":2,"farLooksShown":16,"blinkDayKey":"2024-03-05","blinkSlotsDone":[],"lastSceneId":null,"restShown":0})"},
      {R"({"seed":4294967301,"lastSceneId":"lawn","restShown":" 3 ","captionIndex":-7.9})",
       R"({"seed":5,"lastMicroId":null,"captionIndex":-7,"farLooksShown":0,"blinkDayKey":null,"blinkSlotsDone":[],"lastSceneId":"lawn","restShown":3})"},
      {R"({"seed":"abc","farLooksShown":1e300,"restShown":true})",
       R"({"seed":2463534242,"lastMicroId":null,"captionIndex":-1,"farLooksShown":0,"blinkDayKey":null,"blinkSlotsDone":[],"lastSceneId":null,"restShown":0})"},
      {R"({})",
       R"({"seed":2463534242,"lastMicroId":null,"captionIndex":-1,"farLooksShown":0,"blinkDayKey":null,"blinkSlotsDone":[],"lastSceneId":null,"restShown":0})"},
  };
  // The start seed 77 shows up in none of the results: an object without a usable seed gets the
  // generator's default instead.
  for (const auto& c : cases)
    EXPECT_EQ(PickerState::parse(std::string_view(c.text), 77).toJsonString(), c.expected) << c.text;
}

// Text that is not a JSON object, even valid JSON such as [] or 12, gives a whole fresh state, and
// here the start seed does apply.
TEST(PickerStateJson, UnreadableTextGivesTheFreshStateWithTheStartSeed) {
  for (std::optional<std::string_view> text :
       {std::optional<std::string_view>(), std::optional<std::string_view>(""), std::optional<std::string_view>("  \n"),
        std::optional<std::string_view>("[]"), std::optional<std::string_view>("nope"),
        std::optional<std::string_view>("{\"seed\":"), std::optional<std::string_view>("12")}) {
    EXPECT_EQ(PickerState::parse(text, 77), PickerState::fresh(77));
  }
  EXPECT_EQ(PickerState::fresh(77).seed, 77u);
  EXPECT_EQ(PickerState::fresh(0).seed, Xorshift32::kDefaultSeed);
}

TEST(PickerStateJson, RoundTripAndForms) {
  PickerState s;
  s.seed = 42;
  s.lastMicroId = "kim_far";
  s.captionIndex = 3;
  s.farLooksShown = 9;
  s.blinkDayKey = "2024-03-05";
  s.blinkSlotsDone = {600, 840};
  s.lastSceneId = "lawn";
  s.restShown = 2;
  EXPECT_EQ(PickerState::parse(s.toJsonString(), 1), s);
  EXPECT_EQ(
      s.toString(),
      R"(PickerState({"seed":42,"lastMicroId":"kim_far","captionIndex":3,"farLooksShown":9,"blinkDayKey":"2024-03-05","blinkSlotsDone":[600,840],"lastSceneId":"lawn","restShown":2}))");
  EXPECT_EQ(std::hash<PickerState>{}(s), std::hash<PickerState>{}(PickerState::parse(s.toJsonString(), 1)));
  // A field left unset in Changes keeps its old value, as lastSceneId does, so clearing needs its
  // own flag. That flag wins over the "x" given for the same field. Zero counts as set, so
  // restShown becomes 0.
  PickerState::Changes changes;
  changes.lastMicroId = "x";
  changes.restShown = 0;
  changes.clearLastMicroId = true;
  const PickerState cleared = s.copyWith(changes);
  EXPECT_EQ(cleared.lastMicroId, std::nullopt);
  EXPECT_EQ(cleared.restShown, 0);
  EXPECT_EQ(cleared.lastSceneId, "lawn");
  EXPECT_EQ((PickResult{"kim_far", 3, true, s}).toString(), "PickResult(kim_far, caption: 3, tip: true)");
  EXPECT_EQ(kRestScenes[1].toString(), "RestSceneInfo(tree, \"Tree nap\", available: false)");
  EXPECT_EQ(sceneIdOf("rest_scene_lawn"), "lawn");
  // The bare prefix holds no scene id, so it gives nullopt rather than an empty id.
  EXPECT_EQ(sceneIdOf("rest_scene_"), std::nullopt);
  EXPECT_EQ(sceneIdOf("short_break"), std::nullopt);
  EXPECT_EQ(restSceneId("tree"), "rest_scene_tree");
}

}  // namespace
}  // namespace pelu
