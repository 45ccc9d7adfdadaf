#include "ui/screens/onboarding/onboarding_rules.h"

#include <gtest/gtest.h>

namespace pelu {
namespace {

// The desktop's four pages, as a new user meets them.
TEST(OnboardingRulesTest, TheDesktopStepTable) {
  const std::vector<OnboardingStep> steps = onboardingStepsFor(PlatformKind::windows);
  ASSERT_EQ(steps.size(), 4u);
  const int n = static_cast<int>(steps.size());
  const struct {
    OnboardingStep step;
    const char* counter;
    const char* title;
    std::size_t paragraphs;
    OnboardingAction action;
    const char* actionLabel;
    OnboardingPrimary primary;
    bool back;
  } rows[] = {
      {OnboardingStep::disclaimer, "1 of 4", "Before you start", 1, OnboardingAction::none, "",
       {"I understand", "onboarding.accept", true, false}, false},
      {OnboardingStep::howItWorks, "2 of 4", "How it works", 2, OnboardingAction::none, "",
       {"Next", "onboarding.next", false, false}, true},
      {OnboardingStep::squeeze, "3 of 4", "The squeeze step", 1, OnboardingAction::squeezeSwitch,
       "Include the squeeze", {"Next", "onboarding.next", false, false}, true},
      {OnboardingStep::autostart, "4 of 4", "Start with Windows", 1, OnboardingAction::autostartSwitch,
       "Open in the tray when I sign in", {"Start", "onboarding.next", false, true}, true},
  };
  for (int i = 0; i < n; ++i) {
    const auto& r = rows[i];
    EXPECT_EQ(steps[static_cast<std::size_t>(i)], r.step);
    const OnboardingContent c = onboardingContent(r.step, PlatformKind::windows);
    EXPECT_EQ(onboardingCounter(i, n), r.counter);
    EXPECT_EQ(c.title, r.title);
    EXPECT_EQ(c.paragraphs.size(), r.paragraphs);
    EXPECT_EQ(c.action, r.action);
    EXPECT_EQ(c.actionLabel, r.actionLabel);
    EXPECT_EQ(onboardingPrimary(r.step, i, n), r.primary) << r.title;
    EXPECT_EQ(onboardingShowsBack(r.step, i), r.back) << r.title;
  }
  EXPECT_EQ(onboardingTitleKey(OnboardingStep::disclaimer), "onboarding.title.disclaimer");
  EXPECT_EQ(onboardingBodyKey(OnboardingStep::howItWorks), "onboarding.body.howItWorks");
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
  EXPECT_NE(onboardingContent(OnboardingStep::notifications, PlatformKind::ios).paragraphs[0],
            onboardingContent(OnboardingStep::notifications, PlatformKind::android).paragraphs[0]);
}

TEST(OnboardingRulesTest, ASinglePageFinishesFromTheDisclaimerNever) {
  // The disclaimer always accepts, even when it were the last page.
  EXPECT_EQ(onboardingPrimary(OnboardingStep::disclaimer, 0, 1).label, "I understand");
  EXPECT_FALSE(onboardingShowsBack(OnboardingStep::disclaimer, 3));
}

}  // namespace
}  // namespace pelu
