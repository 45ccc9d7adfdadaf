/*
 * Checks the section card and the hint chip by geometry, pixels and input. A section card is a
 * passive group until it gets a tap handler; then it takes focus, sinks when pressed and reads as
 * a button. A cat may sit over its top edge, which moves the body down unless a margin is given.
 * The chip tests cover how scale changes its size and how it fades in and out.
 */
#include "ui/widgets/section_card.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

#include "ui/kernel/animation_controller.h"
#include "ui/widgets/hint_chip.h"
#include "ui/widgets/pelu_focus_ring.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/sticker_press.h"
#include "widget_fixture.h"

using namespace pelu;

namespace {

class SectionCardTest : public pelu::testing::WidgetFixture {
 protected:
  SectionCard* make(const QString& title = "Today") {
    auto* content = new PeluLabel("Three breaks so far", PeluTokens::body());
    auto* card = new SectionCard(content, title);
    column->addWidget(card);
    return card;
  }
};

TEST_F(SectionCardTest, PlainCardHasNoStopTintPressOrButtonButKeepsItsShadow) {
  auto* card = make();
  column->addStretch(1);
  showAt(QSize(400, 300));
  const PeluTokens& t = PeluTokens::light();
  EXPECT_EQ(card->focusPolicy(), Qt::NoFocus);
  QTest::mousePress(card, Qt::LeftButton, {}, card->bodyRect().center().toPoint());
  EXPECT_EQ(card->press().translation(), 0.0);
  QTest::mouseRelease(card, Qt::LeftButton, {}, card->bodyRect().center().toPoint());
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(card);
  EXPECT_EQ(a->role(), QAccessible::Grouping);
  // A missing action interface and one without actions are both accepted, as neither offers
  // anything to press.
  EXPECT_TRUE(a->actionInterface() == nullptr || a->actionInterface()->actionNames().isEmpty());
  // Hard shadow 4 px below the body, in shadow.
  const QRectF body = card->bodyRect();
  // The shadow reaches 4 px below the body: 2 px down is inside it, 5 px down is already the page.
  EXPECT_EQ(pixelAt(card, QPointF(body.center().x(), body.bottom() + 2)), t.shadow);
  EXPECT_EQ(pixelAt(card, QPointF(body.center().x(), body.bottom() + 5)), t.background);
  // Title: a heading above the content, 8 px apart, inside 16 padding and the 2.5 outline.
  PeluLabel* title = card->titleLabel();
  // With the default top margin of 16 this is 16 + 18.5 = 34.5, rounded to the whole pixels that
  // widget positions need.
  EXPECT_EQ(title->y(), qRound(body.top() + 18.5));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(title)->role(), QAccessible::Heading);
  EXPECT_EQ(card->child()->y(), title->geometry().bottom() + 1 + 8);
  EXPECT_EQ(body.top(), 16);
}

TEST_F(SectionCardTest, TappableCardPressesTintsAndActivates) {
  auto* card = make();
  int taps = 0;
  card->setOnTap([&] { ++taps; });
  column->addStretch(1);
  showAt(QSize(400, 300));
  const QPoint c = card->bodyRect().center().toPoint();
  hover(card, c);
  EXPECT_TRUE(card->isHovered());
  QTest::mousePress(card, Qt::LeftButton, {}, c);
  // Moves time on by the full length of the press, so the end values can be compared exactly.
  advance(120);
  EXPECT_EQ(card->press().translation(), 3.0);
  // Sunk by 3 with 1 px of shadow left, the card's lower edge stays at the 4 px it had at rest.
  EXPECT_EQ(card->press().shadowOffset(), QPointF(0, 1));
  QTest::mouseRelease(card, Qt::LeftButton, {}, c);
  EXPECT_EQ(taps, 1);

  // Drag off: the press springs back without a tap.
  QTest::mousePress(card, Qt::LeftButton, {}, c);
  drag(card, QPoint(c.x(), card->height() + 40));
  // Leaving the card already ends the press, before the button is released; the release outside
  // must then not count as a tap.
  EXPECT_FALSE(card->press().pressed());
  QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(c.x(), card->height() + 40));
  EXPECT_EQ(taps, 1);

  activate();
  card->setFocus(Qt::TabFocusReason);
  QTest::keyClick(card, Qt::Key_Shift);  // keyboard use shows where focus is
  EXPECT_TRUE(card->focusRing().isShown());
  QTest::keyClick(card, Qt::Key_Return);
  EXPECT_EQ(taps, 2);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(card);
  EXPECT_EQ(a->role(), QAccessible::Button);
  // No semantic label was given, so the button takes its name from the title.
  EXPECT_EQ(a->text(QAccessible::Name), "Today");
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(taps, 3);
}

TEST_F(SectionCardTest, PeekingCatSitsOverTheTopEdge) {
  auto* card = make();
  card->setPeekCat(SectionCard::makePeekCat());
  auto* given = make("Given margin");
  given->setPeekCat(SectionCard::makePeekCat());
  // Set after the cat, and it wins: the body starts at the given 90, not at the 78 that the cat
  // would ask for.
  given->setMargin(QMarginsF(0, 90, 0, 0));
  column->addStretch(1);
  showAt(QSize(400, 600));
  const QRectF body = card->bodyRect();
  EXPECT_EQ(body.top(), 78);
  const QRect cat = card->peekCat()->geometry();
  EXPECT_EQ(cat.size(), QSize(88, 70));
  // The cat's top is 78 - 67.5 = 10.5 and its height 70, so it ends 2.5 px below the body's top
  // edge. Widget geometry is in whole pixels, hence the tolerance of half a pixel.
  EXPECT_NEAR(cat.top(), body.top() - 67.5, 0.5);
  EXPECT_NEAR(cat.left() + 88, body.right() - 22.5, 0.5);
  // Clicks on the cat must fall through to the card beneath it.
  EXPECT_TRUE(card->peekCat()->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(given->bodyRect().top(), 90);
}

TEST_F(SectionCardTest, PeekCatFactoryIsTheSeamForThePaintedHead) {
  // The factory is static and outlives this test. It has to be reset below, or later cards would
  // get the custom cat.
  SectionCard::setPeekCatFactory([] {
    auto* w = new QWidget;
    w->setObjectName("custom.cat");
    return w;
  });
  QWidget* cat = SectionCard::makePeekCat();
  EXPECT_EQ(cat->objectName(), "custom.cat");
  // The cat was never given a parent, so the test owns it and deletes it.
  delete cat;
  // An empty function brings back the built-in placeholder.
  SectionCard::setPeekCatFactory({});
  cat = SectionCard::makePeekCat();
  EXPECT_NE(qobject_cast<PeekCatPlaceholder*>(cat), nullptr);
  delete cat;
}

class HintChipTest : public pelu::testing::WidgetFixture {};

TEST_F(HintChipTest, ScaleGrowsBorderAndInsetsAndFadeTakesOneSecond) {
  auto* one = new HintChip("Tap for options", true, 1.0);
  auto* big = new HintChip("Tap for options", false, 1.5);
  column->addWidget(one, 0, Qt::AlignHCenter);
  column->addWidget(big, 0, Qt::AlignHCenter);
  showAt(QSize(400, 200));
  EXPECT_EQ(one->height(), 13 + 2 * (8 + 2));
  // The 13 px text line keeps its height; only the inset and border grow, from 8 + 2 to 12 + 3 on
  // each side, so the chip goes from 33 to 43.
  EXPECT_EQ(big->height(), 13 + 2 * (12 + 3));
  // The same text is used in both, so the widths differ only by the sides: 24 against 16, twice,
  // makes 16.
  EXPECT_EQ(big->width() - one->width(), 2 * (24 - 16));
  EXPECT_EQ(big->opacity(), 0.0);  // takes its space, shows nothing
  big->setShown(true);
  advance(500);
  // Half the time gives half the opacity: the fade is linear.
  EXPECT_NEAR(big->opacity(), 0.5, 1e-6);
  advance(500);
  EXPECT_EQ(big->opacity(), 1.0);
  UiEnvironment::instance().setReducedMotion(true);
  big->setShown(false);
  // With reduced motion the chip vanishes at once, without time being advanced, and it is hidden
  // from accessibility as well.
  EXPECT_EQ(big->opacity(), 0.0);
  EXPECT_TRUE(big->semantics().hidden);
}

}  // namespace
