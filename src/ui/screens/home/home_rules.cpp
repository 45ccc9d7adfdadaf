/*
 * Reads a scheduler into a HomeFacts value and derives the home screen's texts and flags from it.
 * homeFactsOf() is the one function here that touches a controller; the headline, detail, rest
 * line, buttons and cat state need just its result and can be asked for in any order. Facts a
 * platform does not supply stay empty, and the texts then fall back to a shorter wording or are
 * left out. The today card and the gallery's exercise list are built separately, from the day's
 * statistics and the configuration.
 */
#include "ui/screens/home/home_rules.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "app/android_scheduler_controller.h"
#include "app/desktop_scheduler_controller.h"
#include "app/ios_scheduler_controller.h"
#include "base/now_source.h"
#include "core/exercises/catalog.h"
#include "core/exercises/picker.h"
#include "core/time/now.h"
#include "ui/screens/common/display_formats.h"

namespace pelu {

namespace {

// The phases in which the rest line may show; a deferred break, a running break and a pause are
// left out.
bool counts(Phase phase) { return phase == Phase::counting || phase == Phase::headsUp || phase == Phase::snoozed; }

// Drops any fraction of a second, rounding toward zero.
std::int64_t wholeSeconds(Micros d) { return std::chrono::duration_cast<std::chrono::seconds>(d).count(); }

}  // namespace

// The shared facts come from the base interface, and the casts then add what each kind of
// controller knows. A controller of another kind returns with the shared facts alone.
HomeFacts homeFactsOf(const SchedulerController& scheduler) {
  HomeFacts facts;
  facts.platform = scheduler.services().kind;
  facts.running = scheduler.isRunning();
  facts.phase = scheduler.phase();
  facts.paused = scheduler.isPaused();
  if (const auto* desktop = dynamic_cast<const DesktopSchedulerController*>(&scheduler)) {
    const SchedulerState& state = desktop->state();
    facts.next = desktop->nextDueIn();
    if (state.pausedUntil) facts.pauseEnd = systemZone()->toLocal(*state.pausedUntil);
    facts.quiet = state.lastQuiet;
    facts.restIn = restDueIn(state);
  } else if (const auto* android = dynamic_cast<const AndroidSchedulerController*>(&scheduler)) {
    const WallTime now = scheduler.clock().wall;
    // A pause end that has already passed is left empty, so if the phase is still paused the
    // headline reads "Paused" without a time in the past.
    if (android->pausedUntil() && *android->pausedUntil() > now)
      facts.pauseEnd = systemZone()->toLocal(*android->pausedUntil());
    if (facts.phase != Phase::paused) facts.next = android->latest().next;
    facts.quiet = android->latest().quiet;
  } else if (const auto* ios = dynamic_cast<const IosSchedulerController*>(&scheduler)) {
    const WallTime now = scheduler.clock().wall;
    if (ios->pausedUntil() && *ios->pausedUntil() > now) facts.pauseEnd = systemZone()->toLocal(*ios->pausedUntil());
    if (!scheduler.isPaused()) facts.next = iosNextIn(scheduler.config(), ios->accum());
  }
  return facts;
}

Micros iosNextIn(const ScheduleConfig& config, const IosAccum& accum) {
  // With a 1200 s interval and 1190 s used, 10 s remain; with 1250 s used the difference is -50
  // and the result is 0.
  const std::int64_t left = wholeSeconds(config.microEvery) - accum.microSec;
  return std::chrono::seconds(std::max<std::int64_t>(0, left));
}

std::optional<Micros> restDueIn(const SchedulerState& state) {
  const ScheduleConfig& config = state.config;
  std::optional<Micros> best;
  // Keeps the smaller remainder. With 50 of 60 minutes gone toward the hourly rest and 115 of 120
  // toward the longer one, 10 and then 5 minutes are compared and 5 is returned. An overdue rest
  // counts as 0 and so comes first.
  auto consider = [&](const std::optional<Micros>& every, Micros active) {
    if (!every) return;
    const Micros left = std::max(Micros{0}, *every - active);
    if (!best || left < *best) best = left;
  };
  consider(config.shortEvery, state.shortActive);
  consider(config.longEvery, state.longActive);
  return best;
}

std::string quietPhrase(QuietReason reason) {
  // There is no default case, so a compiler can warn when a new reason lacks a phrase. The return
  // after the switch covers a value that matches no case.
  switch (reason) {
    case QuietReason::fullscreen:
      return "a fullscreen app";
    case QuietReason::presentation:
      return "presentation mode";
    case QuietReason::d3dExclusive:
      return "a fullscreen game or video";
    case QuietReason::micCam:
      return "your call or camera";
    case QuietReason::call:
      return "your call";
    case QuietReason::landscape:
      return "landscape mode";
    case QuietReason::deferApp:
      return "the app you are using";
  }
  return "the app you are using";
}

std::string homeHeadline(const HomeFacts& facts) {
  // Tested before the phase, because a stopped scheduler can still carry a phase such as counting,
  // which is also the default in HomeFacts.
  if (!facts.running) return "Reminders are off";
  switch (facts.phase) {
    case Phase::counting:
    case Phase::headsUp:
    case Phase::snoozed:
      // An unknown time gives the plain "Counting", while a known time of zero is still formatted
      // as a duration.
      return facts.next ? "Next break in " + display::formatDuration(*facts.next) : "Counting";
    case Phase::deferred:
      return "Break waiting";
    case Phase::inBreak:
      return "Break in progress";
    case Phase::paused:
      return facts.pauseEnd ? "Paused until " + display::formatClock(*facts.pauseEnd) : "Paused";
  }
  return "Counting";
}

std::optional<std::string> homeDetail(const HomeFacts& facts) {
  if (!facts.running) return "They start once setup is finished.";
  // The check for an empty set protects front(). A deferred break without a recorded reason falls
  // through to the platform's text, and with several reasons just the first is named.
  if (facts.phase == Phase::deferred && !facts.quiet.empty())
    return "Waiting for " + quietPhrase(facts.quiet.toVector().front()) + " to finish.";
  if (facts.phase == Phase::paused) return std::nullopt;
  switch (facts.platform) {
    case PlatformKind::android:
      return "Counts screen-on time.";
    case PlatformKind::ios:
      return "Counts time in the apps you track.";
    default:
      return "Counts active time at the computer.";
  }
}

std::optional<std::string> homeRestLine(const HomeFacts& facts) {
  const bool phone = facts.platform == PlatformKind::android || facts.platform == PlatformKind::ios;
  if (phone || !facts.running || !counts(facts.phase) || !facts.restIn) return std::nullopt;
  return "Rest break in " + display::formatDuration(*facts.restIn);
}

// Goes by the phase, whereas homeButtons() goes by the paused flag; the two are read separately
// from the controller.
bool homeCatSleeps(const HomeFacts& facts) { return !facts.running || facts.phase == Phase::paused; }

bool homeTakeBreakEnabled(const HomeFacts& facts) { return facts.running && facts.phase != Phase::inBreak; }

HomeButtons homeButtons(const HomeFacts& facts) {
  if (!facts.running) return HomeButtons::none;
  return facts.paused ? HomeButtons::resume : HomeButtons::pauses;
}

// The offered count of the whole day decides between numbers and the "no breaks" text, and the
// optional lines stay empty when they have nothing to tell.
TodayLines todayLines(const DayStats& today, const ScheduleConfig& config) {
  TodayLines lines;
  const KindStats micro = today.of(BreakKind::micro);
  const KindStats rests = today.of(BreakKind::short_) + today.of(BreakKind::long_);
  const bool anything = today.offered() > 0;
  lines.breaks = anything
                     ? std::to_string(micro.completed) + " of " + std::to_string(micro.offered()) + " eye breaks taken"
                     : "No breaks yet today.";
  const bool restsOn = config.shortEvery.has_value() || config.longEvery.has_value();
  // Rests offered earlier in the day still get their line after both rest intervals are switched
  // off. With rests on but none offered yet, it reads "0 of 0" as soon as another break has been
  // offered.
  if (anything && (restsOn || rests.offered() > 0))
    lines.rest = std::to_string(rests.completed) + " of " + std::to_string(rests.offered()) + " rest breaks taken";
  // One non-zero count is enough to show both, as in "1 snoozed · 0 skipped".
  if (today.snoozed() > 0 || today.skipped() > 0)
    lines.snoozes = std::to_string(today.snoozed()) + " snoozed · " + std::to_string(today.skipped()) + " skipped";
  // Limited to 0..3 before the cast, so a large 64-bit count cannot overflow the int. Five sets
  // are shown as "3 of 3".
  lines.blinkSetsShown = static_cast<int>(std::clamp<std::int64_t>(today.blinkSets, 0, 3));
  lines.blinkSets = std::to_string(lines.blinkSetsShown) + " of 3 full blink sets";
  return lines;
}

// Night and day index are both taken from the same `now` and the system zone, so the exercises are
// built for one moment and do not change as time passes.
std::vector<Exercise> homeGalleryCatalog(const ScheduleConfig& config, WallTime now, bool phone) {
  ExerciseOptions options;
  options.squeeze = config.squeezeEnabled;
  options.night = isNightAt(config, now, *systemZone());
  options.noFarView = config.noFarView;
  options.desktop = !phone;
  options.soundCues = config.soundCues;
  options.dayIndex = dayIndexOf(now, *systemZone());
  const std::int64_t micro = wholeSeconds(config.microDuration);
  const std::int64_t hourly = wholeSeconds(config.shortDuration);
  const std::int64_t longer = wholeSeconds(config.longDuration);
  struct Entry {
    const char* id;
    std::int64_t seconds;
    bool onPhones;
  };
  // The order here is the order of the returned list, and so of the gallery's rows. Lengths come
  // from the configuration except for blink_set and focus_shift, which are fixed at 90 and 100 s.
  // An entry with false as its last value is skipped on phones.
  const Entry entries[] = {
      {"far_look_blinks", micro, true}, {"kim_far", micro, true},       {"eyes_closed_rest", micro, true},
      {"kim_closed", micro, true},      {"eye_movement", micro, false}, {"blink_set", 90, true},
      {"focus_shift", 100, true},       {"short_break", hourly, true},  {"long_break", longer, true},
      {"phone_short", hourly, true},
  };
  std::vector<Exercise> out;
  for (const Entry& e : entries) {
    if (phone && !e.onPhones) continue;
    // The try block is inside the loop, so a refused entry does not stop those after it.
    try {
      out.push_back(buildExercise(e.id, e.seconds, options));
    } catch (const std::invalid_argument&) {
      // A length the catalog refuses (a configuration never holds one) leaves the entry out.
    }
  }
  return out;
}

}  // namespace pelu
