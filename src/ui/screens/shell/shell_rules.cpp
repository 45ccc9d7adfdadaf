/*
 * Each decision takes plain values or reads the scheduler once, and keeps nothing between calls.
 * The snooze path runs from snoozeContextOf, which gathers the facts, to snoozeAllowed, whose
 * answer a caller passes to planPill.
 */
#include "ui/screens/shell/shell_rules.h"

#include <algorithm>

#include "app/desktop_scheduler_controller.h"
#include "core/scheduler/friction_rules.h"
#include "platform/interfaces/overlay_surface.h"
#include "platform/interfaces/tracked_apps.h"

namespace pelu {

bool snoozeAllowed(const SnoozeContext& context) {
  if (context.phone) return true;
  if (!context.hasPending) return false;
  return canPostpone(context.friction, context.pendingKind, context.snoozeCount);
}

SnoozeContext snoozeContextOf(const SchedulerController& scheduler) {
  SnoozeContext context;
  context.phone = scheduler.isPhone();
  context.friction = scheduler.config().friction;
  // On the desktop the state's own configuration replaces the friction read above. Any other
  // scheduler leaves hasPending false.
  if (const auto* desktop = dynamic_cast<const DesktopSchedulerController*>(&scheduler)) {
    const SchedulerState& state = desktop->state();
    context.friction = state.config->friction;
    if (state.pending) {
      context.hasPending = true;
      context.pendingKind = state.pending->kind;
      context.snoozeCount = state.pending->snoozeCount;
    }
  }
  return context;
}

Micros pillPostponeFor(const SchedulerController& scheduler, BreakKind kind) {
  return FrictionPolicy::longestSnoozeFor(snoozeContextOf(scheduler).friction, kind);
}

std::optional<std::string> returnLabelFor(const BreakRequest& request) {
  static const std::string kPrefix = "ios:";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  if (request.source.rfind(kPrefix, 0) != 0) return std::nullopt;
  const std::optional<TrackedAppInfo> app = TrackedApps::byId(request.source.substr(kPrefix.size()));
  if (!app || !app->scheme) return std::nullopt;
  return "Back to " + app->label;
}

PillPlan planPill(const PillSurface& surface, bool snoozeAllowedNow) {
  PillPlan plan;
  if (surface.isHeadsUp()) {
    plan.kind = PillKind::headsUp;
    plan.offersPostpone = snoozeAllowedNow;
    return plan;
  }
  plan.kind = PillKind::notice;
  // A notice ignores snoozeAllowedNow; the surface alone decides.
  plan.offersPostpone = surface.showsPostpone();
  if (!surface.notice) plan.key = kPostponedPillKey;
  return plan;
}

bool gateShowsHome(bool onboarded, const std::optional<WallTime>& disclaimerAcceptedAt) {
  return onboarded && disclaimerAcceptedAt.has_value();
}

bool themeIsDark(ThemePreference preference, bool platformDark) {
  switch (preference) {
    case ThemePreference::dark:
      return true;
    case ThemePreference::light:
      return false;
    case ThemePreference::system:
      return platformDark;
  }
  return platformDark;
}

double clampTextScale(double platformScale) {
  // Written as a negation so that NaN is caught too; std::min would let it through. 0 and -1 also
  // give 1.0, while 0.8 stays 0.8 and 2.5 becomes 2.0.
  if (!(platformScale > 0)) return 1.0;
  return std::min(platformScale, kMaxTextScale);
}

}  // namespace pelu
