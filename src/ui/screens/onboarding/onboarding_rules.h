#pragma once
// What each onboarding page shows, as plain data: the counter, the title, the paragraphs, the
// action under them, the primary button and whether "Back" shows. Every step's texts, action
// and permission come from one table (onboarding_rules.cpp).

#include <optional>
#include <string>
#include <vector>

#include "app/onboarding_controller.h"

namespace pelu {

enum class OnboardingAction {
  none,
  squeezeSwitch,    // "Include the squeeze"
  autostartSwitch,  // "Open in the tray when I sign in"
  permission,       // "Done" or an open link, and the system-settings note
  oemLink,          // "Open app permissions"
  iosGuideLink,     // "Open the setup guide"
};

struct OnboardingContent {
  std::string title;
  std::vector<std::string> paragraphs;
  OnboardingAction action = OnboardingAction::none;
  // The switch row's or link's label; for a permission, the open button's label.
  std::string actionLabel;
  // A permission's kind in its keys: "notifications", "overlay", "usageAccess" or "battery".
  std::string permissionKey;
  // The permission the page's "Done" and open button follow (the permission pages), or the
  // settings page the link opens (the OEM note: the overlay page).
  std::optional<PermissionKind> permission;
};

// The page of a step on a platform (the notifications text differs on iOS).
OnboardingContent onboardingContent(OnboardingStep step, PlatformKind platform);

// "2 of 4".
std::string onboardingCounter(int index, int count);

struct OnboardingPrimary {
  std::string label;      // "I understand", "Next" or "Start"
  std::string key;        // "onboarding.accept" or "onboarding.next"
  bool accepts = false;   // runs the acceptance, then moves on
  bool finishes = false;  // the last page: finishes onboarding
  friend bool operator==(const OnboardingPrimary&, const OnboardingPrimary&) = default;
};
OnboardingPrimary onboardingPrimary(OnboardingStep step, int index, int count);

// "Back" shows from the second page on and never on the disclaimer.
bool onboardingShowsBack(OnboardingStep step, int index);

// The keys: "onboarding.title.disclaimer", "onboarding.body.disclaimer".
std::string onboardingTitleKey(OnboardingStep step);
std::string onboardingBodyKey(OnboardingStep step);

// Whether the controller holds a permission as granted (notifications: the answer of the
// request, none counting as not granted; the others: the permission snapshot).
bool onboardingGranted(const OnboardingController& controller, PermissionKind permission);
// What a permission page's open button does: asks for notifications, or opens the system
// settings page of the other permissions.
Job<void> onboardingAskFor(OnboardingController& controller, PermissionKind permission);

inline constexpr const char* kPermissionNote = "You can change this later in system settings.";

}  // namespace pelu
