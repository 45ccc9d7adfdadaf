#include "ui/screens/ios_guide/ios_shortcut_guide_screen.h"

#include <QApplication>
#include <QScrollBar>

#include "ui/widgets/pelu_label.h"
#include "ui/widgets/section_card.h"
#include "ui/widgets/widget_fixture.h"

namespace pelu {
namespace {

class IosGuideTest : public testing::WidgetFixture {
 protected:
  IosShortcutGuideScreen* open(std::vector<std::string> ids) {
    auto* screen = new IosShortcutGuideScreen(std::move(ids));
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(screen);
    showAt(QSize(390, 844));
    return screen;
  }
  static QStringList chipLabels(IosShortcutGuideScreen* s) {
    QStringList out;
    for (ChoiceChip* c : s->findChildren<ChoiceChip*>()) out << c->label() + (c->isSelected() ? "*" : "");
    return out;
  }
  static QString cardTitle(IosShortcutGuideScreen* s, const QString& id) {
    auto* card = s->findChild<SectionCard*>("guide.step." + id);
    return card ? card->title().value_or("") : QString("<missing>");
  }
  static PeluLabel* returnHint(IosShortcutGuideScreen* s) {
    auto* l = s->findChild<PeluLabel*>("guide.returnHint");
    return l && !l->isHidden() ? l : nullptr;
  }
};

TEST_F(IosGuideTest, FromHomeOffersEveryAppWithInstagramSelected) {
  auto* s = open({});
  EXPECT_EQ(chipLabels(s), QStringList({"Instagram*", "YouTube", "TikTok", "X", "Reddit", "Facebook", "WhatsApp",
                                        "Threads", "Safari", "Other"}));
  EXPECT_EQ(cardTitle(s, "open_choose_app"), "2. Choose Instagram");
  EXPECT_EQ(returnHint(s), nullptr);
  ASSERT_NE(s->findChild<PeluLabel*>("guide.notice"), nullptr);
  // Every chip lies inside the phone's width.
  for (ChoiceChip* c : s->findChildren<ChoiceChip*>()) EXPECT_LE(c->mapTo(s, QPoint(c->width(), 0)).x(), 390);
}

TEST_F(IosGuideTest, ChipChangeRewritesStepsAndAddsReturnHintForAppsWithoutScheme) {
  auto* s = open({"safari", "youtube"});
  EXPECT_EQ(chipLabels(s), QStringList({"YouTube*", "Safari"}));
  EXPECT_EQ(cardTitle(s, "open_choose_app"), "2. Choose YouTube");
  s->findChild<ChoiceChip*>("guide.chip.safari")->activate();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(chipLabels(s), QStringList({"YouTube", "Safari*"}));
  EXPECT_EQ(cardTitle(s, "open_choose_app"), "2. Choose Safari");
  ASSERT_NE(returnHint(s), nullptr);
  EXPECT_EQ(returnHint(s)->text(), "After a break from Safari, you will see \"Swipe back to continue.\"");
  if (qEnvironmentVariableIsSet("PELU_SHOT_DIR")) {
    const QString dir = qEnvironmentVariable("PELU_SHOT_DIR");
    shot().save(dir + "/ios_guide_light.png");
    TokenScope::set(window, PeluTokens::dark());
    window->update();
    QApplication::processEvents();
    auto* area = s->scrollArea();
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QApplication::processEvents();
    shot().save(dir + "/ios_guide_dark_end.png");
  }
}

TEST_F(IosGuideTest, UnknownIdsShowNoChipsAndInstagramSteps) {
  auto* s = open({"myspace"});
  EXPECT_TRUE(chipLabels(s).isEmpty());
  EXPECT_EQ(cardTitle(s, "close_new"), "1. Add a second automation");
  EXPECT_EQ(s->app().label, "Instagram");
}

TEST_F(IosGuideTest, StepNumbersRestartPerSectionAndOnlyActionStepsNameTheirAction) {
  auto* s = open({});
  EXPECT_EQ(cardTitle(s, "open_add_start"), "8. Add \"Start Eye Break\" inside the If");
  EXPECT_EQ(cardTitle(s, "close_add_log"), "2. Add \"Log App Closed\"");
  EXPECT_EQ(cardTitle(s, "finish_notifications"), "1. Allow reminders");
  EXPECT_EQ(cardTitle(s, "finish_try"), "2. Try it");
  QStringList actions;
  for (PeluLabel* l : s->findChildren<PeluLabel*>())
    if (l->objectName().startsWith("guide.action.")) actions << l->objectName().mid(13) + "=" + l->text();
  actions.sort();
  EXPECT_EQ(actions, QStringList({"close_add_log=Action: Log App Closed", "open_add_check=Action: Check Eye Break",
                                  "open_add_start=Action: Start Eye Break"}));
}

}  // namespace
}  // namespace pelu
