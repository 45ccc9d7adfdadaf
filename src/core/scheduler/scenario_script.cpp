/*
 * Plays scripted segments through a ScenarioRunner, one tick per second, and turns the effects
 * into readable lines and a history list. It also closes the loop a real user would close: each
 * ShowBreak effect puts timed answers in a queue, and those answers are fed back as events once
 * the runner's monotonic clock reaches them. The built-in sample day is plain data for the same
 * player.
 */
#include "core/scheduler/scenario_script.h"

#include <cstdio>

#include "core/exercises/break_exercise.h"
#include "core/scheduler/friction_rules.h"
#include "core/util/json_duration.h"

namespace pelu {
namespace {

using namespace std::chrono;

struct PendingFeedback {
  Micros at;
  SchedulerEvent event;
};

bool onlyBookkeeping(const std::vector<Effect>& effects) {
  for (const Effect& e : effects)
    if (!std::holds_alternative<UpdateTray>(e) && !std::holds_alternative<PersistSnapshot>(e)) return false;
  return true;
}

std::string clockText(const Now& now) {
  const LocalDateTime l = now.localZone().toLocal(now.wall);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", l.hour, l.minute);
  return buf;
}

// Plays one script. The queue, the picker state and the current response last across segments, and
// play() moves the output out at the end, so runScript() builds a new player for each run.
class ScriptPlayer {
 public:
  ScriptPlayer(ScenarioRunner& runner, ScriptOptions options) : run_(runner), options_(options) {}

  ScriptRun play(const std::vector<ScriptSegment>& segments) {
    for (const ScriptSegment& seg : segments) {
      if (seg.suspendBefore > seconds(0)) {
        out_.lines.push_back("   (the computer sleeps for " + std::to_string(seg.suspendBefore.count() / 60) + " min)");
        // The clocks must jump before Suspended is fed, so that the reducer sees the event at
        // wake-up time. response_ still holds the previous segment's answer at this point.
        run_.advance(seg.suspendBefore);
        feed(Suspended{seg.suspendBefore});
      }
      out_.lines.push_back("== " + clockText(run_.now()) + "  " + seg.label);
      response_ = seg.response;
      // Fed after response_ is set, so a break that this event puts on screen gets this segment's
      // answer.
      if (seg.eventAtStart) feed(*seg.eventAtStart);
      ActivitySample sample = seg.sample;
      for (seconds i{0}; i < seg.length; ++i) {
        // Answers are delivered before the clock moves, so one due at second T follows the Tick of
        // T. One that falls due on a segment's last tick waits for the next segment's loop.
        deliverDueFeedback();
        run_.advance(seconds(1));
        // Grows before the Tick: starting from 0, the first tick reports 1 s of idle time and the
        // last of a 15-minute segment reports 900 s. Only the local copy of the sample changes.
        if (seg.idleGrows && sample.inputIdle) *sample.inputIdle += seconds(1);
        const Phase before = run_.state().phase;
        const auto& fx = run_.feed(Tick{sample});
        note(fx, before, "Tick");
      }
      status();
    }
    out_.finalState = run_.state();
    return std::move(out_);
  }

 private:
  void feed(const SchedulerEvent& event) {
    const Phase before = run_.state().phase;
    const auto& fx = run_.feed(event);
    note(fx, before, toString(event));
  }

  // The counters after a segment, in whole minutes.
  void status() {
    const SchedulerState& st = run_.state();
    // Microseconds to whole minutes, rounded down: 119 s prints as 1.
    auto min = [](Micros d) { return std::to_string(d.count() / 60'000'000); };
    out_.lines.push_back("   " + clockText(run_.now()) + " active toward: micro " + min(st.microActive) +
                         " min, hourly " + min(st.shortActive) + " min, longer " + min(st.longActive) +
                         " min; work stretch " + min(st.stretchActive) + " min");
  }

  void deliverDueFeedback() {
    // Looking at the front is enough because answer() adds entries in time order.
    while (!queue_.empty() && queue_.front().at <= run_.now().mono) {
      // Copied and removed before feeding: the event may lead to another ShowBreak, and answer()
      // then clears the queue, which would leave a reference into it dangling.
      const SchedulerEvent e = queue_.front().event;
      queue_.erase(queue_.begin());
      feed(e);
    }
  }

  // Handles one step's effects; `before` is the phase saved by the caller, since the runner has
  // already moved on. History and answers are taken before the early returns, so they count even
  // when the step prints nothing. Nothing here may feed the runner, because `effects` refers to
  // its last result.
  void note(const std::vector<Effect>& effects, Phase before, const std::string& event) {
    for (const Effect& e : effects) {
      if (const auto* log = std::get_if<LogHistory>(&e)) out_.history.push_back(log->event);
      if (const auto* show = std::get_if<ShowBreak>(&e)) answer(*show);
    }
    const bool phaseChanged = run_.state().phase != before;
    if (effects.empty() && !phaseChanged) return;
    if (!options_.everyEffect && onlyBookkeeping(effects) && !phaseChanged) return;
    // The printed copy drops PersistSnapshot, and UpdateTray too unless the phase changed, so a
    // pure phase change can print without its snapshot.
    ScenarioStep step{run_.now(), event, run_.state().phase, {}};
    for (const Effect& e : effects)
      if (options_.everyEffect ||
          !(std::holds_alternative<PersistSnapshot>(e) || (std::holds_alternative<UpdateTray>(e) && !phaseChanged)))
        step.effects.push_back(e);
    out_.lines.push_back("   " + ScenarioRunner::describe(step));
    if (!options_.showExercises) return;
    for (const Effect& e : effects)
      if (const auto* show = std::get_if<ShowBreak>(&e)) listExercise(*show);
  }

  // What the break shows: the exercise the seeded picker chooses, with its steps.
  void listExercise(const ShowBreak& show) {
    const ScheduleConfig& config = *run_.state().config;
    const PreparedExercise p =
        prepareExercise(picker_, show.kind, show.seconds, config, run_.now().wall, run_.now().localZone(), true);
    // Carried over so that the next break continues from this pick; the fixed starting seed gives
    // each player the same start.
    picker_ = p.pick.state;
    std::string listing = exerciseListing(p.exercise);
    std::size_t from = 0;
    while (from < listing.size()) {
      const std::size_t end = listing.find('\n', from);
      const std::size_t stop = end == std::string::npos ? listing.size() : end;
      // Empty lines are skipped. A last line without a newline sets `from` past the end, which
      // stops the loop.
      if (stop > from) out_.lines.push_back("        " + listing.substr(from, stop - from));
      from = stop + 1;
    }
  }

  // The simulated user's answer to a break put on screen.
  void answer(const ShowBreak& show) {
    // A new break replaces all answers still waiting for the previous one.
    queue_.clear();
    const Micros now = run_.now().mono;
    queue_.push_back({now + seconds(1), BreakShown{show.kind}});
    // Read after the step that showed the break. With snoozeOnce, a snooze count of 0 postpones
    // after 5 s; a higher count falls through to completing.
    const bool snoozedBefore = run_.state().pending && run_.state().pending->snoozeCount > 0;
    switch (response_) {
      case UserResponse::snoozeOnce:
        if (!snoozedBefore) {
          const Micros length = FrictionPolicy::snoozeOptionsFor(show.friction, show.kind).front();
          queue_.push_back({now + seconds(5), BreakSnoozed{show.kind, length}});
          break;
        }
        [[fallthrough]];
      case UserResponse::complete:
        // A 20-second micro break is reported shown at +1 s and completed at +21 s, with 10 as its
        // halved value; other kinds pass 0 there.
        queue_.push_back({now + seconds(show.seconds) + seconds(1),
                          BreakCompleted{show.kind, show.seconds, show.kind == BreakKind::micro ? show.seconds / 2 : 0,
                                         false, false}});
        break;
      case UserResponse::skip:
        queue_.push_back({now + seconds(4), BreakSkipped{show.kind}});
        break;
      case UserResponse::ignore:
        break;
    }
  }

  ScenarioRunner& run_;
  ScriptOptions options_;
  UserResponse response_ = UserResponse::complete;
  PickerState picker_ = PickerState::fresh(20240305);
  std::vector<PendingFeedback> queue_;
  ScriptRun out_;
};

ScriptSegment segment(std::string label, minutes length, ActivitySample sample,
                      UserResponse response = UserResponse::complete) {
  ScriptSegment s;
  s.label = std::move(label);
  s.length = length;
  s.sample = std::move(sample);
  s.response = response;
  return s;
}

}  // namespace

ScriptRun runScript(ScenarioRunner& runner, const std::vector<ScriptSegment>& segments, ScriptOptions options) {
  return ScriptPlayer(runner, options).play(segments);
}

// Segment lengths and the 20-minute sleep add up to 630 minutes, which takes 08:00 to 18:30. Only
// the evening pause reads `start`; the rest follows the runner's clock, so the runner must begin
// at the same time.
std::vector<ScriptSegment> sampleDay(WallTime start) {
  using samples::active;
  const ActivitySample working = active(seconds(5));  // at the keyboard, not typing at the moment
  std::vector<ScriptSegment> day;
  day.push_back(segment("Morning work: micro breaks fall due every 20 minutes of active time", minutes(30), working));
  day.push_back(
      segment("More work; the next micro break is postponed once", minutes(20), working, UserResponse::snoozeOnce));
  day.push_back(segment("A video call: the due break waits, and grows into an hourly rest", minutes(25),
                        samples::quiet({QuietReason::call, QuietReason::micCam}, seconds(5))));
  day.push_back(segment("After the call: the held break comes once the quiet cooldown ends", minutes(5), working));
  day.push_back(segment("A fullscreen presentation: the waiting break grows into a longer rest", minutes(60),
                        samples::quiet({QuietReason::fullscreen}, seconds(5))));
  day.push_back(segment("Back at the desk", minutes(15), working));

  ScriptSegment coffee = segment("Away for coffee: idle time counts as rest", minutes(15), samples::idle(seconds(0)));
  coffee.idleGrows = true;
  day.push_back(coffee);

  day.push_back(segment("Work until lunch, skipping breaks", minutes(60), working, UserResponse::skip));
  day.push_back(
      segment("Lunch, screen locked: a session-length rest resets every count", minutes(45), samples::locked()));
  day.push_back(segment("Afternoon work", minutes(120), working));

  ScriptSegment takeNow = segment("A break taken from the tray; the user locks the screen and walks off", minutes(2),
                                  samples::locked(), UserResponse::ignore);
  takeNow.eventAtStart = TakeBreakNow{BreakKind::micro};
  day.push_back(takeNow);

  ScriptSegment afterSleep = segment("The laptop slept through a meeting; work goes on", minutes(183), working);
  // Comes on top of the segment's 183 minutes, not out of them.
  afterSleep.suspendBefore = minutes(20);
  day.push_back(afterSleep);

  ScriptSegment evening = segment("Reminders paused until tomorrow", minutes(30), working);
  evening.eventAtStart = PauseRequested{start + hours(24)};
  day.push_back(evening);
  return day;
}

}  // namespace pelu
