/*
 * Builds a fixed page once, in its constructor, and keeps no state afterwards. The app bar, two
 * cards and the footer go into one scrolling column, so the bar scrolls with the text. The card
 * texts come from onboardingContent, so an edit made there shows up here too.
 */
#include "ui/screens/about/about_screen.h"

#include <QVBoxLayout>

#include "ui/screens/common/screen_parts.h"
#include "ui/screens/common/screen_scroll.h"
#include "ui/screens/onboarding/onboarding_rules.h"
#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/section_card.h"

namespace pelu {

// The version goes in as given: "0.1.0" yields "Pelu Pelu 0.1.0 · No accounts, …".
QString AboutScreen::footerText(const QString& version) {
  return QStringLiteral("Pelu Pelu ") + version +
         QString::fromUtf8(" \u00b7 No accounts, no tracking. Your history stays on this device.");
}

AboutScreen::AboutScreen(const QString& version, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("about.screen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new ScreenScroll(QMargins(20, 4, 20, 28), false, this);
  layout->addWidget(scroll);
  QVBoxLayout* column = scroll->column();
  column->addWidget(new PeluAppBar(QStringLiteral("About"), true));

  // The texts the onboarding shows (their platform does not change them).
  const OnboardingContent disclaimer = onboardingContent(OnboardingStep::disclaimer, PlatformKind::windows);
  const OnboardingContent how = onboardingContent(OnboardingStep::howItWorks, PlatformKind::windows);

  // Shows the first disclaimer paragraph and ignores later ones. front() requires that the
  // disclaimer step has at least one paragraph.
  auto* please = new SectionCard(textLine(QString::fromStdString(disclaimer.paragraphs.front()), PeluTokens::body(),
                                          &PeluTokens::ink, "about.disclaimer"),
                                 QStringLiteral("Please read"));
  please->setPeekCat(SectionCard::makePeekCat());
  column->addWidget(please);

  auto* paragraphs = new QWidget;
  auto* p = new QVBoxLayout(paragraphs);
  p->setContentsMargins(0, 0, 0, 0);
  p->setSpacing(12);
  for (const std::string& text : how.paragraphs)
    p->addWidget(textLine(QString::fromStdString(text), PeluTokens::body(), &PeluTokens::ink));
  column->addWidget(new SectionCard(paragraphs, QStringLiteral("How it works")));
  column->addSpacing(22);
  column->addWidget(textLine(footerText(version), PeluTokens::caption(), &PeluTokens::inkMuted, "about.footer",
                             Qt::AlignHCenter | Qt::AlignTop));
  // The stretch takes the spare height on a tall window, so the cards and footer keep their own
  // heights at the top.
  column->addStretch(1);
}

}  // namespace pelu
