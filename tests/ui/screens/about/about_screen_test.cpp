/*
 * Builds the about page with a fixed version string and finds its disclaimer, footer and cards by
 * object name or type, so renaming a widget breaks the lookup as surely as changing its text.
 */
#include "ui/screens/about/about_screen.h"

#include <gtest/gtest.h>

#include "ui/widgets/pelu_label.h"
#include "ui/widgets/section_card.h"

namespace pelu {
namespace {

TEST(AboutScreenTest, DisclaimerHowItWorksAndFooter) {
  AboutScreen screen(QStringLiteral("0.1.0"));
  auto* disclaimer = screen.findChild<PeluLabel*>("about.disclaimer");
  ASSERT_NE(disclaimer, nullptr);
  EXPECT_TRUE(disclaimer->text().startsWith("Pelu Pelu helps you take regular screen breaks"));
  EXPECT_TRUE(disclaimer->text().endsWith("skip the \"squeeze\" step and check with your eye doctor."));
  EXPECT_EQ(screen.findChild<PeluLabel*>("about.footer")->text(),
            QString::fromUtf8("Pelu Pelu 0.1.0 \u00b7 No accounts, no tracking. Your history stays on this device."));
  QStringList titles;
  // A card without a title adds an empty string, so the comparison below also fails when a title
  // goes missing.
  for (auto* card : screen.findChildren<SectionCard*>()) titles << card->title().value_or(QString());
  EXPECT_EQ(titles, (QStringList{"Please read", "How it works"}));
}

}  // namespace
}  // namespace pelu
