/*
 * Turns one scheduler event into the next state and an ordered list of effects, leaving the
 * caller's state unchanged. reduce builds a Reducer around a working copy; run passes the event to
 * its handler, which edits the copy and appends effects, and finish then adds the tray and save
 * effects last. A tick first updates quiet and rest tracking, then counts active time, and finally
 * lets advance move the phase. Intervals are measured on the monotonic clock, while day keys,
 * pause ends and history times use the wall clock.
 */
#include "core/scheduler/reducer.h"

#include <algorithm>
#include <climits>

#include "core/scheduler/friction_rules.h"
#include "core/util/floor_mod.h"
#include "core/util/json_duration.h"
#include "core/util/overloaded.h"

namespace pelu {
namespace {

using Micros = std::chrono::microseconds;
using namespace scheduler_rules;

constexpr Micros kZero{0};

// Durations that come from outside (sample readings, event fields) are held to the stored
// range, so sums with monotonic stamps cannot overflow.
Micros bounded(Micros d) { return std::clamp(d, Micros(-kMaxStoredMicros), Micros(kMaxStoredMicros)); }

// a + b and a - b saturating at the 64-bit range: extreme idle readings, gaps or clock readings
// give the nearest representable time instead of overflowing.
Micros satAdd(Micros a, Micros b) {
  std::int64_t out;
  // A sum can overflow only when both operands have the same sign, so the sign of b tells which
  // end was passed.
  if (__builtin_add_overflow(a.count(), b.count(), &out)) return b.count() > 0 ? Micros::max() : Micros::min();
  return Micros(out);
}
Micros satSub(Micros a, Micros b) {
  std::int64_t out;
  // Subtracting a negative value can only overflow upwards, so the test is the reverse of the one
  // in satAdd.
  if (__builtin_sub_overflow(a.count(), b.count(), &out)) return b.count() < 0 ? Micros::max() : Micros::min();
  return Micros(out);
}
WallTime wallBefore(WallTime wall, Micros length) { return WallTime(satSub(wall.time_since_epoch(), length)); }

// Rounds up to whole minutes, so 60 s shows 1, 61 s shows 2 and 0 s shows 0. The -1 for an absent
// time differs from every shown count, so gaining or losing a due time also refreshes the tray.
int shownMinutes(const std::optional<Micros>& d) {
  if (!d) return -1;
  return static_cast<int>(floorDiv<std::int64_t>(wholeSeconds(*d) + 59, 60));
}

bool needsPending(Phase p) {
  return p == Phase::deferred || p == Phase::headsUp || p == Phase::inBreak || p == Phase::snoozed;
}

// Lives for a single event. in_ stays as the untouched baseline that finish compares with, and
// handlers write only to w_ and fx_.
class Reducer {
 public:
  Reducer(const SchedulerState& in, const Now& now, PlatformKind platform)
      : in_(in), now_(now), platform_(platform), w_(in) {}

  ReduceResult run(const SchedulerEvent& event) {
    bool isTick = false;
    bool advanceClock = false;
    // One handler per event: an event without one does not compile.
    std::visit(Overloaded{
                   [&](const Tick& e) {
                     isTick = advanceClock = true;
                     tick(e.sample);
                   },
                   [&](const Suspended& e) {
                     advanceClock = true;
                     suspended(e.gap);
                   },
                   [&](const TakeBreakNow& e) { takeNow(e.kind); },
                   [&](const PauseRequested& e) { pause(e.until); },
                   [&](const ResumeRequested&) { resume(); },
                   [&](const BreakSnoozed& e) { snoozed(e.duration); },
                   [&](const BreakCompleted& e) {
                     terminal(e.kind, BreakOutcome::completed, e.actualSec, e.farLookSec, e.blinkSet, e.auto_);
                   },
                   [&](const BreakSkipped& e) {
                     terminal(e.kind, BreakOutcome::skipped, std::nullopt, std::nullopt, false, false);
                   },
                   [&](const BreakEscaped& e) {
                     terminal(e.kind, BreakOutcome::escaped, std::nullopt, std::nullopt, false, false);
                   },
                   [&](const BreakPresentFailed&) { presentFailed(); },
                   [&](const ConfigChanged& e) { w_.config = e.config; },
                   // Nothing: the scheduler already counts the break as shown.
                   [&](const BreakShown&) {},
               },
               event);
    return finish(isTick, advanceClock);
  }

 private:
  const ScheduleConfig& cfg() const { return *w_.config; }

  ReduceResult finish(bool isTick, bool advanceClock) {
    // w_ still carries the incoming tick stamps, so this compares everything else.
    const bool changed = !fx_.empty() || !(w_ == in_);
    // Only ticks and suspensions move the stamps. Other events leave them alone, so the next tick
    // still counts the active time that passed around the event.
    if (advanceClock) {
      w_.lastTickMono = now_.mono;
      w_.lastTickWall = now_.wall;
    }
    const auto due = nextDueIn(w_, now_.mono);
    // A tick usually changes the counters, so the tray is not refreshed for every change on a
    // tick, only when the phase, the pause end or the shown minute differs. The old due time is
    // taken at the previous tick's stamp, which is what the tray was based on.
    const bool trayDue = (!isTick && changed) || w_.phase != in_.phase || w_.pausedUntil != in_.pausedUntil ||
                         shownMinutes(due) != shownMinutes(nextDueIn(in_, in_.lastTickMono));
    if (trayDue) fx_.emplace_back(UpdateTray{w_.phase, due, w_.pausedUntil});
    if (changed) fx_.emplace_back(PersistSnapshot{});
    return ReduceResult{std::move(w_), std::move(fx_)};
  }

  // --- shared steps ------------------------------------------------------------------------

  void rollover() {
    // The current stretch carries on across a day change; only the day's record restarts.
    std::string key = dayKeyOf(now_.wall, now_.localZone());
    if (key != w_.dayKey) {
      w_.dayKey = std::move(key);
      w_.longestStretchToday = kZero;
    }
  }

  // Reads the current phase to choose the surface, so it must run before the phase is changed.
  void hidePendingSurface() {
    if (w_.phase == Phase::headsUp)
      fx_.emplace_back(HideHeadsUp{});
    else if (w_.phase == Phase::inBreak)
      fx_.emplace_back(DismissBreak{});
  }

  // Abandons the pending break without a history record and without starting the post-break guard,
  // unlike endBreak.
  void dropPending() {
    hidePendingSurface();
    w_.pending.reset();
    w_.headsUpEndsMono.reset();
    w_.snoozeUntilMono.reset();
    if (w_.phase != Phase::paused) w_.phase = Phase::counting;
  }

  // Starts the post-break guard and allows a new toast for the next break. It emits nothing, so
  // callers hide surfaces and write the log first, while the pending break still exists.
  void endBreak() {
    w_.lastBreakEndedMono = now_.mono;
    w_.phase = Phase::counting;
    w_.pending.reset();
    w_.headsUpEndsMono.reset();
    w_.snoozeUntilMono.reset();
    w_.preToastSent = false;
  }

  // A stretch below the threshold is cleared without a record. The time passed in is when activity
  // stopped, which for a rest lies in the past.
  void resetStretch(WallTime at) {
    if (w_.stretchActive >= kStretchRecordThreshold)
      fx_.emplace_back(LogHistory{HistoryEvent::stretch(platform_, wholeSeconds(w_.stretchActive), at)});
    w_.stretchActive = kZero;
  }

  // A larger break also satisfies the smaller ones: short clears micro and short, long clears all
  // three. A micro break leaves the stretch running.
  void resetFor(BreakKind kind, WallTime at) {
    w_.microActive = kZero;
    if (kind == BreakKind::micro) return;
    w_.shortActive = kZero;
    if (kind == BreakKind::long_) w_.longActive = kZero;
    resetStretch(at);
  }

  void logBreak(BreakKind kind, BreakOutcome outcome, std::optional<std::int64_t> actualSec = std::nullopt,
                std::optional<std::int64_t> farLookSec = std::nullopt, bool blinkSet = false, bool auto_ = false) {
    fx_.emplace_back(
        LogHistory{HistoryEvent::breakEvent(kind, outcome, wholeSeconds(cfg().durationOf(kind)), actualSec, farLookSec,
                                            blinkSet, auto_, cfg().friction, platform_, now_.wall)});
  }

  PendingBreak freshPending(BreakKind kind) const {
    PendingBreak p;
    p.kind = kind;
    p.since = now_.mono;
    return p;
  }

  // Clears the rest tracking too, so rest taken before the break appeared is not counted towards
  // it.
  void showBreak(const char* reason) {
    if (!w_.pending) return;
    w_.phase = Phase::inBreak;
    w_.headsUpEndsMono.reset();
    w_.snoozeUntilMono.reset();
    w_.restStartMono.reset();
    w_.restRolledBack = false;
    w_.pending->prompt = false;
    w_.pending->shownMono = now_.mono;
    const BreakKind kind = w_.pending->kind;
    fx_.emplace_back(ShowBreak{kind, wholeSeconds(cfg().durationOf(kind)), cfg().friction, reason});
  }

  // At most one toast goes out until endBreak or a session-length rest clears the flag. Micro
  // breaks get none.
  void toastIfNeeded(BreakKind kind) {
    if (kind == BreakKind::micro || w_.preToastSent) return;
    fx_.emplace_back(Notify{NoticeKind::preBreakToast, kind});
    w_.preToastSent = true;
  }

  // Chooses one of three ways to offer the pending break: a heads-up with a countdown, a prompt
  // notice for a short break, or the break itself at once. The heads-up setting wins over the
  // prompt setting.
  void present(bool afterSnooze) {
    if (!w_.pending) return;
    if (cfg().headsUpEnabled) {
      w_.phase = Phase::headsUp;
      w_.headsUpEndsMono = now_.mono + cfg().headsUpLead;
      w_.pending->typingExt = kZero;
      fx_.emplace_back(ShowHeadsUp{w_.pending->kind, cfg().headsUpLead});
      if (!afterSnooze) toastIfNeeded(w_.pending->kind);
    } else if (w_.pending->kind == BreakKind::short_ && cfg().shortAsPrompt) {
      // A prompt shares the inBreak phase, but the prompt flag lets ticks go on counting activity,
      // as the user may still be working.
      w_.phase = Phase::inBreak;
      w_.pending->prompt = true;
      w_.pending->shownMono = now_.mono;
      fx_.emplace_back(Notify{NoticeKind::phonePrompt, BreakKind::short_});
    } else {
      showBreak(afterSnooze || w_.pending->snoozeCount > 0 ? "snooze" : "scheduler");
    }
  }

  void maybeNotifyD3d(QuietSet quiet) {
    if (!w_.pending || w_.pending->d3dNotified || !quiet.contains(QuietReason::d3dExclusive)) return;
    fx_.emplace_back(Notify{NoticeKind::d3dDeferred, w_.pending->kind});
    w_.pending->d3dNotified = true;
  }

  // Tests the largest kind first, so when several are due together one long break covers them all.
  std::optional<BreakKind> dueKind() const {
    const ScheduleConfig& c = cfg();
    if (c.longEvery && w_.longActive >= *c.longEvery) return BreakKind::long_;
    if (c.shortEvery && w_.shortActive >= *c.shortEvery) return BreakKind::short_;
    if (w_.microActive >= c.microEvery) return BreakKind::micro;
    return std::nullopt;
  }

  // Merges a break into a larger one that is nearly due, instead of showing two close together.
  // The steps chain, so a micro break can become short and then long in one call.
  BreakKind upgrade(BreakKind kind) const {
    const ScheduleConfig& c = cfg();
    if (kind == BreakKind::micro && c.shortEvery && w_.shortActive >= *c.shortEvery - kMicroToShortMargin)
      kind = BreakKind::short_;
    if (kind == BreakKind::short_ && c.longEvery && w_.longActive >= *c.longEvery - kShortToLongMargin)
      kind = BreakKind::long_;
    return kind;
  }

  void reupgrade() {
    if (!w_.pending) return;
    const BreakKind current = w_.pending->kind;
    const auto due = dueKind();
    // A waiting break only ever grows; a smaller kind falling due does not replace it.
    const BreakKind grown = upgrade(due && enumIndex(*due) > enumIndex(current) ? *due : current);
    if (grown == current) return;
    w_.pending->kind = grown;
    if (w_.phase == Phase::headsUp) {
      // The new heads-up keeps the time that was left, so growing the break does not restart the
      // countdown.
      const Micros remaining = std::max(kZero, w_.headsUpEndsMono.value_or(now_.mono) - now_.mono);
      fx_.emplace_back(ShowHeadsUp{grown, remaining});
      toastIfNeeded(grown);
    }
  }

  bool guardOk() const { return !w_.lastBreakEndedMono || now_.mono - *w_.lastBreakEndedMono >= cfg().postBreakGuard; }

  bool cooldownActive() const { return w_.quietClearedMono && now_.mono - *w_.quietClearedMono < cfg().quietCooldown; }

  // A locked device always counts as rest. Otherwise idle input must reach the grace period, and
  // an unknown idle time counts as activity. Fullscreen, presentation and exclusive 3D use block
  // idle rest, because someone may be watching without input; the other quiet reasons do not.
  bool isRest(const ActivitySample& s) const {
    if (s.locked) return true;
    if (!s.inputIdle || *s.inputIdle < cfg().idleGrace || s.displayRequired) return false;
    return !(s.quiet.contains(QuietReason::fullscreen) || s.quiet.contains(QuietReason::presentation) ||
             s.quiet.contains(QuietReason::d3dExclusive));
  }

  // Credits a rest of the given length, which began at the given wall time. It runs on every
  // resting tick with a growing length, so each threshold takes effect on the first tick that
  // reaches it.
  void applyRest(Micros length, WallTime at) {
    // Tested first, so a rest that covers the pending break is logged as natural. endBreak clears
    // the pending break, which keeps the steps below from dropping it unlogged.
    if (w_.pending && length >= cfg().durationOf(w_.pending->kind)) {
      const BreakKind kind = w_.pending->kind;
      hidePendingSurface();
      resetFor(kind, at);
      logBreak(kind, BreakOutcome::natural);
      endBreak();
    }
    if (length >= cfg().microResetRest) {
      w_.microActive = kZero;
      resetStretch(at);
      if (w_.pending && w_.pending->kind == BreakKind::micro) dropPending();
    }
    if (length >= cfg().sessionResetRest) {
      w_.microActive = w_.shortActive = w_.longActive = kZero;
      resetStretch(at);
      if (w_.pending) dropPending();
      w_.preToastSent = false;
    }
  }

  void restBookkeeping(const ActivitySample& s, bool rest) {
    if (!rest) {
      w_.restStartMono.reset();
      w_.restRolledBack = false;
      return;
    }
    const bool idleRest = !s.locked;
    if (!w_.restStartMono) {
      // Idle rest began at the last input, not at this tick: with 300 s idle at 1000 s, the start
      // is 700 s. A lock counts from the tick that sees it.
      w_.restStartMono = idleRest ? satSub(now_.mono, bounded(s.inputIdle.value_or(kZero))) : now_.mono;
      // No active time is counted during a pause, so there is no grace period to take back.
      w_.restRolledBack = w_.phase == Phase::paused;
    }
    // The idle time before the grace period ran out was counted as active, so it is taken back
    // once per rest, before applyRest can record the stretch.
    if (idleRest && !w_.restRolledBack) {
      const Micros grace = cfg().idleGrace;
      for (Micros* counter : {&w_.microActive, &w_.shortActive, &w_.longActive, &w_.stretchActive})
        *counter = std::max(kZero, *counter - grace);
      w_.restRolledBack = true;
    }
    const Micros length = satSub(now_.mono, *w_.restStartMono);
    applyRest(length, wallBefore(now_.wall, length));
  }

  // --- tick --------------------------------------------------------------------------------

  void tick(const ActivitySample& s) {
    // A clock that steps back adds nothing, and a late tick adds at most the cap, so a gap is not
    // taken for activity.
    const Micros elapsed = std::clamp(now_.mono - in_.lastTickMono, kZero, kTickStepCap);
    rollover();
    // A phase that waits on or shows a break cannot go on without one.
    if (needsPending(w_.phase) && !w_.pending) {
      w_.phase = Phase::counting;
      w_.headsUpEndsMono.reset();
      w_.snoozeUntilMono.reset();
    }
    // Any quiet reason cancels the cooldown. The stamp is set only on the tick where the last
    // reason disappears, so the cooldown runs once from that moment.
    if (!s.quiet.empty())
      w_.quietClearedMono.reset();
    else if (!w_.lastQuiet.empty())
      w_.quietClearedMono = now_.mono;
    w_.lastQuiet = s.quiet;

    // While a full break is on screen nothing is counted. Only a locked device builds up rest
    // here, and enough of it ends the break as natural; idle input is expected during a break and
    // proves nothing.
    if (w_.phase == Phase::inBreak && (!w_.pending || !w_.pending->prompt)) {
      if (s.locked) {
        restBookkeeping(s, true);
      } else {
        w_.restStartMono.reset();
        w_.restRolledBack = false;
      }
      return;
    }
    if (w_.phase == Phase::paused) {
      // A pause without an end lasts until a resume or a break taken by hand. When a timed pause
      // runs out, this same tick goes on as a normal counting tick.
      if (!w_.pausedUntil || now_.wall < *w_.pausedUntil) {
        restBookkeeping(s, isRest(s));
        return;
      }
      w_.phase = Phase::counting;
      w_.pausedUntil.reset();
    }
    const bool rest = isRest(s);
    // Must run before advance: a long enough rest may end or drop the pending break and so change
    // the phase that advance switches on.
    restBookkeeping(s, rest);
    if (!rest) {
      w_.microActive += elapsed;
      w_.shortActive += elapsed;
      w_.longActive += elapsed;
      w_.stretchActive += elapsed;
      if (w_.stretchActive > w_.longestStretchToday) w_.longestStretchToday = w_.stretchActive;
    }
    advance(s, rest);
  }

  void maybePreToast(bool quiet) {
    const ScheduleConfig& c = cfg();
    if (!c.headsUpEnabled || w_.preToastSent || quiet) return;
    // The heads-up appears when the counter reaches its interval, and the break follows
    // headsUpLead later, so that part is taken off. With a 5 min toast lead and a 1 min heads-up,
    // the toast comes 4 min before the interval is reached.
    const Micros lead = c.preBreakToastLead - c.headsUpLead;
    if (lead <= kZero) return;
    std::optional<BreakKind> kind;
    if (c.longEvery && *c.longEvery - w_.longActive <= lead)
      kind = BreakKind::long_;
    else if (c.shortEvery && *c.shortEvery - w_.shortActive <= lead)
      kind = upgrade(BreakKind::short_);
    if (kind) toastIfNeeded(*kind);
  }

  void advance(const ActivitySample& s, bool rest) {
    const bool quiet = !s.quiet.empty();
    switch (w_.phase) {
      case Phase::counting: {
        if (rest) return;
        const auto due = dueKind();
        // The counters keep growing while the guard holds the break back, so it is offered once
        // the guard ends.
        if (!due || !guardOk()) {
          maybePreToast(quiet);
          return;
        }
        w_.pending = freshPending(upgrade(*due));
        if (!quiet && !cooldownActive()) {
          // The cooldown alone can also defer a break; no notice is sent then, because the quiet
          // set is empty.
          present(false);
        } else {
          w_.phase = Phase::deferred;
          maybeNotifyD3d(s.quiet);
        }
        return;
      }
      case Phase::deferred:
        reupgrade();
        if (quiet) {
          maybeNotifyD3d(s.quiet);
          return;
        }
        if (!cooldownActive() && !rest) {
          w_.quietClearedMono.reset();
          present(false);
        }
        return;
      case Phase::headsUp: {
        if (!w_.pending) return;
        reupgrade();
        if (quiet) {
          fx_.emplace_back(HideHeadsUp{});
          w_.headsUpEndsMono.reset();
          w_.phase = Phase::deferred;
          maybeNotifyD3d(s.quiet);
          return;
        }
        const Micros end = w_.headsUpEndsMono.value_or(now_.mono);
        // If the user is resting when the countdown ends, the break waits: either the rest grows
        // long enough to replace it, or it is shown on return.
        if (now_.mono < end || rest) return;
        const bool typing = s.inputIdle && *s.inputIdle < cfg().typingPause;
        // Typing puts the break off in fixed steps. The cap is tested before the step is added, so
        // the total can pass it by less than one step.
        if (typing && w_.pending->typingExt < cfg().typingCap) {
          w_.headsUpEndsMono = end + kTypingStep;
          w_.pending->typingExt += kTypingStep;
          return;
        }
        // Hide comes before show because effects run in list order.
        fx_.emplace_back(HideHeadsUp{});
        showBreak(w_.pending->snoozeCount == 0 ? "scheduler" : "snooze");
        return;
      }
      case Phase::inBreak: {
        // Only prompts get here, since tick returns early for a full break. An unanswered prompt
        // is logged as skipped and resets the counters, so it is not offered again at once.
        if (!w_.pending) return;
        const Micros shown = w_.pending->shownMono.value_or(w_.pending->since);
        if (!rest && now_.mono - shown >= kPromptTimeout) {
          const BreakKind kind = w_.pending->kind;
          fx_.emplace_back(DismissBreak{});
          resetFor(kind, now_.wall);
          logBreak(kind, BreakOutcome::skipped);
          endBreak();
        }
        return;
      }
      case Phase::snoozed: {
        reupgrade();
        const Micros end = w_.snoozeUntilMono.value_or(now_.mono);
        // A snooze that ends during rest stays pending until activity returns.
        if (now_.mono < end || rest) return;
        w_.snoozeUntilMono.reset();
        if (!quiet && !cooldownActive()) {
          present(true);
        } else {
          w_.phase = Phase::deferred;
          maybeNotifyD3d(s.quiet);
        }
        return;
      }
      case Phase::paused:
        return;
    }
  }

  // --- other events ------------------------------------------------------------------------

  void takeNow(BreakKind kind) {
    rollover();
    // A full break already on screen is kept, while a prompt is replaced by the full break.
    if (w_.phase == Phase::inBreak && (!w_.pending || !w_.pending->prompt)) return;
    if (w_.phase == Phase::headsUp) fx_.emplace_back(HideHeadsUp{});
    w_.pausedUntil.reset();
    w_.headsUpEndsMono.reset();
    w_.snoozeUntilMono.reset();
    // A fresh pending break starts with no snoozes used, even if it replaces one that had some.
    w_.pending = freshPending(kind);
    showBreak("takeNow");
  }

  void pause(WallTime until) {
    rollover();
    // Both are sent whatever the phase. The activity counters are kept, so counting continues from
    // the same point after the pause.
    fx_.emplace_back(HideHeadsUp{});
    fx_.emplace_back(DismissBreak{});
    w_.pending.reset();
    w_.headsUpEndsMono.reset();
    w_.snoozeUntilMono.reset();
    w_.restStartMono.reset();
    w_.restRolledBack = false;
    w_.phase = Phase::paused;
    w_.pausedUntil = until;
  }

  void resume() {
    rollover();
    if (w_.phase != Phase::paused) return;
    w_.phase = Phase::counting;
    w_.pausedUntil.reset();
  }

  void snoozed(Micros duration) {
    rollover();
    if (!w_.pending || (w_.phase != Phase::headsUp && w_.phase != Phase::inBreak)) return;
    if (!canPostpone(cfg().friction, w_.pending->kind, w_.pending->snoozeCount)) return;
    fx_.emplace_back(w_.phase == Phase::headsUp ? Effect(HideHeadsUp{}) : Effect(DismissBreak{}));
    w_.phase = Phase::snoozed;
    // The length is bounded first so that adding it to the clock cannot overflow.
    w_.snoozeUntilMono = now_.mono + bounded(duration);
    w_.headsUpEndsMono.reset();
    if (w_.pending->snoozeCount < INT_MAX) ++w_.pending->snoozeCount;
    w_.pending->typingExt = kZero;
    w_.pending->prompt = false;
    logBreak(w_.pending->kind, BreakOutcome::snoozed);
  }

  void terminal(BreakKind kind, BreakOutcome outcome, std::optional<std::int64_t> actualSec,
                std::optional<std::int64_t> farLookSec, bool blinkSet, bool auto_) {
    rollover();
    // endBreak leaves the inBreak phase, so a repeated or late report for the same break is
    // ignored and not logged twice.
    if (w_.phase != Phase::inBreak || !w_.pending) return;
    resetFor(kind, now_.wall);
    logBreak(kind, outcome, actualSec, farLookSec, blinkSet, auto_);
    endBreak();
  }

  void presentFailed() {
    rollover();
    if (w_.phase != Phase::inBreak || !w_.pending) return;
    // Uses the snoozed phase as a retry timer. snoozeCount is not raised, so a failed showing does
    // not use up one of the user's postpones.
    w_.phase = Phase::snoozed;
    w_.snoozeUntilMono = now_.mono + kPresentRetry;
    w_.pending->prompt = false;
    logBreak(w_.pending->kind, BreakOutcome::failed);
  }

  void suspended(Micros gap) {
    rollover();
    gap = std::max(kZero, bounded(gap));
    Micros length = gap;
    if (w_.restStartMono) {
      const Micros soFar = std::max(kZero, satSub(in_.lastTickMono, *w_.restStartMono));
      // Takes the longest estimate, because the monotonic clock may or may not advance during
      // sleep. If rest began at 100 s, the last tick was at 160 s, the gap is 300 s and the clock
      // now reads 165 s, the candidates are 300, 360 and 65 s, so 360 s is used.
      length = std::max({gap, satAdd(soFar, gap), satSub(now_.mono, *w_.restStartMono)});
    }
    const WallTime at = wallBefore(now_.wall, length);
    // A break on screen ends as natural however short the gap was. applyRest then finds nothing
    // pending and only credits the rest to the counters.
    if (w_.phase == Phase::inBreak && w_.pending) {
      const BreakKind kind = w_.pending->kind;
      fx_.emplace_back(DismissBreak{});
      resetFor(kind, at);
      logBreak(kind, BreakOutcome::natural);
      endBreak();
    }
    applyRest(length, at);
    // This rest is now settled; the next resting tick starts a new one.
    w_.restStartMono.reset();
    w_.restRolledBack = false;
  }

  const SchedulerState& in_;
  const Now now_;
  const PlatformKind platform_;
  SchedulerState w_;
  std::vector<Effect> fx_;
};

}  // namespace

ReduceResult reduce(const SchedulerState& state, const SchedulerEvent& event, const Now& now, PlatformKind platform) {
  return Reducer(state, now, platform).run(event);
}

// Time until something is next shown, never negative. Paused, inBreak and deferred give none, as
// their end depends on more than a countdown.
std::optional<Micros> nextDueIn(const SchedulerState& s, Micros monoNow) {
  switch (s.phase) {
    case Phase::paused:
    case Phase::inBreak:
    case Phase::deferred:
      return std::nullopt;
    case Phase::headsUp:
      return std::max(kZero, s.headsUpEndsMono.value_or(monoNow) - monoNow);
    case Phase::snoozed:
      return std::max(kZero, s.snoozeUntilMono.value_or(monoNow) - monoNow);
    case Phase::counting:
      break;
  }
  const ScheduleConfig& c = *s.config;
  Micros due = std::max(kZero, c.microEvery - s.microActive);
  if (c.shortEvery) due = std::min(due, std::max(kZero, *c.shortEvery - s.shortActive));
  if (c.longEvery) due = std::min(due, std::max(kZero, *c.longEvery - s.longActive));
  // The guard can only delay the result: with 2 min left on the micro counter and 4 min left of
  // the guard, the answer is 4 min.
  if (s.lastBreakEndedMono) due = std::max(due, *s.lastBreakEndedMono + c.postBreakGuard - monoNow);
  return due;
}

}  // namespace pelu
