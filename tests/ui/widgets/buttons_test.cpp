/*
 * Drives the push, text and icon buttons, the focus ring and the app bar, and checks their
 * geometry, painted pixels, press state and accessibility data. Most tests share a fixture that
 * owns a light-themed window with a column layout: a test adds widgets to the column, calls showAt
 * to lay the window out and expose it, then sends synthetic input or grabs pixels. Sizes and
 * positions mean something only after showAt. Reduced motion and highlight mode live in the shared
 * UiEnvironment, so the fixture sets both before each of its tests.
 */
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QPointingDevice>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_background.h"
#include "ui/theme/token_scope.h"
#include "ui/widgets/pelu_app_bar.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/pelu_focus_ring.h"
#include "ui/widgets/pelu_label.h"
#include "ui/widgets/sticker_press.h"

using namespace pelu;

namespace {

// A shown window in the light set, with reduced motion so presses land at once.
class ButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiEnvironment::instance().setReducedMotion(true);
    // The mode outlives a test because it sits in a singleton. Tests below switch it through touch
    // input or directly, so each one has to start from a known value.
    UiEnvironment::instance().setHighlightMode(HighlightMode::traditional);
    window = new PeluBackground;
    TokenScope::set(window, PeluTokens::light());
    auto* page = new QWidget;
    // The layout belongs to the page and the page sits below the window, so deleting the window in
    // TearDown also deletes the buttons the tests create with plain new.
    column = new QVBoxLayout(page);
    window->setChild(page);
    column->setContentsMargins(20, 20, 20, 20);
  }
  void TearDown() override {
    delete window;
    UiEnvironment::instance().setReducedMotion(false);
  }
  // Returns void because ASSERT_TRUE leaves its function with a bare return. The last
  // processEvents delivers layout and paint events still queued after exposure, so that the sizes
  // read next are settled.
  void showAt(QSize size) {
    window->resize(size);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
  }
  // Takes a point in the coordinates of w but grabs the whole window, so the result includes what
  // lies behind or above the widget. The mapped point indexes the image directly, which fits a
  // device pixel ratio of 1. Each call renders the window again.
  QColor pixelAt(QWidget* w, QPointF p) { return window->grab().toImage().pixelColor(w->mapTo(window, p.toPoint())); }

  PeluBackground* window = nullptr;
  QVBoxLayout* column = nullptr;
};

TEST_F(ButtonsTest, PrimaryButtonIs320WideAndCentredOrFullWidth) {
  auto* wide = new PeluPrimaryButton("Done", [] {});
  column->addWidget(wide);
  showAt(QSize(640, 200));
  EXPECT_EQ(wide->bodyRect().width(), 320);
  // The centre is rounded to a whole pixel before mapping, hence the tolerance of 1.
  EXPECT_NEAR(wide->mapTo(window, wide->bodyRect().center().toPoint()).x(), 320, 1);
  EXPECT_EQ(wide->bodyRect().height(), 53);  // 24 px line + 2 × 14.5 padding, at least 52

  window->resize(200, 200);
  QApplication::processEvents();
  // The 20 px margins leave at most 160 px in a 200 px window, less than the fixed 320, so the
  // body falls back to the full widget width.
  EXPECT_EQ(wide->bodyRect().width(), wide->width());
  EXPECT_EQ(wide->bodyRect().left(), 0);
}

TEST_F(ButtonsTest, PrimaryButtonSinksWhilePressed) {
  int count = 0;
  auto* b = new PeluPrimaryButton("Start", [&] { ++count; });
  column->addWidget(b);
  showAt(QSize(400, 200));
  const QPoint centre = b->bodyRect().center().toPoint();
  QTest::mousePress(b, Qt::LeftButton, {}, centre);
  EXPECT_TRUE(b->press().pressed());
  // The body moves down by 3 while the shadow shrinks to 1. Reduced motion lets both be read right
  // after the press, with no animation to wait for.
  EXPECT_EQ(b->press().translation(), 3.0);
  EXPECT_EQ(b->press().shadowOffset(), QPointF(0, 1));
  QTest::mouseRelease(b, Qt::LeftButton, {}, centre);
  EXPECT_FALSE(b->press().pressed());
  EXPECT_EQ(count, 1);
  // A click beside the 320 px body does nothing.
  window->resize(700, 200);
  QApplication::processEvents();
  // The widget is wider than its body here. With 660 px between the margins the centred body
  // starts near x = 170, so x = 5 hits the widget but misses the body.
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 20));
  EXPECT_EQ(count, 1);
}

TEST_F(ButtonsTest, DisabledPrimaryButtonLook) {
  auto* on = new PeluPrimaryButton("On", [] {});
  // An empty action is what disables a button; there is no separate flag.
  auto* off = new PeluPrimaryButton("Off", {});
  column->addWidget(on);
  column->addWidget(off);
  showAt(QSize(400, 300));
  const PeluTokens& t = PeluTokens::light();
  // Enabled: a primary fill; disabled: transparent, the page shows through.
  EXPECT_EQ(pixelAt(on, QPointF(30, on->bodyRect().center().y())), t.primary);
  EXPECT_EQ(pixelAt(off, QPointF(30, off->bodyRect().center().y())), t.background);
  // A disabled button has no shadow at all, which is an empty optional and not a zero offset.
  EXPECT_FALSE(off->press().shadowOffset().has_value());
  // The disabled outline is dashed: along the top edge some pixels show the page.
  int page = 0, ink = 0;
  const QImage img = window->grab().toImage();
  // Samples 240 pixels of the top edge, well away from the rounded ends. Antialiased pixels at
  // dash ends match neither colour, so the two counts need not add up to 240 and the limits are
  // loose.
  for (int x = 60; x < 300; ++x) {
    const QColor c = img.pixelColor(off->mapTo(window, QPoint(x, 1)));
    if (c == t.background) ++page;
    if (c == t.outline) ++ink;
  }
  EXPECT_GT(page, 40);
  EXPECT_GT(ink, 40);
  // Never sinks.
  QTest::mousePress(off, Qt::LeftButton, {}, off->bodyRect().center().toPoint());
  EXPECT_EQ(off->press().translation(), 0.0);
  QTest::mouseRelease(off, Qt::LeftButton, {}, off->bodyRect().center().toPoint());
}

TEST_F(ButtonsTest, FocusRingFollowsTabFocusAndHighlightMode) {
  auto* a = new PeluIconButton(PeluIcons::back, "Back", [] {});
  auto* b = new PeluPrimaryButton("Next", [] {});
  column->addWidget(a);
  column->addWidget(b);
  showAt(QSize(400, 240));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));

  // Qt focuses the first tab stop when the window opens: no ring for that.
  EXPECT_TRUE(a->hasFocus());
  EXPECT_FALSE(a->focusRing().isShown());
  QTest::keyClick(a, Qt::Key_Shift);  // keyboard use reveals it
  EXPECT_TRUE(a->focusRing().isShown());
  EXPECT_FALSE(b->focusRing().isShown());
  // Sent to the window and not to a button: Qt then moves focus on from the current widget, here
  // from a to b.
  QTest::keyClick(window, Qt::Key_Tab);
  EXPECT_TRUE(b->focusRing().isShown());
  EXPECT_FALSE(a->focusRing().isShown());

  // A touch hides every ring, a key press brings the focused control's ring back.
  // The test owns the device it makes (deleting it unregisters it).
  const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
  QPointingDevice* touch = device.get();
  // The sequence is sent when the temporary dies at the end of its statement, so press and release
  // arrive as two events. The point (5, 5) lies in the 20 px margin, so no button is hit and b
  // keeps its focus.
  QTest::touchEvent(window, touch).press(0, QPoint(5, 5));
  QTest::touchEvent(window, touch).release(0, QPoint(5, 5));
  EXPECT_FALSE(b->focusRing().isShown());
  QTest::keyClick(window, Qt::Key_Shift);
  EXPECT_TRUE(b->focusRing().isShown());

  // The ring is painted on the window's overlay, outside the button's own box.
  const QRectF body = b->bodyRect();
  // Pixel row -4 spans y from -4 to -3 and so contains the ring line, which runs 3.5 px outside
  // the box as in the ringPath test below.
  const QPoint ringPixel = b->mapTo(window, QPoint(static_cast<int>(body.center().x()), -4));
  const QImage shot = window->grab().toImage();
  EXPECT_EQ(shot.pixelColor(ringPixel), PeluTokens::light().ink)
      << shot.pixelColor(ringPixel).name().toStdString() << " at " << ringPixel.x() << "," << ringPixel.y();

  // Enter on the focused control activates it.
  int count = 0;
  b->setOnPressed([&] { ++count; });
  QTest::keyClick(b, Qt::Key_Return);
  EXPECT_EQ(count, 1);
}

TEST(PeluFocusRingPainter, CircleOfRadius25Point5Around44Button) {
  // The path lies 3.5 outside the box on each side: 44 + 2 × 3.5 = 51. The oversized radius of 999
  // is limited to half of that, 25.5.
  const QPainterPath ring = PeluFocusRingPainter::ringPath(QRectF(0, 0, 44, 44), CornerRadii::all(999));
  EXPECT_EQ(ring.boundingRect(), QRectF(-3.5, -3.5, 51, 51));
  EXPECT_TRUE(ring.contains(QPointF(22, 22)));
  // This point is (-2, -2), about 33.9 from the centre (22, 22) and so beyond 25.5. A square ring
  // path would contain it.
  EXPECT_FALSE(ring.contains(QPointF(-3.5 + 1.5, -3.5 + 1.5)));  // rounded corner: a circle
}

TEST_F(ButtonsTest, ShownRingIgnoresFocus) {
  auto* b = new PeluTextButton("Skip", [] {});
  column->addWidget(b);
  showAt(QSize(300, 120));
  // setShow overrides both inputs the ring normally follows. Forced on, it shows without focus and
  // even in touch mode.
  b->focusRing().setShow(true);
  EXPECT_TRUE(b->focusRing().isShown());
  UiEnvironment::instance().setHighlightMode(HighlightMode::touch);
  EXPECT_TRUE(b->focusRing().isShown());
  // Forced off, it stays hidden although Tab focus and traditional mode would together reveal it.
  b->focusRing().setShow(false);
  b->setFocus(Qt::TabFocusReason);
  UiEnvironment::instance().setHighlightMode(HighlightMode::traditional);
  EXPECT_FALSE(b->focusRing().isShown());
}

TEST_F(ButtonsTest, AppBarOrderAndSemantics) {
  auto* first = new PeluIconButton(PeluIcons::stats, "Statistics", [] {});
  auto* second = new PeluIconButton(PeluIcons::settings, "Settings", [] {});
  auto* bar = new PeluAppBar("Home", true, {first, second});
  column->addWidget(bar);
  showAt(QSize(500, 140));
  EXPECT_GE(bar->height(), 58);
  PeluIconButton* back = bar->backButton();
  ASSERT_NE(back, nullptr);
  const int titleLeft = bar->titleLabel()->x();
  // The row runs back button, title, first action, second action with 10 px between neighbours.
  // The last action ends flush with the bar's right edge, so the title takes the width left
  // between the buttons.
  EXPECT_EQ(titleLeft, back->x() + back->width() + 10);
  EXPECT_EQ(first->x(), bar->titleLabel()->x() + bar->titleLabel()->width() + 10);
  EXPECT_EQ(second->x(), first->x() + first->width() + 10);
  EXPECT_EQ(second->x() + second->width(), bar->width());
  // Children are centred vertically.
  EXPECT_NEAR(back->y() + back->height() / 2.0, bar->height() / 2.0, 2);

  QAccessibleInterface* title = QAccessible::queryAccessibleInterface(bar->titleLabel());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->role(), QAccessible::Heading);
  EXPECT_EQ(title->text(QAccessible::Name), "Home");

  int backs = 0;
  QObject::connect(bar, &PeluAppBar::backRequested, [&] { ++backs; });
  // (22, 22) is the middle of the 44 px face. The click reaches the test through the bar's signal,
  // not through a callback given to the button.
  QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(22, 22));
  EXPECT_EQ(backs, 1);
}

TEST_F(ButtonsTest, AccessibleRolesOfTheButtons) {
  auto* primary = new PeluPrimaryButton("I understand", {});
  auto* text = new PeluTextButton("Later", [] {});
  auto* link = new PeluTextButton(
      "Privacy", [] {}, true);
  auto* icon = new PeluIconButton(PeluIcons::shuffle, "Shuffle scene", {});
  // The casts give the braced list one element type; a range-for cannot deduce it from a mix of
  // button pointers.
  for (QWidget* w : {static_cast<QWidget*>(primary), static_cast<QWidget*>(text), static_cast<QWidget*>(link),
                     static_cast<QWidget*>(icon)})
    column->addWidget(w);
  showAt(QSize(400, 400));
  struct Case {
    QWidget* w;
    QAccessible::Role role;
    QString name;
    bool disabled;
  };
  // The two entries built with an empty action expect the disabled state. The true passed to the
  // text button turns its role from Button into Link.
  for (const Case& c :
       {Case{primary, QAccessible::Button, "I understand", true}, Case{text, QAccessible::Button, "Later", false},
        Case{link, QAccessible::Link, "Privacy", false}, Case{icon, QAccessible::Button, "Shuffle scene", true}}) {
    SCOPED_TRACE(c.name.toStdString());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.w);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), c.role);
    EXPECT_EQ(a->text(QAccessible::Name), c.name);
    EXPECT_EQ(a->state().disabled, c.disabled);
  }
  // An icon button without an action looks the same as one with it.
  EXPECT_EQ(icon->press().shadowOffset(), QPointF(0, 3));
  // 44 px of face plus 3 px below it for the resting shadow.
  EXPECT_EQ(icon->size(), QSize(44, 47));
}

}  // namespace
