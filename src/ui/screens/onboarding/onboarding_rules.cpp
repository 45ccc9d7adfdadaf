#include "ui/screens/onboarding/onboarding_rules.h"

#include "core/util/enum_names.h"

namespace pelu {

OnboardingContent onboardingContent(OnboardingStep step, PlatformKind platform) {
  OnboardingContent c;
  switch (step) {
    case OnboardingStep::disclaimer:
      c.title = "Before you start";
      c.paragraphs = {
          "Pelu Pelu helps you take regular screen breaks and practise full blinks. It's a comfort tool, not a "
          "medical device. It doesn't diagnose or treat any condition, and it won't prevent or reverse "
          "short-sightedness or the need for glasses. If you have eye pain, redness, sudden or ongoing blurry "
          "vision, flashes, or symptoms that don't improve, see an optometrist or ophthalmologist. If you've "
          "recently had eye surgery or have glaucoma, skip the \"squeeze\" step and check with your eye doctor."};
      break;
    case OnboardingStep::howItWorks:
      c.title = "How it works";
      c.paragraphs = {
          "Every so often, Pelu Pelu asks you to look far away and do a few full blinks. The 20-20-20 rhythm is a "
          "habit cue, not a cure.",
          "On screens we blink less often and less completely. Short breaks with full blinks and a far look can "
          "make long screen days more comfortable. Three times a day there is a 90-second full blink set."};
      break;
    case OnboardingStep::squeeze:
      c.title = "The squeeze step";
      c.paragraphs = {
          "Some exercises ask for a gentle-firm squeeze of closed eyes. Recent eye surgery or glaucoma? Turn off "
          "squeeze."};
      c.action = OnboardingAction::squeezeSwitch;
      c.actionLabel = "Include the squeeze";
      break;
    case OnboardingStep::autostart:
      c.title = "Start with Windows";
      c.paragraphs = {"Pelu Pelu lives in the tray, so breaks keep coming after a restart."};
      c.action = OnboardingAction::autostartSwitch;
      c.actionLabel = "Open in the tray when I sign in";
      break;
    case OnboardingStep::notifications:
      c.title = "Notifications";
      c.paragraphs = {platform == PlatformKind::ios
                          ? "A time-sensitive nudge tells you when a break is due while you stay in an app."
                          : "Pelu Pelu shows a quiet ongoing notice and a fallback when the break screen can't open."};
      c.action = OnboardingAction::permission;
      c.actionLabel = "Allow notifications";
      c.permissionKey = "notifications";
      break;
    case OnboardingStep::overlay:
      c.title = "Show breaks over other apps";
      c.paragraphs = {
          "Android needs \"Display over other apps\" to open the break screen while you use another app."};
      c.action = OnboardingAction::permission;
      c.actionLabel = "Open settings";
      c.permissionKey = "overlay";
      break;
    case OnboardingStep::usageAccess:
      c.title = "Usage Access (optional)";
      c.paragraphs = {
          "Only needed to count selected apps or to hold breaks in maps, camera and calls. Whole-phone mode works "
          "without it."};
      c.action = OnboardingAction::permission;
      c.actionLabel = "Open Usage Access";
      c.permissionKey = "usageAccess";
      break;
    case OnboardingStep::battery:
      c.title = "Battery";
      c.paragraphs = {"Set battery use to \"Unrestricted\" so Android doesn't stop the break timer."};
      c.action = OnboardingAction::permission;
      c.actionLabel = "Open battery settings";
      c.permissionKey = "battery";
      break;
    case OnboardingStep::oemNote:
      c.title = "Xiaomi, Redmi or POCO?";
      c.paragraphs = {
          "Also allow \"Display pop-up windows while running in the background\" under Other permissions. If a "
          "break can't open, a notification appears instead."};
      c.action = OnboardingAction::oemLink;
      c.actionLabel = "Open app permissions";
      break;
    case OnboardingStep::iosShortcuts:
      c.title = "Set up Shortcuts";
      c.paragraphs = {
          "iOS lets Pelu Pelu react only when an app you choose opens or closes. Two small automations per app do "
          "this."};
      c.action = OnboardingAction::iosGuideLink;
      c.actionLabel = "Open the setup guide";
      break;
  }
  return c;
}

std::string onboardingCounter(int index, int count) {
  return std::to_string(index + 1) + " of " + std::to_string(count);
}

OnboardingPrimary onboardingPrimary(OnboardingStep step, int index, int count) {
  if (step == OnboardingStep::disclaimer) return {"I understand", "onboarding.accept", true, false};
  const bool last = index + 1 >= count;
  return {last ? "Start" : "Next", "onboarding.next", false, last};
}

bool onboardingShowsBack(OnboardingStep step, int index) { return index > 0 && step != OnboardingStep::disclaimer; }

std::string onboardingTitleKey(OnboardingStep step) { return "onboarding.title." + std::string(enumName(step)); }
std::string onboardingBodyKey(OnboardingStep step) { return "onboarding.body." + std::string(enumName(step)); }

}  // namespace pelu
