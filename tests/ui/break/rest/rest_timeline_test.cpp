/*
 * Pins down the arithmetic of a rest: where its phases begin and end, which phase a given moment
 * falls in, and how the time left is worded. RestTimeline is tested as a value, where doneEarly
 * returns a changed timeline. RestPhaseClock wraps one and is stateful: it is asked for frames at
 * growing elapsed times and marks the frame on which a phase is entered. The last test covers the
 * rounding of the time-left texts.
 */
#include "ui/break/rest/rest_timeline.h"

#include <gtest/gtest.h>

namespace pelu {
namespace {

using namespace std::chrono_literals;
using Micros = std::chrono::microseconds;

Micros ms(std::int64_t v) { return Micros(v * 1000); }

// The four boundaries are in milliseconds, and an empty doneAt means that Done was not pressed.
struct TimelineCase {
  const char* name;
  Micros total;
  std::optional<Micros> doneAt;  // Done pressed at
  std::int64_t arriveEnd, restStart, retStart, end;
};

TEST(RestTimeline, WorkedTimelines) {
  // Arrival lasts 20 s, or 4/7 of the total when that is shorter: 20 s * 4/7 = 11.429 s, rounded
  // to the millisecond. The return takes up to 15 s, so a 35 s rest is exactly 20 + 15 with no
  // rest phase. Pressing Done at 100 s moves the return there and the end to 115 s.
  const TimelineCase cases[] = {
      {"300 s", 300s, std::nullopt, 20000, 20000, 285000, 300000},
      {"35 s", 35s, std::nullopt, 20000, 20000, 20000, 35000},
      {"20 s", 20s, std::nullopt, 11429, 11429, 11429, 20000},
      {"30 s", 30s, std::nullopt, 17143, 17143, 17143, 30000},
      {"300 s, Done at 100 s", 300s, 100s, 20000, 20000, 100000, 115000},
      {"300 s, Done at 5 s", 300s, 5s, 20000, 5000, 5000, 20000},
      {"20 s, Done at 5 s", 20s, 5s, 11429, 5000, 5000, 20000},
      {"zero", 0s, std::nullopt, 0, 0, 0, 0},
      {"negative", -5s, std::nullopt, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestTimeline t(c.total);
    if (c.doneAt) t = t.doneEarly(*c.doneAt);
    EXPECT_EQ(t.arriveEnd(), ms(c.arriveEnd));
    // With Done at 5 s, arriveEnd still reports 20 s, but the rest phase starts no later than the
    // return, at 5 s and with no length.
    EXPECT_EQ(t.phaseStart(RestPhase::rest), ms(c.restStart));
    EXPECT_EQ(t.returnStart(), ms(c.retStart));
    EXPECT_EQ(t.end(), ms(c.end));
    EXPECT_EQ(t.phaseStart(RestPhase::done), t.end());
    EXPECT_EQ(t.phaseLength(RestPhase::done), Micros(0));
    for (auto p : {RestPhase::arrive, RestPhase::rest, RestPhase::ret, RestPhase::done})
      EXPECT_GE(t.phaseLength(p), Micros(0));
  }
}

TEST(RestTimeline, PhaseAtFollowsTheBoundaries) {
  const RestTimeline t(300s);
  // A phase includes its first moment and excludes its last: 19.999 s is still arrival, 20 s is
  // already rest. Times before the start count as arrival, times after the end as done.
  const std::pair<Micros, RestPhase> cases[] = {
      {-1s, RestPhase::arrive},     {0s, RestPhase::arrive}, {ms(19999), RestPhase::arrive},
      {20s, RestPhase::rest},       {284s, RestPhase::rest}, {285s, RestPhase::ret},
      {ms(299999), RestPhase::ret}, {300s, RestPhase::done}, {400s, RestPhase::done},
  };
  for (const auto& [e, phase] : cases) EXPECT_EQ(t.phaseAt(e), phase) << e.count();
  // A 35 s rest goes from arrive straight to the return.
  EXPECT_EQ(RestTimeline(35s).phaseAt(20s), RestPhase::ret);
  EXPECT_EQ(RestTimeline(35s).phaseLength(RestPhase::rest), Micros(0));
  // A zero total is done at once.
  EXPECT_EQ(RestTimeline(0s).phaseAt(0s), RestPhase::done);
}

TEST(RestTimeline, DoneEarlyOnlyBeforeTheReturn) {
  const RestTimeline t(300s);
  // From the return onwards, pressing Done leaves the timeline unchanged.
  EXPECT_EQ(t.doneEarly(285s), t);
  EXPECT_EQ(t.doneEarly(290s), t);
  // A negative press time is taken as 0.
  EXPECT_EQ(t.doneEarly(-3s), RestTimeline(300s, 0s));
  const RestTimeline early = t.doneEarly(100s);
  EXPECT_EQ(early.doneEarly(101s), early);  // the return has begun
  // Within 15 s of the end an early return is cut by the break's own end.
  EXPECT_EQ(RestTimeline(300s, 290s).end(), 300s);
  EXPECT_EQ(RestTimeline(300s, 310s).end(), 310s);  // never before returnAt
}

TEST(RestTimeline, TextForms) {
  EXPECT_EQ(RestTimeline(300s).toString(), "RestTimeline(total: 0:05:00.000000, returnAt: null)");
  EXPECT_EQ(RestTimeline(300s, ms(100500)).toString(), "RestTimeline(total: 0:05:00.000000, returnAt: 0:01:40.500000)");
  EXPECT_EQ(toString(RestPhase::ret), "RestPhase.ret");
  // The spoken text is a field of the frame but does not appear in its text form.
  RestFrame f{RestPhase::rest, 0.5, 1.0, "3 min", "Time left: 3 minutes", false};
  EXPECT_EQ(f.toString(), "RestFrame(RestPhase.rest, p: 0.5, phaseT: 1.0, \"3 min\", entered: false)");
  EXPECT_EQ(std::hash<RestTimeline>()(RestTimeline(300s)), std::hash<RestTimeline>()(RestTimeline(300s)));
}

TEST(RestPhaseClock, FramesAndEntered) {
  RestPhaseClock clock{RestTimeline(300s)};
  const RestFrame first = clock.at(10s);
  EXPECT_EQ(first.phase, RestPhase::arrive);
  // The first frame counts as entered; 11 s is the same phase again and does not.
  EXPECT_TRUE(first.entered);
  // 10 s of a 20 s arrival is one half.
  EXPECT_DOUBLE_EQ(first.phaseT, 0.5);
  EXPECT_DOUBLE_EQ(first.p, 10.0 / 300.0);
  // 290 s are left, which rounds up to 5 minutes.
  EXPECT_EQ(first.label, "5 min");
  EXPECT_FALSE(clock.at(11s).entered);
  const RestFrame rest = clock.at(20s);
  EXPECT_EQ(rest.phase, RestPhase::rest);
  EXPECT_TRUE(rest.entered);
  EXPECT_DOUBLE_EQ(rest.phaseT, 0.0);

  // A fresh clock's first frame is entered whatever its phase.
  RestPhaseClock late{RestTimeline(300s)};
  EXPECT_TRUE(late.at(100s).entered);

  // Negative elapsed counts as 0.
  RestPhaseClock neg{RestTimeline(300s)};
  const RestFrame f = neg.at(-5s);
  EXPECT_EQ(f.phase, RestPhase::arrive);
  EXPECT_EQ(f.p, 0.0);
  EXPECT_EQ(f.label, "5 min");
}

TEST(RestPhaseClock, DoneEarlyMakesTheNextFrameAReturn) {
  RestPhaseClock clock{RestTimeline(300s)};
  EXPECT_EQ(clock.at(5s).phase, RestPhase::arrive);
  clock.doneEarly(5s);
  // The same elapsed time as before now gives another phase, because doneEarly changed the
  // timeline inside the clock.
  const RestFrame f = clock.at(5s);
  EXPECT_EQ(f.phase, RestPhase::ret);
  EXPECT_TRUE(f.entered);
  // The end has moved to 5 + 15 = 20 s, so 15 s are left.
  EXPECT_EQ(f.label, "15 s");
  EXPECT_DOUBLE_EQ(f.p, 5.0 / 300.0);  // still measured against the whole break
  const RestFrame done = clock.at(20s);
  EXPECT_EQ(done.phase, RestPhase::done);
  EXPECT_EQ(done.phaseT, 1.0);
  EXPECT_EQ(done.label, "0 s");
}

TEST(RestPhaseClock, ZeroTotal) {
  RestPhaseClock clock{RestTimeline(0s)};
  const RestFrame f = clock.at(0s);
  EXPECT_EQ(f.phase, RestPhase::done);
  // With a total of 0 there is nothing to divide by, so progress has to be given as complete.
  EXPECT_EQ(f.p, 1.0);
  EXPECT_EQ(f.phaseT, 1.0);
  EXPECT_EQ(f.label, "0 s");
  EXPECT_EQ(f.semanticsLabel, "Time left: 0 seconds");
}

TEST(RestTimeLeft, RoundsUp) {
  // Seconds round up, so 1 ms left still shows 1 s and 59001 ms shows 60 s. Minutes are used from
  // 60000 ms and round up too: 60001 ms gives 2 min. Negative values read as 0, and only the value
  // 1 takes the singular.
  const std::tuple<std::int64_t, const char*, const char*> cases[] = {
      {42000, "42 s", "Time left: 42 seconds"},  {0, "0 s", "Time left: 0 seconds"},
      {-5, "0 s", "Time left: 0 seconds"},       {1, "1 s", "Time left: 1 second"},
      {1000, "1 s", "Time left: 1 second"},      {59001, "60 s", "Time left: 60 seconds"},
      {60000, "1 min", "Time left: 1 minute"},   {60001, "2 min", "Time left: 2 minutes"},
      {300000, "5 min", "Time left: 5 minutes"},
  };
  for (const auto& [left, label, spoken] : cases) {
    EXPECT_EQ(restMinLeft(left), label) << left;
    EXPECT_EQ(restTimeLeftSemantics(left), spoken) << left;
  }
}

}  // namespace
}  // namespace pelu
