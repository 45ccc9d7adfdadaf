/*
 * Checks the twelve-step setup guide, whose texts have the app name put in place of {app}, by
 * testing chosen steps instead of the whole text.
 */
#include "platform/interfaces/shortcut_guide.h"

#include <gtest/gtest.h>

namespace pelu {
namespace {

TEST(IosShortcutGuideTest, FillsTheAppNameIntoTwelveSteps) {
  const auto steps = IosShortcutGuide::stepsFor("TikTok");
  // Must hold before the fixed indexes below, which go up to 11, are used.
  ASSERT_EQ(steps.size(), 12u);
  EXPECT_EQ(steps[0].id, "open_shortcuts");
  EXPECT_EQ(steps[1].title, "Choose TikTok");
  EXPECT_EQ(steps[2].title, "Pick \"Is Opened\"");  // no placeholder: unchanged
  EXPECT_EQ(steps[11].body,
            "Open TikTok. Nothing appears at first: Pelu Pelu counts your time and steps in when a break is due. After "
            "the break, tap Done to go back to TikTok. Repeat these steps for each app you track.");
  EXPECT_EQ(steps[5].action, "Check Eye Break");
  EXPECT_EQ(steps[7].action, "Start Eye Break");
  EXPECT_EQ(steps[9].action, "Log App Closed");
  // The action is optional, and the first step has none.
  EXPECT_FALSE(steps[0].action.has_value());
  EXPECT_EQ(steps[8].section, ShortcutGuideSection::closeAutomation);
  EXPECT_EQ(steps[10].section, ShortcutGuideSection::finish);
  EXPECT_EQ(steps[3].toString(), "ShortcutGuideStep(open_run_immediately)");
  EXPECT_EQ(enumText(ShortcutGuideSection::finish), "ShortcutGuideSection.finish");
}

TEST(IosShortcutGuideTest, AnEmptyNameRemovesThePlaceholders) {
  for (const ShortcutGuideStep& step : IosShortcutGuide::stepsFor("")) {
    EXPECT_EQ(step.title.find("{app}"), std::string::npos);
    EXPECT_EQ(step.body.find("{app}"), std::string::npos);
  }
  // Only the placeholder goes, so the space before it stays at the end of the title.
  EXPECT_EQ(IosShortcutGuide::stepsFor("")[1].title, "Choose ");
  // A name holding the placeholder text itself is not expanded again.
  EXPECT_EQ(IosShortcutGuide::stepsFor("{app}")[1].title, "Choose {app}");
}

}  // namespace
}  // namespace pelu
