// The event handlers: commands, break outcomes, configuration changes and suspensions.
#include <gtest/gtest.h>

#include "core/scheduler/reducer.h"
#include "core/scheduler/scenario_runner.h"
#include "core/scheduler/reducer_test_support.h"
#include "core/util/json_duration.h"
#include "testing/zone_guard.h"

using namespace std::chrono;
using namespace pelu;
using pelu::testing::brief;
using pelu::testing::Briefs;
using pelu::testing::briefs;
using pelu::testing::handlerBriefs;

namespace {

const ScheduleConfig& desktop() { return ScheduleConfig::forPlatform(PlatformKind::windows); }
// The two clocks are kept apart: heads-up and snooze deadlines are set on the monotonic time, the
// end of a pause on the wall time.
const Now kNow{seconds(10'000), fromEpochMillis(1'709'647'200'000)};  // 2024-03-05 14:00 UTC

// The state was last ticked one second before kNow, so a tick at kNow adds one second. Its
// counters stand at 1200 s: one active tick later the micro break is due, and a stretch of 1200 s
// is just long enough to be logged when it ends.
SchedulerState base() {
  SchedulerState s = SchedulerState::initial(desktop(), Now{kNow.mono - seconds(1), kNow.wall - seconds(1)});
  s.microActive = seconds(1200);
  s.shortActive = seconds(1200);
  s.longActive = seconds(1200);
  s.stretchActive = seconds(1200);
  return s;
}

PendingBreak pending(BreakKind kind, int snoozes = 0) {
  PendingBreak p;
  p.kind = kind;
  p.since = kNow.mono - seconds(20);
  p.snoozeCount = snoozes;
  return p;
}

// These are not the phases one to one: shown and prompt are both Phase::inBreak and differ in the
// prompt flag. The order must match the names listed in name().
enum class Fixture { counting, deferred, headsUp, shown, prompt, snoozed, paused };

SchedulerState stateIn(Fixture f) {
  SchedulerState s = base();
  switch (f) {
    case Fixture::counting:
      break;
    case Fixture::deferred:
      s.phase = Phase::deferred;
      // Phases that wait for or show a break need pending filled in; the last test covers what
      // happens when it is empty.
      s.pending = pending(BreakKind::micro);
      s.lastQuiet = {QuietReason::fullscreen};
      break;
    case Fixture::headsUp:
      s.phase = Phase::headsUp;
      s.pending = pending(BreakKind::micro);
      s.headsUpEndsMono = kNow.mono + seconds(5);
      break;
    case Fixture::shown:
      s.phase = Phase::inBreak;
      s.pending = pending(BreakKind::micro);
      s.pending->shownMono = kNow.mono - seconds(10);
      break;
    case Fixture::prompt:
      s.phase = Phase::inBreak;
      // A short break here, while most events below name micro, so the logged kind reveals whether
      // it came from the state or from the event.
      s.pending = pending(BreakKind::short_);
      s.pending->prompt = true;
      s.pending->shownMono = kNow.mono - seconds(10);
      break;
    case Fixture::snoozed:
      s.phase = Phase::snoozed;
      // One postpone is already counted, as in a state that reached this phase through a snooze.
      s.pending = pending(BreakKind::micro, 1);
      s.snoozeUntilMono = kNow.mono + seconds(60);
      break;
    case Fixture::paused:
      s.phase = Phase::paused;
      // Far enough ahead that the 1000 s suspension tested below does not reach the end of the
      // pause.
      s.pausedUntil = kNow.wall + hours(20);
      break;
  }
  return s;
}

const char* name(Fixture f) {
  static const char* names[] = {"counting", "deferred", "headsUp", "shown", "prompt", "snoozed", "paused"};
  // Indexed by the value of the enumerator, so a new fixture needs its name at the same position
  // or this reads the wrong entry or past the end.
  return names[static_cast<int>(f)];
}

}  // namespace

// Checks each listed pair of starting state and event for the phase it leads to and the effects it
// yields, including pairs that must do nothing, such as an outcome that arrives when no break is
// on screen.
TEST(ReducerEvents, PhaseTransitionsByEvent) {
  const SchedulerEvent takeLong = TakeBreakNow{BreakKind::long_};
  const SchedulerEvent pause = PauseRequested{kNow.wall + hours(1)};
  const SchedulerEvent resume = ResumeRequested{};
  // Names a micro break, although the prompt fixture holds a short one; the log must then say
  // short.
  const SchedulerEvent snooze = BreakSnoozed{BreakKind::micro, seconds(60)};
  const SchedulerEvent completed = BreakCompleted{BreakKind::micro, 40, 30, false, false};
  const SchedulerEvent skipped = BreakSkipped{BreakKind::micro};
  const SchedulerEvent escaped = BreakEscaped{BreakKind::micro};
  const SchedulerEvent failed = BreakPresentFailed{BreakKind::micro};
  const Briefs none;
  // A pause asks for both to be closed whatever is on screen, so it yields the same two effects
  // from each fixture.
  const Briefs hideAndDismiss{"HideHeadsUp", "DismissBreak"};
  using F = Fixture;
  struct Case {
    Fixture from;
    SchedulerEvent event;
    Phase to;
    Briefs effects;  // the handler's own, before UpdateTray and PersistSnapshot
  };
  // Taking a break replaces a prompt but not a break already shown. Snoozing works from the
  // heads-up and from a break, a failed presentation only from a break. Those two log the kind
  // held in the state, while an outcome logs the kind in the event: prompt plus skipped gives
  // micro, prompt plus snooze gives short.
  const Case cases[] = {
      {F::counting, takeLong, Phase::inBreak, {"ShowBreak:long:takeNow"}},
      {F::deferred, takeLong, Phase::inBreak, {"ShowBreak:long:takeNow"}},
      {F::headsUp, takeLong, Phase::inBreak, {"HideHeadsUp", "ShowBreak:long:takeNow"}},
      {F::shown, takeLong, Phase::inBreak, none},
      {F::prompt, takeLong, Phase::inBreak, {"ShowBreak:long:takeNow"}},
      {F::snoozed, takeLong, Phase::inBreak, {"ShowBreak:long:takeNow"}},
      {F::paused, takeLong, Phase::inBreak, {"ShowBreak:long:takeNow"}},

      {F::counting, pause, Phase::paused, hideAndDismiss},
      {F::deferred, pause, Phase::paused, hideAndDismiss},
      {F::headsUp, pause, Phase::paused, hideAndDismiss},
      {F::shown, pause, Phase::paused, hideAndDismiss},
      {F::prompt, pause, Phase::paused, hideAndDismiss},
      {F::snoozed, pause, Phase::paused, hideAndDismiss},
      {F::paused, pause, Phase::paused, hideAndDismiss},

      {F::counting, resume, Phase::counting, none},
      {F::headsUp, resume, Phase::headsUp, none},
      {F::shown, resume, Phase::inBreak, none},
      {F::paused, resume, Phase::counting, none},

      {F::counting, snooze, Phase::counting, none},
      {F::deferred, snooze, Phase::deferred, none},
      {F::headsUp, snooze, Phase::snoozed, {"HideHeadsUp", "LogHistory:snoozed:micro"}},
      {F::shown, snooze, Phase::snoozed, {"DismissBreak", "LogHistory:snoozed:micro"}},
      {F::prompt, snooze, Phase::snoozed, {"DismissBreak", "LogHistory:snoozed:short"}},
      {F::snoozed, snooze, Phase::snoozed, none},
      {F::paused, snooze, Phase::paused, none},

      {F::counting, skipped, Phase::counting, none},
      {F::deferred, completed, Phase::deferred, none},
      {F::headsUp, escaped, Phase::headsUp, none},
      {F::shown, completed, Phase::counting, {"LogHistory:completed:micro"}},
      {F::shown, skipped, Phase::counting, {"LogHistory:skipped:micro"}},
      {F::shown, escaped, Phase::counting, {"LogHistory:escaped:micro"}},
      {F::prompt, skipped, Phase::counting, {"LogHistory:skipped:micro"}},
      {F::snoozed, completed, Phase::snoozed, none},
      {F::paused, completed, Phase::paused, none},

      {F::counting, failed, Phase::counting, none},
      {F::deferred, failed, Phase::deferred, none},
      {F::headsUp, failed, Phase::headsUp, none},
      {F::shown, failed, Phase::snoozed, {"LogHistory:failed:micro"}},
      {F::prompt, failed, Phase::snoozed, {"LogHistory:failed:short"}},
      {F::snoozed, failed, Phase::snoozed, none},
      {F::paused, failed, Phase::paused, none},
  };
  for (const auto& c : cases) {
    // Built anew for each case, so no case depends on the one before.
    const SchedulerState in = stateIn(c.from);
    const auto out = reduce(in, c.event, kNow, PlatformKind::windows);
    const std::string label = std::string(name(c.from)) + " + " + toString(c.event);
    EXPECT_EQ(out.state.phase, c.to) << label;
    EXPECT_EQ(handlerBriefs(out.effects), c.effects) << label;
    // Only clock-advancing events move the tick stamps.
    EXPECT_EQ(out.state.lastTickMono, in.lastTickMono) << label;
    // A step that changes nothing is not saved (the tray may still update its minutes).
    const bool saved = !out.effects.empty() && brief(out.effects.back()) == "PersistSnapshot";
    // Checked in both directions: a changed state must be saved and an unchanged one must not. The
    // snapshot is looked for in last place, so an effect added after it would fail here.
    EXPECT_EQ(saved, !(out.state == in)) << label;
  }
}

// A finished break clears its own counter and those of the shorter kinds. A short break clears
// micro and short and leaves long at 1200 s; a long break clears all three.
TEST(ReducerEvents, BreakOutcomesResetTheirKindAndLogTheStretchFirst) {
  struct Case {
    BreakKind eventKind;
    Micros stretch;
    Micros micro, shortA, longA;
    Briefs effects;
  };
  // A micro break does not end the stretch, so 1250 s is neither logged nor cleared. A short or
  // long break ends it, and the length is logged if it reaches 1200 s: 1250 gives a record placed
  // before the break's own, 1199 gives none.
  const Case cases[] = {
      {BreakKind::micro, seconds(1250), seconds(0), seconds(1200), seconds(1200), {"LogHistory:completed:micro"}},
      {BreakKind::short_,
       seconds(1250),
       seconds(0),
       seconds(0),
       seconds(1200),
       {"LogHistory:stretch:1250", "LogHistory:completed:short"}},
      {BreakKind::short_, seconds(1199), seconds(0), seconds(0), seconds(1200), {"LogHistory:completed:short"}},
      {BreakKind::long_,
       seconds(1300),
       seconds(0),
       seconds(0),
       seconds(0),
       {"LogHistory:stretch:1300", "LogHistory:completed:long"}},
  };
  for (const auto& c : cases) {
    SchedulerState in = stateIn(Fixture::shown);  // a micro break on screen
    in.stretchActive = c.stretch;
    // Set beforehand so that the check below can see it being cleared.
    in.preToastSent = true;
    // The pending break is micro in each case, so the counters that are cleared follow the kind in
    // the event.
    const auto out = reduce(in, BreakCompleted{c.eventKind, 61, 12, true, true}, kNow, PlatformKind::windows);
    const std::string label = enumText(c.eventKind) + " after " + std::to_string(wholeSeconds(c.stretch));
    EXPECT_EQ(handlerBriefs(out.effects), c.effects) << label;
    EXPECT_EQ(out.state.microActive, c.micro) << label;
    EXPECT_EQ(out.state.shortActive, c.shortA) << label;
    EXPECT_EQ(out.state.longActive, c.longA) << label;
    // The stretch is cleared even at 1199 s, where it was too short to be logged.
    EXPECT_EQ(out.state.stretchActive, c.eventKind == BreakKind::micro ? c.stretch : Micros(0)) << label;
    EXPECT_EQ(out.state.lastBreakEndedMono, kNow.mono) << label;
    EXPECT_FALSE(out.state.preToastSent) << label;
    EXPECT_FALSE(out.state.pending) << label;
  }
  // The break record carries the event's figures and the configured length of its kind.
  const auto out = reduce(stateIn(Fixture::shown), BreakCompleted{BreakKind::short_, 61, 12, true, true}, kNow,
                          PlatformKind::windows);
  // The base stretch of 1200 s is logged first, at index 0, so the break record is at index 1.
  const auto& record = std::get<LogHistory>(out.effects.at(1)).event;
  // 300 is the configured length and 61 comes from the event; they are separate fields, so a break
  // that ended early keeps both figures.
  EXPECT_EQ(record, HistoryEvent::breakEvent(BreakKind::short_, BreakOutcome::completed, 300, 61, 12, true, true,
                                             Friction::balanced, PlatformKind::windows, kNow.wall));
}

// A strict schedule refuses to postpone a micro break but allows one postpone for a short or long
// break. The 5 in the gentle case is the number of requests made, so it shows that none of them
// was refused, not where a limit lies.
TEST(ReducerEvents, PostponeLimitsFollowTheFriction) {
  struct Case {
    Friction friction;
    BreakKind kind;
    int accepted;  // postpones accepted out of five requests
  };
  const Case cases[] = {
      {Friction::strict, BreakKind::micro, 0}, {Friction::strict, BreakKind::short_, 1},
      {Friction::strict, BreakKind::long_, 1}, {Friction::balanced, BreakKind::micro, 2},
      {Friction::gentle, BreakKind::long_, 5},
  };
  for (const auto& c : cases) {
    SchedulerState s = stateIn(Fixture::shown);
    // The friction is read from the configuration held in the state, so the state gets its own
    // changed copy.
    s.config = desktop().copyWith({.friction = c.friction});
    s.pending->kind = c.kind;
    int accepted = 0;
    for (int i = 0; i < 5; ++i) {
      const auto out = reduce(s, BreakSnoozed{c.kind, seconds(300)}, kNow, PlatformKind::windows);
      // The event has no reply of its own; the resulting phase tells whether the postpone was
      // accepted.
      if (out.state.phase == Phase::snoozed) {
        ++accepted;
        EXPECT_EQ(out.state.snoozeUntilMono, kNow.mono + seconds(300));
        // Carrying the result forward keeps its postpone count. For balanced and micro, requests
        // one and two are accepted and raise it from 0 to 2, and requests three to five are
        // refused. Starting again from the fixture would accept each of them.
        s = out.state;
        s.phase = Phase::inBreak;  // shown again
      } else {
        // A refusal leaves the state untouched and yields no effects, not even a tray update or a
        // snapshot.
        EXPECT_EQ(out.state, s);
        EXPECT_TRUE(out.effects.empty());
      }
    }
    EXPECT_EQ(accepted, c.accepted) << enumText(c.friction) << " " << enumText(c.kind);
  }
}

TEST(ReducerEvents, PostponeAndFailedPresentationSetTheBreakBack) {
  // A postpone counts and waits for its own length; a failed presentation retries after 300 s
  // without counting a postpone. Both leave an unprompted break without typing extension.
  struct Case {
    Fixture from;
    SchedulerEvent event;
    Micros until;  // snoozeUntilMono - now
    int snoozeCount;
  };
  const Case cases[] = {
      {Fixture::headsUp, BreakSnoozed{BreakKind::micro, seconds(60)}, seconds(60), 1},
      {Fixture::shown, BreakSnoozed{BreakKind::long_, seconds(300)}, seconds(300), 1},
      {Fixture::prompt, BreakSnoozed{BreakKind::short_, seconds(90)}, seconds(90), 1},
      {Fixture::shown, BreakPresentFailed{BreakKind::micro}, seconds(300), 0},
      {Fixture::prompt, BreakPresentFailed{BreakKind::short_}, seconds(300), 0},
  };
  for (const auto& c : cases) {
    SchedulerState in = stateIn(c.from);
    // Not zero at the start, so that a postpone has something to clear.
    in.pending->typingExt = seconds(7);
    const auto out = reduce(in, c.event, kNow, PlatformKind::windows);
    const std::string label = std::string(name(c.from)) + " + " + toString(c.event);
    // Ends the test here if the phase is wrong, since the later checks read the pending break.
    ASSERT_EQ(out.state.phase, Phase::snoozed) << label;
    EXPECT_EQ(out.state.snoozeUntilMono, kNow.mono + c.until) << label;
    // From the heads-up this deadline was set five seconds ahead; left in place it would outlive
    // the heads-up it belonged to.
    EXPECT_FALSE(out.state.headsUpEndsMono) << label;
    ASSERT_TRUE(out.state.pending) << label;
    EXPECT_EQ(out.state.pending->kind, in.pending->kind) << label;  // the event's kind is not used
    // A failure keeps the count at 0, so a break that could not be presented does not use up one
    // of the user's postpones.
    EXPECT_EQ(out.state.pending->snoozeCount, c.snoozeCount) << label;
    EXPECT_FALSE(out.state.pending->prompt) << label;
    if (std::holds_alternative<BreakSnoozed>(c.event)) {
      EXPECT_EQ(out.state.pending->typingExt, Micros(0)) << label;
    }
    // The nearest action is the break's return.
    EXPECT_EQ(nextDueIn(out.state, kNow.mono), c.until) << label;
  }
}

// Compares the full effect list, so it also fixes the order: closing first, then the tray, then
// the snapshot.
TEST(ReducerEvents, PauseDuringABreakClosesEverythingAndLogsNothing) {
  const auto out = reduce(stateIn(Fixture::shown), PauseRequested{kNow.wall + hours(1)}, kNow, PlatformKind::windows);
  EXPECT_EQ(briefs(out.effects), (Briefs{"HideHeadsUp", "DismissBreak", "UpdateTray", "PersistSnapshot"}));
  // The tray receives the end of the pause on the wall clock, the same value the event carried.
  EXPECT_EQ(std::get<UpdateTray>(out.effects[2]), (UpdateTray{Phase::paused, std::nullopt, kNow.wall + hours(1)}));
  // The interrupted break is not taken as rest, so the micro counter keeps its 1200 s.
  EXPECT_EQ(out.state.microActive, seconds(1200));
}

// Runs a sequence through one runner, whose state carries over from each event to the next,
// instead of building a state for a single step.
TEST(ReducerEvents, TakeNowWhilePausedEndsThePauseAndCompletesIntoCounting) {
  ScenarioRunner run(desktop(), kNow.wall, pelu::testing::localZoneRef());
  run.feed(PauseRequested{kNow.wall + hours(24)});
  run.ticks(10, samples::active());
  EXPECT_EQ(briefs(run.feed(TakeBreakNow{BreakKind::long_})),
            (Briefs{"ShowBreak:long:takeNow", "UpdateTray", "PersistSnapshot"}));
  // The 24-hour pause is given up as soon as the break starts; if it were kept, the scheduler
  // could fall back into it after the break.
  EXPECT_FALSE(run.state().pausedUntil);
  run.ticks(600, samples::active());
  // Ticks do not finish a shown break, however many pass. It takes the completion event fed next
  // to end it.
  EXPECT_EQ(run.state().phase, Phase::inBreak);
  run.feed(BreakCompleted{BreakKind::long_, 600, 0, false, false});
  EXPECT_EQ(run.state().phase, Phase::counting);
  EXPECT_EQ(run.state().longActive, Micros(0));
}

// The gap is added to an idle rest already under way, and the sum decides what is cleared: 45 s
// ends a waiting micro break, 310 s clears the micro counter, 1000 s clears the short one too.
TEST(ReducerEvents, SuspensionsCountAsRest) {
  struct Case {
    const char* name;
    Fixture from;
    Micros gap;
    Micros idleBefore;  // an idle rest already under way at the last tick
    Briefs effects;
    Phase to;
    Micros micro, shortA;
  };
  // Here the break's natural record comes before the stretch record, the reverse of a completed
  // break. Twenty seconds alone change no counter, but after 290 s of idle time they make 310 s
  // and clear micro. A negative gap counts as no rest.
  const Case cases[] = {
      {"600 s during a shown micro break",
       Fixture::shown,
       seconds(600),
       Micros(0),
       {"DismissBreak", "LogHistory:natural:micro", "LogHistory:stretch:1200"},
       Phase::counting,
       Micros(0),
       seconds(1200)},
      {"1000 s clears every counter",
       Fixture::counting,
       seconds(1000),
       Micros(0),
       {"LogHistory:stretch:1200"},
       Phase::counting,
       Micros(0),
       Micros(0)},
      {"20 s after 290 s idle reaches the micro reset",
       Fixture::counting,
       seconds(20),
       seconds(290),
       {"LogHistory:stretch:1200"},
       Phase::counting,
       Micros(0),
       seconds(1200)},
      {"20 s alone is nothing",
       Fixture::counting,
       seconds(20),
       Micros(0),
       {},
       Phase::counting,
       seconds(1200),
       seconds(1200)},
      {"a waiting heads-up ends as natural",
       Fixture::headsUp,
       seconds(45),
       Micros(0),
       {"HideHeadsUp", "LogHistory:natural:micro"},
       Phase::counting,
       Micros(0),
       seconds(1200)},
      {"a pause stays",
       Fixture::paused,
       seconds(1000),
       Micros(0),
       {"LogHistory:stretch:1200"},
       Phase::paused,
       Micros(0),
       Micros(0)},
      {"a negative gap is no rest",
       Fixture::counting,
       -seconds(500),
       Micros(0),
       {},
       Phase::counting,
       seconds(1200),
       seconds(1200)},
  };
  for (const auto& c : cases) {
    SchedulerState in = stateIn(c.from);
    // Left empty when there was no idle time, so that the rest then begins with the gap itself.
    if (c.idleBefore > Micros(0)) in.restStartMono = in.lastTickMono - c.idleBefore;
    // Both clocks move by the gap, so in the negative case the new time lies before the last tick.
    const Now now{in.lastTickMono + c.gap, in.lastTickWall + c.gap};
    const auto out = reduce(in, Suspended{c.gap}, now, PlatformKind::windows);
    EXPECT_EQ(handlerBriefs(out.effects), c.effects) << c.name;
    EXPECT_EQ(out.state.phase, c.to) << c.name;
    EXPECT_EQ(out.state.microActive, c.micro) << c.name;
    EXPECT_EQ(out.state.shortActive, c.shortA) << c.name;
    // The rest start is cleared even when the rest was too short to matter, so time already
    // handled is not added to a later rest.
    EXPECT_FALSE(out.state.restStartMono) << c.name;
    // Unlike the commands above, a suspension moves the tick stamp, so the next tick does not
    // measure the gap a second time. It follows the given time even when that lies 500 s back.
    EXPECT_EQ(out.state.lastTickMono, now.mono) << c.name;
  }
  // The stretch record of a suspension is dated when the rest began.
  SchedulerState in = stateIn(Fixture::counting);
  // The time passed in is the end of the gap, so the record is dated 1000 s before it.
  const auto out = reduce(in, Suspended{seconds(1000)}, Now{in.lastTickMono, in.lastTickWall}, PlatformKind::windows);
  EXPECT_EQ(std::get<LogHistory>(out.effects.at(0)).event.time, in.lastTickWall - seconds(1000));
}

// A rest longer than the wall clock's distance from the start of time (an extreme idle reading
// or gap with a wall clock far in the past) dates its record at the earliest time instead of
// wrapping round to the far future.
TEST(ReducerEvents, RestBeforeTheStartOfTimeSaturates) {
  const Micros longest(kMaxStoredMicros);
  // Exactly one longest rest above the earliest time that can be held.
  const WallTime earlyWall = WallTime(Micros::min() + longest);
  SchedulerState in = stateIn(Fixture::counting);
  // The rest starts one longest span before the last tick and the gap adds another. Taken back
  // from earlyWall, which is only one span above the minimum, that would pass below it.
  in.restStartMono = in.lastTickMono - longest;
  const Now now{in.lastTickMono + longest, earlyWall};
  const auto suspended = reduce(in, Suspended{longest}, now, PlatformKind::windows);
  ASSERT_EQ(handlerBriefs(suspended.effects), (Briefs{"LogHistory:stretch:1200"}));
  EXPECT_EQ(std::get<LogHistory>(suspended.effects.at(0)).event.time, WallTime(Micros::min()));

  // An idle reading as long as can be stored, at such a wall time, on a tick.
  SchedulerState counting = stateIn(Fixture::counting);
  counting.stretchActive = seconds(2000);  // 1880 s once the idle grace is taken back
  ActivitySample idle;
  // The largest value the type holds, so the tick path must cope with it without overflowing when
  // it works out when the rest began.
  idle.inputIdle = Micros::max();
  // The wall clock is only ten seconds above its minimum, less than the idle time to be taken
  // back.
  const Now tickNow{counting.lastTickMono + seconds(1), WallTime(Micros::min() + seconds(10))};
  const auto ticked = reduce(counting, Tick{idle}, tickNow, PlatformKind::windows);
  // 2000 less 120 gives 1880: the idle grace comes off, and the second covered by this tick is not
  // added.
  ASSERT_EQ(handlerBriefs(ticked.effects), (Briefs{"LogHistory:stretch:1880"}));
  EXPECT_EQ(std::get<LogHistory>(ticked.effects.at(0)).event.time, WallTime(Micros::min()));
}

TEST(ReducerEvents, ConfigChangeAndBreakShownAreQuiet) {
  const SchedulerState in = stateIn(Fixture::headsUp);
  const ScheduleConfig strict = desktop().copyWith({.friction = Friction::strict});
  const auto changed = reduce(in, ConfigChanged{strict}, kNow, PlatformKind::windows);
  EXPECT_EQ(briefs(changed.effects), (Briefs{"UpdateTray", "PersistSnapshot"}));
  EXPECT_EQ(*changed.state.config, strict);
  // The waiting break and its heads-up survive the stricter setting. The change is stored and
  // saved but takes nothing off the screen.
  EXPECT_EQ(changed.state.pending, in.pending);
  EXPECT_EQ(changed.state.phase, Phase::headsUp);

  const auto shown = reduce(in, BreakShown{BreakKind::micro}, kNow, PlatformKind::windows);
  // The report that a break was shown changes nothing, so the scheduler does not rely on it to
  // move from one phase to the next.
  EXPECT_EQ(shown.state, in);
  EXPECT_TRUE(shown.effects.empty());
}

TEST(ReducerEvents, PhaseWithoutItsBreakNeverReadsAMissingBreak) {
  // Such a state cannot come from the snapshot reader; built by hand it must still be safe.
  for (Phase phase : {Phase::deferred, Phase::headsUp, Phase::inBreak, Phase::snoozed}) {
    SchedulerState in = base();
    in.phase = phase;
    // Both deadlines are already reached at kNow, so the tick below also meets an expired heads-up
    // or snooze that has no break behind it.
    in.headsUpEndsMono = kNow.mono;
    in.snoozeUntilMono = kNow.mono;
    for (const SchedulerEvent& e : std::vector<SchedulerEvent>{
             BreakSnoozed{BreakKind::micro, seconds(60)}, BreakCompleted{BreakKind::micro, 1, 1, false, false},
             BreakPresentFailed{BreakKind::micro}, Suspended{seconds(50)}, BreakSkipped{BreakKind::long_}}) {
      const auto out = reduce(in, e, kNow, PlatformKind::windows);
      // With no break to speak of, nothing is logged or dismissed, whichever event arrives.
      EXPECT_EQ(handlerBriefs(out.effects), Briefs{}) << enumText(phase) << " " << toString(e);
    }
    ActivitySample active;
    active.inputIdle = seconds(5);
    // The scheduler goes on: it counts, and the break that is due gets announced afresh.
    const auto out = reduce(in, Tick{active}, kNow, PlatformKind::windows);
    // Five seconds without input still count as activity, so the one-second step since the last
    // tick takes the counter from 1200 to 1201.
    EXPECT_EQ(out.state.microActive, seconds(1201)) << enumText(phase);
    // At 1201 s the micro break is due, so each of the four phases ends in a new heads-up, this
    // time with a proper announcement.
    EXPECT_EQ(out.state.phase, Phase::headsUp) << enumText(phase);
    EXPECT_EQ(handlerBriefs(out.effects), (Briefs{"ShowHeadsUp:micro"})) << enumText(phase);
  }
}
