#include "ui/screens/onboarding/onboarding_rules.h"

#include <gtest/gtest.h>

namespace pelu {
namespace {

// Each platform's pages, as a new user meets them: the desktop's four, Android's eight and
// iOS's five.
TEST(OnboardingRulesTest, TheStepTableOfEachPlatform) {
  struct Row {
    OnboardingStep step;
    const char* title;
    std::size_t paragraphs;
    OnboardingAction action;
    const char* actionLabel;
    const char* permissionKey;
    std::optional<PermissionKind> permission;
  };
  const Row disclaimer{OnboardingStep::disclaimer, "Before you start", 1, OnboardingAction::none, "", "", {}};
  const Row how{OnboardingStep::howItWorks, "How it works", 2, OnboardingAction::none, "", "", {}};
  const Row squeeze{
      OnboardingStep::squeeze, "The squeeze step", 1, OnboardingAction::squeezeSwitch, "Include the squeeze", "", {}};
  const Row autostart{OnboardingStep::autostart,
                      "Start with Windows",
                      1,
                      OnboardingAction::autostartSwitch,
                      "Open in the tray when I sign in",
                      "",
                      {}};
  const Row notifications{OnboardingStep::notifications, "Notifications",       1,
                          OnboardingAction::permission,  "Allow notifications", "notifications",
                          PermissionKind::notifications};
  const Row overlay{OnboardingStep::overlay,
                    "Show breaks over other apps",
                    1,
                    OnboardingAction::permission,
                    "Open settings",
                    "overlay",
                    PermissionKind::overlay};
  const Row usage{OnboardingStep::usageAccess,  "Usage Access (optional)", 1,
                  OnboardingAction::permission, "Open Usage Access",       "usageAccess",
                  PermissionKind::usageAccess};
  const Row battery{OnboardingStep::battery,
                    "Battery",
                    1,
                    OnboardingAction::permission,
                    "Open battery settings",
                    "battery",
                    PermissionKind::batteryUnrestricted};
  const Row oem{OnboardingStep::oemNote,   "Xiaomi, Redmi or POCO?", 1,
                OnboardingAction::oemLink, "Open app permissions",   "",
                PermissionKind::overlay};
  const Row shortcuts{OnboardingStep::iosShortcuts,
                      "Set up Shortcuts",
                      1,
                      OnboardingAction::iosGuideLink,
                      "Open the setup guide",
                      "",
                      {}};
  const struct {
    PlatformKind platform;
    std::vector<Row> rows;
  } platforms[] = {
      {PlatformKind::windows, {disclaimer, how, squeeze, autostart}},
      {PlatformKind::android, {disclaimer, how, squeeze, notifications, overlay, usage, battery, oem}},
      {PlatformKind::ios, {disclaimer, how, squeeze, notifications, shortcuts}},
  };
  for (const auto& p : platforms) {
    const std::vector<OnboardingStep> steps = onboardingStepsFor(p.platform);
    ASSERT_EQ(steps.size(), p.rows.size()) << enumText(p.platform);
    const int n = static_cast<int>(steps.size());
    for (int i = 0; i < n; ++i) {
      const Row& r = p.rows[static_cast<std::size_t>(i)];
      SCOPED_TRACE(enumText(p.platform) + " " + r.title);
      EXPECT_EQ(steps[static_cast<std::size_t>(i)], r.step);
      const OnboardingContent c = onboardingContent(r.step, p.platform);
      EXPECT_EQ(onboardingCounter(i, n), std::to_string(i + 1) + " of " + std::to_string(n));
      EXPECT_EQ(c.title, r.title);
      EXPECT_EQ(c.paragraphs.size(), r.paragraphs);
      EXPECT_EQ(c.action, r.action);
      EXPECT_EQ(c.actionLabel, r.actionLabel);
      EXPECT_EQ(c.permissionKey, r.permissionKey);
      EXPECT_EQ(c.permission, r.permission);
      // "I understand" on the disclaimer, "Start" on the last page, "Next" between.
      const OnboardingPrimary primary = onboardingPrimary(r.step, i, n);
      if (i == 0)
        EXPECT_EQ(primary, (OnboardingPrimary{"I understand", "onboarding.accept", true, false}));
      else if (i == n - 1)
        EXPECT_EQ(primary, (OnboardingPrimary{"Start", "onboarding.next", false, true}));
      else
        EXPECT_EQ(primary, (OnboardingPrimary{"Next", "onboarding.next", false, false}));
      EXPECT_EQ(onboardingShowsBack(r.step, i), i > 0);
    }
  }
  EXPECT_EQ(onboardingTitleKey(OnboardingStep::disclaimer), "onboarding.title.disclaimer");
  EXPECT_EQ(onboardingBodyKey(OnboardingStep::howItWorks), "onboarding.body.howItWorks");
  EXPECT_EQ(onboardingTitleKey(OnboardingStep::oemNote), "onboarding.title.oemNote");
}

TEST(OnboardingRulesTest, TextsAreWrittenExactly) {
  const OnboardingContent disclaimer = onboardingContent(OnboardingStep::disclaimer, PlatformKind::windows);
  EXPECT_NE(disclaimer.paragraphs[0].find("skip the \"squeeze\" step and check with your eye doctor."),
            std::string::npos);
  EXPECT_EQ(disclaimer.paragraphs[0].rfind("Pelu Pelu helps you take regular screen breaks", 0), 0u);
  const OnboardingContent how = onboardingContent(OnboardingStep::howItWorks, PlatformKind::windows);
  EXPECT_EQ(how.paragraphs[1],
            "On screens we blink less often and less completely. Short breaks with full blinks and a far look can "
            "make long screen days more comfortable. Three times a day there is a 90-second full blink set.");
  EXPECT_EQ(onboardingContent(OnboardingStep::autostart, PlatformKind::windows).paragraphs[0],
            "Pelu Pelu lives in the tray, so breaks keep coming after a restart.");
  // The notifications page speaks of the phone it runs on.
  EXPECT_EQ(onboardingContent(OnboardingStep::notifications, PlatformKind::ios).paragraphs,
            std::vector<std::string>{"A time-sensitive nudge tells you when a break is due while you stay in an app."});
  EXPECT_EQ(onboardingContent(OnboardingStep::notifications, PlatformKind::android).paragraphs,
            std::vector<std::string>{
                "Pelu Pelu shows a quiet ongoing notice and a fallback when the break screen can't open."});
  // The phone pages, with their quotation marks.
  const struct {
    OnboardingStep step;
    const char* text;
  } phone[] = {
      {OnboardingStep::overlay,
       "Android needs \"Display over other apps\" to open the break screen while you use another app."},
      {OnboardingStep::usageAccess,
       "Only needed to count selected apps or to hold breaks in maps, camera and calls. Whole-phone mode works "
       "without it."},
      {OnboardingStep::battery, "Set battery use to \"Unrestricted\" so Android doesn't stop the break timer."},
      {OnboardingStep::oemNote,
       "Also allow \"Display pop-up windows while running in the background\" under Other permissions. If a break "
       "can't open, a notification appears instead."},
      {OnboardingStep::iosShortcuts,
       "iOS lets Pelu Pelu react only when an app you choose opens or closes. Two small automations per app do "
       "this."},
  };
  for (const auto& row : phone)
    EXPECT_EQ(onboardingContent(row.step, PlatformKind::android).paragraphs, std::vector<std::string>{row.text});
}

TEST(OnboardingRulesTest, ASinglePageFinishesFromTheDisclaimerNever) {
  // The disclaimer always accepts, even when it were the last page.
  EXPECT_EQ(onboardingPrimary(OnboardingStep::disclaimer, 0, 1).label, "I understand");
  EXPECT_FALSE(onboardingShowsBack(OnboardingStep::disclaimer, 3));
}

}  // namespace
}  // namespace pelu
