#pragma once
// The root app's and the overlay host's decisions as plain functions over values, so the
// widgets only read the controllers and apply the answers:
// - whether a break screen may offer Snooze and a heads-up pill Postpone (the snooze allowance),
//   and how long the heads-up pill's Postpone postpones;
// - which pill a pill surface becomes, whether it offers Postpone and its key;
// - what the gate shows; which theme applies; the text scale the pages see.

#include <chrono>
#include <optional>
#include <string>

#include "core/scheduler/break_request.h"
#include "core/scheduler/enums.h"
#include "core/time/local_time.h"
#include "data/prefs_store.h"

namespace pelu {

class SchedulerController;
struct PillSurface;

// --- snooze allowance -------------------------------------------------------------------------

// What the allowance reads of the scheduler: its kind and, on the desktop, the pending break
// and the friction of the scheduler state's own configuration (the one the reducer enforces).
struct SnoozeContext {
  bool phone = false;
  bool hasPending = false;
  BreakKind pendingKind = BreakKind::micro;
  int snoozeCount = 0;
  Friction friction = Friction::balanced;
};

// Phones: always. The desktop: never without a pending break; otherwise while the pending break
// has been postponed fewer times than the friction allows (gentle: no limit; balanced: 2;
// strict: 0 for a micro break, 1 for an hourly or longer rest).
bool snoozeAllowed(const SnoozeContext& context);

// The context of the scheduler as it stands now (read afresh at every build).
SnoozeContext snoozeContextOf(const SchedulerController& scheduler);

// The heads-up pill's Postpone length for a break kind: the last and longest postpone length of
// the friction of `scheduler`'s configuration (the same source as the allowance).
Micros pillPostponeFor(const SchedulerController& scheduler, BreakKind kind);

// --- phones ---------------------------------------------------------------------------------

// The Done label of a break opened from an iOS app: "Back to " and the app's label when the
// request's source is "ios:" followed by the id of a tracked app that has a URL scheme; none
// otherwise.
std::optional<std::string> returnLabelFor(const BreakRequest& request);

inline constexpr std::chrono::seconds kBlinkOfferTimeout{30};

// --- pills ------------------------------------------------------------------------------------

enum class PillKind { headsUp, notice };

struct PillPlan {
  PillKind kind = PillKind::headsUp;
  bool offersPostpone = false;
  // "headsUp.postponed" for the postponed confirmation (a message without a notice kind);
  // empty: the pill is keyed by the surface object.
  std::string key;
  friend bool operator==(const PillPlan&, const PillPlan&) = default;
};

// A heads-up (no message) offers Postpone when the snooze allowance allows; a notice (a message)
// when the surface shows Postpone (only the pre-break notice does).
PillPlan planPill(const PillSurface& surface, bool snoozeAllowedNow);

// The key of the postponed confirmation pill.
inline constexpr const char* kPostponedPillKey = "headsUp.postponed";

// --- gate, theme and text scale ----------------------------------------------------------------

// The home screen once onboarding is done and the disclaimer's acceptance has a time; the
// onboarding screen otherwise.
bool gateShowsHome(bool onboarded, const std::optional<WallTime>& disclaimerAcceptedAt);

// dark → dark, light → light, system → the platform's brightness.
bool themeIsDark(ThemePreference preference, bool platformDark);

inline constexpr double kMaxTextScale = 2.0;
// The platform's text scale, at most kMaxTextScale (no lower bound is added; a value that is
// not a positive number counts as 1).
double clampTextScale(double platformScale);

inline constexpr std::chrono::milliseconds kThemeChangeDuration{400};

}  // namespace pelu
