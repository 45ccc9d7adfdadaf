/*
 * Checks how a SchedulerState survives being written as JSON and read back, moved onto a new
 * monotonic clock, and copied with changes. busyState() supplies the populated state for the
 * round-trip, rebase and copy tests, while the other reading tests pass hand-written JSON to
 * tryParse with desktop() as the configuration to fall back on. Text that is not an object gives
 * no state and no error, a wall time out of range gives no state and an error, and a bad value
 * under another key still gives a state. Some tests go on into reduce or nextDueIn to show that
 * the repaired state still runs.
 */
#include "core/scheduler/scheduler_state.h"

#include <gtest/gtest.h>

#include "core/scheduler/reducer.h"

using namespace std::chrono;
using namespace pelu;
using nlohmann::json;

namespace {

const ScheduleConfig& desktop() { return ScheduleConfig::forPlatform(PlatformKind::windows); }

WallTime wallAt(std::int64_t ms) { return fromEpochMillis(ms); }

// A state with every field away from its default, in whole milliseconds.
SchedulerState busyState() {
  // The JSON keys count milliseconds while the fields hold Micros, so a finer value here would
  // come back changed and fail the round trip. The 5000 s reading is also the base from which the
  // rebase test computes its shift.
  SchedulerState s = SchedulerState::initial(desktop(), Now{seconds(5000), wallAt(1'709'647'000'000)});
  s.phase = Phase::headsUp;
  s.microActive = seconds(1201);
  s.shortActive = milliseconds(3'000'123);
  s.longActive = seconds(4000);
  s.stretchActive = seconds(1500);
  s.restStartMono = seconds(4990);
  s.restRolledBack = true;
  // Positional, in the order kind, since, snoozeCount, typingExt, prompt, shownMono, d3dNotified.
  // The round-trip test spells out the same values by key.
  s.pending = PendingBreak{BreakKind::short_, seconds(4995), 1, seconds(3), false, seconds(4996), true};
  s.headsUpEndsMono = seconds(5005);
  s.snoozeUntilMono = seconds(4000);
  s.quietClearedMono = seconds(4900);
  // Listed with call first, against the declared order, so the round trip can show that toJson
  // puts fullscreen first.
  s.lastQuiet = {QuietReason::call, QuietReason::fullscreen};
  s.pausedUntil = wallAt(1'709'700'000'000);
  s.lastBreakEndedMono = seconds(100);
  s.longestStretchToday = seconds(1600);
  s.preToastSent = true;
  // The reader gets plain desktop() as its base, so these two changes come back only if the config
  // key carries them.
  s.config = desktop().copyWith({.friction = Friction::strict, .clearLongEvery = true});
  return s;
}

}  // namespace

// Valid JSON that is no object (null, 17, a string holding braces) is treated like broken text.
// The error stays empty, which sets this outcome apart from the wall-time failure further down.
TEST(SnapshotRead, BlankMalformedAndNonObjectTextGiveNone) {
  for (const char* text : {"", "   \n\t", "[1, 2]", "{\"phase\": \"inBreak\"", "null", "17", "\"{}\"", "{]"}) {
    std::string error;
    EXPECT_FALSE(SchedulerState::tryParse(text, desktop(), &error)) << text;
    EXPECT_TRUE(error.empty()) << text;
  }
}

TEST(SnapshotRead, EmptyObjectGivesAFreshCountingState) {
  const auto s = SchedulerState::tryParse("{}", desktop());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->phase, Phase::counting);
  EXPECT_EQ(s->microActive + s->shortActive + s->longActive + s->stretchActive, Micros(0));
  // tryParse takes no clock reading, so a missing day key stays empty and a missing last tick
  // stays at the epoch instead of becoming the present.
  EXPECT_EQ(s->dayKey, "");
  EXPECT_EQ(s->lastTickWall, WallTime{});
  EXPECT_EQ(s->config, SharedConfig(desktop()));
  EXPECT_FALSE(s->pending);
}

TEST(SnapshotRead, RoundTripsAWholeMillisecondState) {
  const SchedulerState s = busyState();
  const auto back = SchedulerState::tryParse(s.toJsonString(), desktop());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, s);
  EXPECT_EQ(std::hash<SchedulerState>{}(*back), std::hash<SchedulerState>{}(s));
  // Keys in their documented order, lastQuiet in declared order.
  const auto j = s.toJson();
  // nlohmann's default json type sorts keys alphabetically, so this order depends on toJson
  // returning an insertion-ordered one. A key added to toJson has to be added here at the same
  // position.
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"v",
                                            "phase",
                                            "microActiveMs",
                                            "shortActiveMs",
                                            "longActiveMs",
                                            "stretchActiveMs",
                                            "restStartMonoMs",
                                            "restRolledBack",
                                            "pending",
                                            "headsUpEndsMonoMs",
                                            "snoozeUntilMonoMs",
                                            "quietClearedMonoMs",
                                            "lastQuiet",
                                            "pausedUntil",
                                            "lastBreakEndedMonoMs",
                                            "dayKey",
                                            "longestStretchTodayMs",
                                            "lastTickMonoMs",
                                            "lastTickWall",
                                            "preToastSent",
                                            "config"}));
  EXPECT_EQ(j["lastQuiet"].dump(), R"(["fullscreen","call"])");
  EXPECT_EQ(j["pending"].dump(),
            R"({"kind":"short","sinceMs":4995000,"snoozeCount":1,"typingExtMs":3000,"prompt":false,)"
            R"("shownMonoMs":4996000,"d3dNotified":true})");
  EXPECT_EQ(s.toString().find("config"), std::string::npos);
}

// A key with an unusable value loses only that value: every case must still produce a state, and
// the predicate then looks at what the key became.
TEST(SnapshotRead, ReadsEachKeyTolerantly) {
  struct Case {
    const char* json;
    std::function<bool(const SchedulerState&)> check;
  };
  const Case cases[] = {
      {R"({"lastQuiet": ["micCam", "Call", 3, "fullscreen"]})",
       [](auto& s) {
         // "Call" is dropped because reason names are case-sensitive, and 3 because it is not a
         // string; the valid entries around them are kept.
         return s.lastQuiet == QuietSet{QuietReason::fullscreen, QuietReason::micCam};
       }},
      {R"({"lastQuiet": "call"})", [](auto& s) { return s.lastQuiet.empty(); }},
      {R"({"restRolledBack": "true", "preToastSent": 1})",
       [](auto& s) { return !s.restRolledBack && !s.preToastSent; }},
      {R"({"phase": "sleeping"})", [](auto& s) { return s.phase == Phase::counting; }},
      {R"({"phase": "paused", "pausedUntil": "1709700000000"})",
       [](auto& s) { return s.phase == Phase::paused && s.pausedUntil == wallAt(1'709'700'000'000); }},
      {R"({"microActiveMs": -1500.6, "shortActiveMs": " 0x10 ", "longActiveMs": "x"})",
       [](auto& s) {
         // Truncation would give -1500, so fractions are rounded: -1500.6 becomes -1501. Strings
         // are trimmed and may be hexadecimal, which makes " 0x10 " 16 ms, while "x" falls back to
         // zero.
         return s.microActive == milliseconds(-1501) && s.shortActive == milliseconds(16) && s.longActive == Micros(0);
       }},
      {R"({"restStartMonoMs": true, "lastBreakEndedMonoMs": 12})",
       [](auto& s) { return !s.restStartMono && s.lastBreakEndedMono == milliseconds(12); }},
      // Out of the stored range: the default, no overflow.
      {R"({"microActiveMs": 9223372036854775807, "restStartMonoMs": -9000000000000000000})",
       [](auto& s) { return s.microActive == Micros(0) && !s.restStartMono; }},
      {R"({"lastTickWall": 8640000000000000})",
       [](auto& s) { return s.lastTickWall == wallAt(8'640'000'000'000'000); }},
      {R"({"dayKey": 20240305})", [](auto& s) { return s.dayKey.empty(); }},
      {R"({"config": {"friction": "strict"}})", [](auto& s) { return s.config->friction == Friction::strict; }},
      {R"({"config": "strict"})", [](auto& s) { return s.config == SharedConfig(desktop()); }},
      {R"({"phase": "snoozed", "pending": {"kind": "huge", "sinceMs": "7", "snoozeCount": 1e30, "prompt": "true"}})",
       [](auto& s) {
         // An unknown kind becomes micro, the string "7" is read as 7 ms, and the string "true" is
         // not accepted as a boolean. The count 1e30 falls to 0, whereas the integer 99999999999
         // in the next case is clamped to INT_MAX. Both cases use the snoozed phase because a
         // pending break is discarded under counting or paused.
         return s.pending && s.pending->kind == BreakKind::micro && s.pending->since == milliseconds(7) &&
                s.pending->snoozeCount == 0 && !s.pending->prompt && !s.pending->shownMono;
       }},
      {R"({"phase": "snoozed", "pending": {"snoozeCount": 99999999999}})",
       [](auto& s) { return s.pending && s.pending->snoozeCount == INT_MAX; }},
  };
  for (const auto& c : cases) {
    const auto s = SchedulerState::tryParse(c.json, desktop());
    ASSERT_TRUE(s) << c.json;
    EXPECT_TRUE(c.check(*s)) << c.json << " -> " << s->toString();
  }
}

// The largest value accepted above, 8640000000000000 ms, is exceeded here by one millisecond in
// each direction, and a quoted number is held to the range too. Unlike an out-of-range duration,
// which just takes its default, such a wall time rejects the whole snapshot.
TEST(SnapshotRead, WallTimeOutOfRangeFailsTheRead) {
  for (const char* text : {R"({"pausedUntil": 8640000000000001})", R"({"lastTickWall": -8640000000000001})",
                           R"({"lastTickWall": "9223372036854775807"})"}) {
    std::string error;
    EXPECT_FALSE(SchedulerState::tryParse(text, desktop(), &error)) << text;
    EXPECT_NE(error.find("RangeError"), std::string::npos) << text;
  }
}

// These four phases make sense only with a pending break. Without one the reader returns to
// counting and also clears the heads-up and snooze stamps, so no deadline is left for a break that
// does not exist.
TEST(SnapshotRead, PhaseWithoutItsBreakStartsCountingAgain) {
  for (const char* phase : {"deferred", "headsUp", "inBreak", "snoozed"}) {
    const std::string text = std::string(R"({"phase": ")") + phase +
                             R"(", "pending": null, "headsUpEndsMonoMs": 5, "snoozeUntilMonoMs": 6})";
    const auto s = SchedulerState::tryParse(text, desktop());
    ASSERT_TRUE(s) << phase;
    EXPECT_EQ(s->phase, Phase::counting) << phase;
    EXPECT_FALSE(s->headsUpEndsMono || s->snoozeUntilMono) << phase;
    // The scheduler goes on: the next tick counts active time.
    ActivitySample active;
    active.inputIdle = seconds(1);
    // The snapshot names no last tick, so this tick at 1000 ms counts one full second from zero.
    const auto next = reduce(*s, Tick{active}, Now{milliseconds(1000), wallAt(0)}, PlatformKind::windows);
    EXPECT_EQ(next.state.microActive, seconds(1)) << phase;
  }
  // The reverse case: counting and paused hold no pending break, so a stray one is dropped and the
  // phase stays.
  for (const char* phase : {"counting", "paused"}) {
    const std::string text = std::string(R"({"phase": ")") + phase + R"(", "pending": {"kind": "long"}})";
    const auto s = SchedulerState::tryParse(text, desktop());
    ASSERT_TRUE(s) << phase;
    EXPECT_EQ(enumName(s->phase), phase);
    EXPECT_FALSE(s->pending) << phase;
  }
}

TEST(Rebase, MovesStampsKeepsCountersAndTurnsAShownBreakIntoADueSnooze) {
  const SchedulerState s = busyState();  // headsUp with a pending hourly rest, last tick at 5000 s
  const Now now{seconds(12), wallAt(1'709'900'000'000)};
  const SchedulerState r = s.rebase(now);
  // The shift is 12 - 5000 = -4988 s. A break pending since 4995 s moves to 7 s and so is still 5
  // s old; the last break end moves from 100 s to -4888 s, so stamps may turn negative.
  const Micros shift = seconds(12) - seconds(5000);
  EXPECT_EQ(r.phase, Phase::snoozed);
  // The old snooze stamp of 4000 s is replaced, not shifted. Ending the snooze at the current
  // instant is what makes nextDueIn return zero below.
  EXPECT_EQ(r.snoozeUntilMono, now.mono);
  EXPECT_FALSE(r.headsUpEndsMono);
  ASSERT_TRUE(r.pending);
  EXPECT_FALSE(r.pending->prompt);
  EXPECT_EQ(r.pending->typingExt, Micros(0));
  EXPECT_EQ(r.pending->snoozeCount, 1);
  EXPECT_EQ(r.pending->since, seconds(4995) + shift);
  EXPECT_EQ(r.pending->shownMono, seconds(4996) + shift);
  EXPECT_EQ(r.quietClearedMono, seconds(4900) + shift);
  EXPECT_EQ(r.lastBreakEndedMono, seconds(100) + shift);
  // A rest in progress is not carried over to the new clock, and its rollback mark goes with it.
  EXPECT_FALSE(r.restStartMono);
  EXPECT_FALSE(r.restRolledBack);
  EXPECT_EQ(r.lastTickMono, now.mono);
  // Only the monotonic tick is reset. The wall stamp keeps its old value, so the time that passed
  // in between can still be measured.
  EXPECT_EQ(r.lastTickWall, s.lastTickWall);
  EXPECT_EQ(r.microActive, s.microActive);
  EXPECT_EQ(r.lastQuiet, s.lastQuiet);
  EXPECT_EQ(r.config, s.config);
  EXPECT_EQ(nextDueIn(r, now.mono), Micros(0));

  SchedulerState paused = SchedulerState::initial(desktop(), Now{seconds(50), wallAt(0)});
  paused.phase = Phase::paused;
  paused.pausedUntil = wallAt(1'000'000);
  // pausedUntil is a wall time, so the monotonic shift of 3 - 50 = -47 s must not touch it;
  // otherwise the pause would end early.
  const SchedulerState p = paused.rebase(Now{seconds(3), wallAt(5)});
  EXPECT_EQ(p.phase, Phase::paused);
  EXPECT_EQ(p.pausedUntil, wallAt(1'000'000));
}

TEST(SchedulerStateCopyWith, OmittedKeepsClearFlagsClear) {
  const SchedulerState s = busyState();
  EXPECT_EQ(s.copyWith({}), s);
  // An omitted field means keep, so emptying an optional needs its own clear flag. Designated
  // initialisers must follow the order in which the members are declared.
  const SchedulerState c = s.copyWith({.clearPending = true, .clearPausedUntil = true, .lastTickMono = seconds(9)});
  EXPECT_FALSE(c.pending);
  EXPECT_FALSE(c.pausedUntil);
  EXPECT_EQ(c.lastTickMono, seconds(9));
  EXPECT_EQ(c.headsUpEndsMono, s.headsUpEndsMono);
  ASSERT_TRUE(s.pending);
  EXPECT_FALSE(s.pending->copyWith({.clearShownMono = true}).shownMono);
  EXPECT_EQ(s.pending->copyWith({.snoozeCount = 2}).shownMono, s.pending->shownMono);
}
