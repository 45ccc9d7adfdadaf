#pragma once
// What the home screen shows, as plain functions of values: the home phase and its facts are
// read from the controllers once per refresh (homeFactsOf), and every text, visibility and
// enabled state follows from them here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/exercises/exercise.h"
#include "core/history/stats.h"
#include "core/scheduler/enums.h"
#include "core/scheduler/ios_accum.h"
#include "core/scheduler/quiet_set.h"
#include "core/scheduler/schedule_config.h"
#include "core/scheduler/scheduler_state.h"
#include "core/time/local_time.h"

namespace pelu {

class SchedulerController;

// What the hero and the actions read of the scheduler.
struct HomeFacts {
  PlatformKind platform = PlatformKind::windows;
  bool running = false;
  Phase phase = Phase::counting;          // the home phase
  bool paused = false;                    // the controller's isPaused (the pause buttons follow it)
  std::optional<Micros> next;             // time to the next break, when known
  std::optional<LocalDateTime> pauseEnd;  // the pause end in local time
  QuietSet quiet;                         // the quiet reasons behind a deferred break
  std::optional<Micros> restIn;           // desktop: time to the next hourly or longer rest
};

// The facts of the scheduler as it stands. The desktop kind: its state, the monotonic time of
// its last completed tick, the state's pause end whether or not it has passed. Android: the
// monitor's latest time to the next break (none while paused) and quiet reasons. iOS: the
// interval less the usage record (none while paused). Phones: the pause end while it lies
// ahead.
HomeFacts homeFactsOf(const SchedulerController& scheduler);

// iOS's time to the next break: the micro-break interval in whole seconds less the usage
// record's micro seconds, never below zero.
Micros iosNextIn(const ScheduleConfig& config, const IosAccum& accum);

// The desktop's time to the next rest: the hourly and longer intervals that are set, less the
// state's active time toward each, floored at zero; the smaller. None when neither is set.
std::optional<Micros> restDueIn(const SchedulerState& state);

// "Reminders are off"; "Next break in 12 min" / "Counting"; "Break waiting"; "Break in
// progress"; "Paused until 18:05" / "Paused".
std::string homeHeadline(const HomeFacts& facts);
// "They start once setup is finished."; "Waiting for … to finish."; none while paused; the
// platform's counting text.
std::optional<std::string> homeDetail(const HomeFacts& facts);
// "Rest break in …": the desktop only, while running and counting, announcing or snoozed.
std::optional<std::string> homeRestLine(const HomeFacts& facts);
// The phrase of a quiet reason in "Waiting for <phrase> to finish.".
std::string quietPhrase(QuietReason reason);

// The cat sleeps when the scheduler is not running or the home phase is paused.
bool homeCatSleeps(const HomeFacts& facts);
// "Take a break now": while running and not in a break.
bool homeTakeBreakEnabled(const HomeFacts& facts);

// The row of text buttons under "Take a break now".
enum class HomeButtons { none, resume, pauses };
HomeButtons homeButtons(const HomeFacts& facts);

// The today card's lines.
struct TodayLines {
  std::string breaks;                  // "home.todayBreaks"
  std::optional<std::string> rest;     // "home.todayRest"
  std::optional<std::string> snoozes;  // "1 snoozed · 0 skipped"
  int blinkSetsShown = 0;              // open eyes, 0..3
  std::string blinkSets;               // "home.blinkSets"
};
TodayLines todayLines(const DayStats& today, const ScheduleConfig& config);

inline constexpr const char* kHomeFooter =
    "The 20-20-20 rhythm is a habit cue. Full blinks and a far look, a few times an hour.";
inline constexpr const char* kHomeBlinkNote =
    "Most people manage about 2 of 3 blink sets a day. Benefits fade within 1–2 weeks of stopping.";

// The exercises the gallery row opens, built from the configuration at `now`: ten on the
// desktop, nine on phones (no eye movement); rest scenes are left out.
std::vector<Exercise> homeGalleryCatalog(const ScheduleConfig& config, WallTime now, bool phone);

}  // namespace pelu
