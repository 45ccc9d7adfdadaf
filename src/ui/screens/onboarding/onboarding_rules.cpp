/*
 * Holds the texts and decisions of the onboarding pages as a table and free functions, apart from
 * any widget. onboardingContent() copies a step's row into a content value and applies the iOS
 * wording. Other functions derive the counter, the primary button, the back button's visibility
 * and the keys from step and position. The last two connect a permission to the controller: one
 * reads whether it is granted, the other asks for it.
 */
#include "ui/screens/onboarding/onboarding_rules.h"

#include <array>

#include "core/util/enum_names.h"

namespace pelu {

namespace {

// One onboarding page. `iosParagraph`, when set, takes the place of the first paragraph on iOS.
struct StepRow {
  OnboardingStep step;
  const char* title;
  std::array<const char*, 2> paragraphs;  // the second may be null
  OnboardingAction action;
  const char* actionLabel;
  const char* permissionKey;
  // Can be set without the permission action: the oemNote row combines oemLink with the overlay
  // permission.
  std::optional<PermissionKind> permission;
  const char* iosParagraph;
};

// Rows are filled by position, so a new field in StepRow has to be added at the same place in each
// row. Lookup goes by step and not by index, so the order here does not set the order of the
// pages; only the first row matters by place, as the fallback of rowOf(). The first paragraph of a
// row must not be null, since the iOS wording replaces it.
const StepRow kSteps[] = {
    {OnboardingStep::disclaimer,
     "Before you start",
     {"Pelu Pelu helps you take regular screen breaks and practise full blinks. It's a comfort tool, not a medical "
      "device. It doesn't diagnose or treat any condition, and it won't prevent or reverse short-sightedness or the "
      "need for glasses. If you have eye pain, redness, sudden or ongoing blurry vision, flashes, or symptoms that "
      "don't improve, see an optometrist or ophthalmologist. If you've recently had eye surgery or have glaucoma, "
      "skip the \"squeeze\" step and check with your eye doctor.",
      nullptr},
     OnboardingAction::none,
     "",
     "",
     std::nullopt,
     nullptr},
    {OnboardingStep::howItWorks,
     "How it works",
     {"Every so often, Pelu Pelu asks you to look far away and do a few full blinks. The 20-20-20 rhythm is a habit "
      "cue, not a cure.",
      "On screens we blink less often and less completely. Short breaks with full blinks and a far look can make "
      "long screen days more comfortable. Three times a day there is a 90-second full blink set."},
     OnboardingAction::none,
     "",
     "",
     std::nullopt,
     nullptr},
    {OnboardingStep::squeeze,
     "The squeeze step",
     {"Some exercises ask for a gentle-firm squeeze of closed eyes. Recent eye surgery or glaucoma? Turn off squeeze.",
      nullptr},
     OnboardingAction::squeezeSwitch,
     "Include the squeeze",
     "",
     std::nullopt,
     nullptr},
    {OnboardingStep::autostart,
     "Start with Windows",
     {"Pelu Pelu lives in the tray, so breaks keep coming after a restart.", nullptr},
     OnboardingAction::autostartSwitch,
     "Open in the tray when I sign in",
     "",
     std::nullopt,
     nullptr},
    {OnboardingStep::notifications,
     "Notifications",
     {"Pelu Pelu shows a quiet ongoing notice and a fallback when the break screen can't open.", nullptr},
     OnboardingAction::permission,
     "Allow notifications",
     "notifications",
     PermissionKind::notifications,
     "A time-sensitive nudge tells you when a break is due while you stay in an app."},
    {OnboardingStep::overlay,
     "Show breaks over other apps",
     {"Android needs \"Display over other apps\" to open the break screen while you use another app.", nullptr},
     OnboardingAction::permission,
     "Open settings",
     "overlay",
     PermissionKind::overlay,
     nullptr},
    {OnboardingStep::usageAccess,
     "Usage Access (optional)",
     {"Only needed to count selected apps or to hold breaks in maps, camera and calls. Whole-phone mode works "
      "without it.",
      nullptr},
     OnboardingAction::permission,
     "Open Usage Access",
     "usageAccess",
     PermissionKind::usageAccess,
     nullptr},
    {OnboardingStep::battery,
     "Battery",
     {"Set battery use to \"Unrestricted\" so Android doesn't stop the break timer.", nullptr},
     OnboardingAction::permission,
     "Open battery settings",
     "battery",
     PermissionKind::batteryUnrestricted,
     nullptr},
    {OnboardingStep::oemNote,
     "Xiaomi, Redmi or POCO?",
     {"Also allow \"Display pop-up windows while running in the background\" under Other permissions. If a break "
      "can't open, a notification appears instead.",
      nullptr},
     OnboardingAction::oemLink,
     "Open app permissions",
     "",
     PermissionKind::overlay,
     nullptr},
    {OnboardingStep::iosShortcuts,
     "Set up Shortcuts",
     {"iOS lets Pelu Pelu react only when an app you choose opens or closes. Two small automations per app do this.",
      nullptr},
     OnboardingAction::iosGuideLink,
     "Open the setup guide",
     "",
     std::nullopt,
     nullptr},
};

// Returns a reference into the static table, which stays valid for the whole run.
const StepRow& rowOf(OnboardingStep step) {
  for (const StepRow& row : kSteps)
    if (row.step == step) return row;
  return kSteps[0];  // every step has a row (the table test walks them all)
}

}  // namespace

OnboardingContent onboardingContent(OnboardingStep step, PlatformKind platform) {
  const StepRow& row = rowOf(step);
  OnboardingContent c;
  c.title = row.title;
  // Skips the null that fills the second place of one-paragraph rows, so the page receives only
  // real paragraphs.
  for (const char* paragraph : row.paragraphs)
    if (paragraph != nullptr) c.paragraphs.emplace_back(paragraph);
  // Runs after the loop because front() needs an existing paragraph. On iOS the notifications step
  // thus swaps its notice text for the time-sensitive nudge and keeps its title and button; a step
  // without iOS wording stays as it is.
  if (platform == PlatformKind::ios && row.iosParagraph != nullptr) c.paragraphs.front() = row.iosParagraph;
  c.action = row.action;
  c.actionLabel = row.actionLabel;
  c.permissionKey = row.permissionKey;
  c.permission = row.permission;
  return c;
}

// The index counts from 0 and the display from 1: index 0 with count 7 gives "1 of 7".
std::string onboardingCounter(int index, int count) {
  return std::to_string(index + 1) + " of " + std::to_string(count);
}

// The disclaimer is decided first, so it keeps its own label and key at any position, and its last
// value is false even if it is the only step.
OnboardingPrimary onboardingPrimary(OnboardingStep step, int index, int count) {
  if (step == OnboardingStep::disclaimer) return {"I understand", "onboarding.accept", true, false};
  // With count 7, index 5 gives 6 >= 7, false, so "Next"; index 6 gives 7 >= 7, true, so "Start".
  // An index past the end also counts as last.
  const bool last = index + 1 >= count;
  return {last ? "Start" : "Next", "onboarding.next", false, last};
}

// The first page has nothing before it, and the disclaimer offers no way back wherever it stands.
bool onboardingShowsBack(OnboardingStep step, int index) { return index > 0 && step != OnboardingStep::disclaimer; }

// The key contains whatever enumName() returns for the step, so a change there also changes the
// keys that code or tests look up.
std::string onboardingTitleKey(OnboardingStep step) { return "onboarding.title." + std::string(enumName(step)); }
std::string onboardingBodyKey(OnboardingStep step) { return "onboarding.body." + std::string(enumName(step)); }

// Notifications are answered by a separate optional value, and no answer yet counts as not
// granted. The other three kinds are read from the controller's permission snapshot, so the result
// is as recent as that snapshot.
bool onboardingGranted(const OnboardingController& controller, PermissionKind permission) {
  const PermissionSnapshot& s = controller.permissions();
  switch (permission) {
    case PermissionKind::notifications:
      return controller.notificationsGranted().value_or(false);
    case PermissionKind::overlay:
      return s.overlay;
    case PermissionKind::usageAccess:
      return s.usageAccess;
    case PermissionKind::batteryUnrestricted:
      return s.batteryUnrestricted;
  }
  return false;
}

// The notification request yields a bool, which is dropped here so that both branches return
// Job<void>. Completion therefore says nothing about the user's answer; read that through
// onboardingGranted(). The other kinds go through openPermission().
Job<void> onboardingAskFor(OnboardingController& controller, PermissionKind permission) {
  if (permission == PermissionKind::notifications) return controller.requestNotifications().then([](bool) {});
  return controller.openPermission(permission);
}

}  // namespace pelu
