/*
 * Checks a button that acts only after being held for three seconds. Small geometry helpers split
 * the fill and the label at one moving edge, and the widget tests then hold by pointer or key
 * while advance moves time on by a number of milliseconds. Letting go, dragging off or losing
 * focus runs the fill back, and the callback runs at most once per button. The accessibility
 * action completes it without a hold.
 */
#include "ui/widgets/long_press_escape_button.h"

#include <QAccessible>
#include <QKeyEvent>

#include "ui/kernel/animation_controller.h"
#include "ui/theme/pelu_text.h"
#include "ui/theme/pelu_tokens.h"
#include "ui/widgets/pelu_focus_ring.h"
#include "widget_fixture.h"

using namespace pelu;
using namespace std::chrono_literals;

namespace {

TEST(HoldFillPainter, FillAndLabelSplitShareOneEdge) {
  struct Case {
    double progress;
    QRectF fill;
    double edge;
  };
  const QSizeF size(200, 44);
  // The fill lies inside a 2.5 px outline, which leaves 195 of the 200 px. The edge is 2.5 + 195 ×
  // progress: at 0.25 that is 2.5 + 48.75 = 51.25.
  for (const Case& c : {Case{0.0, QRectF(), 2.5}, Case{0.25, QRectF(2.5, 2.5, 48.75, 39), 51.25},
                        Case{0.5, QRectF(2.5, 2.5, 97.5, 39), 100}, Case{1.0, QRectF(2.5, 2.5, 195, 39), 197.5}}) {
    SCOPED_TRACE(c.progress);
    EXPECT_EQ(HoldFillPainter::fillRect(size, c.progress), c.fill);
    EXPECT_DOUBLE_EQ(HoldLabelClipper::edge(size.width(), c.progress), c.edge);
    // The two clips meet at the edge and together cover the full 200 × 44, so every part of the
    // label is drawn in exactly one of its two colours.
    EXPECT_EQ((HoldLabelClipper{c.progress, true}.clip(size)), QRectF(0, 0, c.edge, 44));
    EXPECT_EQ((HoldLabelClipper{c.progress, false}.clip(size)), QRectF(c.edge, 0, 200 - c.edge, 44));
    // At zero progress the fill is an empty rectangle whose right side is 0, not the edge at 2.5.
    if (c.progress > 0) {
      EXPECT_DOUBLE_EQ(c.fill.right(), c.edge);
    }
  }
}

class EscapeButtonTest : public pelu::testing::WidgetFixture {
 protected:
  LongPressEscapeButton* make(const QString& label = "I need to go") {
    auto* b = new LongPressEscapeButton([this] { ++completions; }, label, 3s);
    b->setObjectName("break.escape");
    column->addWidget(b, 0, Qt::AlignHCenter);
    return b;
  }
  // Builds the event by hand to control the auto-repeat flag and sends it straight to w, so the
  // widget needs no focus.
  void key(QWidget* w, QEvent::Type type, int k, bool autoRepeat = false) {
    QKeyEvent e(type, k, Qt::NoModifier, k == Qt::Key_Space ? QStringLiteral(" ") : QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
  }
  int completions = 0;
};

TEST_F(EscapeButtonTest, WidthFollowsTheLabelBetween160And360) {
  auto* shortOne = make("Go");
  auto* normal = make("I need to go somewhere else now");
  auto* longOne = make("I really need to go now because something urgent came up at the door and it cannot wait");
  showAt(QSize(600, 400));
  EXPECT_EQ(shortOne->bodyRect().width(), 160);
  EXPECT_EQ(shortOne->bodyRect().height(), 44);
  PeluText text(normal->label(), PeluTokens::label());
  // Makes sure this label is past the 160 px minimum; otherwise the next check would compare
  // against the limit and not the text.
  ASSERT_GT(text.maxIntrinsicWidth() + 53, 160);
  EXPECT_EQ(normal->bodyRect().width(), text.maxIntrinsicWidth() + 53);
  EXPECT_EQ(longOne->bodyRect().width(), 360);
  EXPECT_GT(longOne->bodyRect().height(), 44);  // wraps inside the 360 px box
}

TEST_F(EscapeButtonTest, PointerHoldCompletesAfterTheWholeHoldAndReleaseRunsBack) {
  auto* b = make();
  showAt(QSize(400, 200));
  const QPoint c = b->bodyRect().center().toPoint();
  QTest::mousePress(b, Qt::LeftButton, {}, c);
  advance(1500);
  // 1500 of 3000 ms. The fill rises linearly while held.
  EXPECT_NEAR(b->progress(), 0.5, 1e-9);
  QTest::mouseRelease(b, Qt::LeftButton, {}, c);
  // The run-back takes 250 ms, so this is its half-way point.
  advance(125);
  EXPECT_GT(b->progress(), 0.0);
  EXPECT_LT(b->progress(), 0.5 * 0.5);  // ease-out: more than half of the way back at half time
  advance(125);
  EXPECT_EQ(b->progress(), 0.0);

  // Pressed again during a run-back, it rises from where it stands.
  QTest::mousePress(b, Qt::LeftButton, {}, c);
  advance(1500);
  QTest::mouseRelease(b, Qt::LeftButton, {}, c);
  advance(50);
  const double reached = b->progress();
  QTest::mousePress(b, Qt::LeftButton, {}, c);
  // The rest of the rise takes (1 - reached) × 3000 ms: from 0.4 that would be 1800. The test
  // stops 20 ms short to show that nothing fires early, and rounding up keeps the total from
  // falling short.
  advance(static_cast<qint64>(std::ceil((1 - reached) * 3000)) - 20);
  EXPECT_EQ(completions, 0);
  advance(20);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(b->isCompleted());
  QTest::mouseRelease(b, Qt::LeftButton, {}, c);
  advance(300);
  EXPECT_EQ(b->progress(), 1.0);  // a completed fill stays full
}

TEST_F(EscapeButtonTest, DraggingOffCancelsTheHold) {
  auto* b = make();
  showAt(QSize(400, 200));
  QTest::mousePress(b, Qt::LeftButton, {}, b->bodyRect().center().toPoint());
  advance(1000);
  drag(b, QPoint(-30, -30));
  advance(250);
  EXPECT_EQ(b->progress(), 0.0);
  // A whole hold's worth of time, enough to complete if the press were still counted.
  advance(3000);
  EXPECT_EQ(completions, 0);
}

TEST_F(EscapeButtonTest, KeyHoldIgnoresAutoRepeatOfBothKinds) {
  for (int k : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(k);
    // The counter and the column are shared by all three rounds, so each round resets the one and
    // deletes its button from the other.
    completions = 0;
    auto* b = make();
    showAt(QSize(400, 200));
    key(b, QEvent::KeyPress, k);
    // X11 delivers the held key as release/press pairs marked as auto-repeat.
    for (int i = 0; i < 29; ++i) {
      advance(100);
      key(b, QEvent::KeyRelease, k, true);
      key(b, QEvent::KeyPress, k, true);
    }
    // One real press and 29 steps of 100 ms. If a repeated release ended the hold or a repeated
    // press restarted it, progress would be far lower.
    EXPECT_NEAR(b->progress(), 2900.0 / 3000, 1e-9);
    EXPECT_EQ(completions, 0);
    advance(100);
    EXPECT_EQ(completions, 1);
    key(b, QEvent::KeyRelease, k);
    delete b;
  }
}

TEST_F(EscapeButtonTest, OtherKeysPassThroughAndHoldKeysAreTaken) {
  auto* b = make();
  showAt(QSize(400, 200));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(b, &esc);
  // Qt offers an unaccepted key event to the parent widgets, so a page can still react to Escape.
  EXPECT_FALSE(esc.isAccepted());
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(b, &space);
  EXPECT_TRUE(space.isAccepted());
}

TEST_F(EscapeButtonTest, LosingFocusDuringAKeyHoldRunsTheFillBack) {
  auto* b = make();
  auto* other = make("Other");
  showAt(QSize(400, 240));
  // Focus changes reach the widgets only in an active window.
  activate();
  b->setFocus(Qt::TabFocusReason);
  QTest::keyPress(b, Qt::Key_Space);
  advance(1200);
  EXPECT_GT(b->progress(), 0.3);
  // No key release is sent here, so losing focus alone has to end the hold.
  other->setFocus(Qt::TabFocusReason);
  advance(250);
  EXPECT_EQ(b->progress(), 0.0);
  advance(3000);
  EXPECT_EQ(completions, 0);
}

TEST_F(EscapeButtonTest, CompletesOnceWhateverMixArrives) {
  auto* b = make();
  showAt(QSize(400, 200));
  QTest::mousePress(b, Qt::LeftButton, {}, b->bodyRect().center().toPoint());
  advance(500);
  key(b, QEvent::KeyPress, Qt::Key_Space);  // both hold now
  // 3100 ms since the mouse press but only 2600 since the key press. Completion here shows that
  // the second input joined the running hold instead of restarting it.
  advance(2600);
  EXPECT_EQ(completions, 1);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
  // After completion, neither the accessibility action nor a fresh 4000 ms key hold may call back
  // again.
  a->actionInterface()->doAction(LongPressEscapeButton::kLongPressAction);
  key(b, QEvent::KeyRelease, Qt::Key_Space);
  key(b, QEvent::KeyPress, Qt::Key_Space);
  advance(4000);
  EXPECT_EQ(completions, 1);
}

TEST_F(EscapeButtonTest, ReducedMotionKeepsTheFullHold) {
  UiEnvironment::instance().setReducedMotion(true);
  auto* b = make();
  showAt(QSize(400, 200));
  key(b, QEvent::KeyPress, Qt::Key_Return);
  // Reduced motion must not shorten the hold, because the wait is the confirmation itself and not
  // decoration: 2990 of 3000 ms is still too little.
  advance(2990);
  EXPECT_EQ(completions, 0);
  EXPECT_GT(b->progress(), 0.99);
  advance(10);
  EXPECT_EQ(completions, 1);
}

TEST_F(EscapeButtonTest, AccessibilityIsOneButtonWhoseLongPressCompletesAtOnce) {
  auto* b = make();
  showAt(QSize(400, 200));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Button);
  // The spoken name adds the hold instruction to the visible label, since the fill means nothing
  // to a screen reader.
  EXPECT_EQ(a->text(QAccessible::Name), "I need to go. Press and hold for 3 seconds.");
  EXPECT_EQ(a->actionInterface()->actionNames(), QStringList{LongPressEscapeButton::kLongPressAction});
  a->actionInterface()->doAction(LongPressEscapeButton::kLongPressAction);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(b->progress(), 0.0);  // without running the fill
}

TEST_F(EscapeButtonTest, LabelReadsOnAccentOverTheFillAndInkElsewhere) {
  auto* b = make("Hold");
  showAt(QSize(400, 200));
  const PeluTokens& t = PeluTokens::light();
  // Sets progress directly, with no hold running, which puts the edge in the middle of the body.
  b->fill().setValue(0.5);
  QApplication::processEvents();
  const QImage img = shot();
  const QRectF body = b->bodyRect();
  const QPoint origin = b->mapTo(window, QPoint(0, 0));
  // Inside the outline: accent left of the edge, the page right of it.
  const int y = static_cast<int>(body.top() + 6);
  // The row 6 px below the top is inside the outline and near the upper edge, away from the text.
  // On a 160 px body the samples fall at 20 and 130, on either side of the edge at 80.
  EXPECT_EQ(img.pixelColor(origin + QPoint(static_cast<int>(body.left() + 20), y)), t.accent);
  EXPECT_EQ(img.pixelColor(origin + QPoint(static_cast<int>(body.right() - 30), y)), t.background);
  // The outline itself.
  EXPECT_EQ(img.pixelColor(origin + QPoint(static_cast<int>(body.center().x()), static_cast<int>(body.top() + 1))),
            t.outline);
}

}  // namespace

namespace {

TEST_F(EscapeButtonTest, FollowsTheTextScale) {
  auto* b = make("I need to go somewhere else now");
  showAt(QSize(600, 300));
  const QSize before = b->sizeHint();
  UiEnvironment::instance().setTextScale(1.5);
  // Lets the layout apply the new size hint before bodyRect is read.
  QApplication::processEvents();
  EXPECT_GT(b->sizeHint().width(), before.width());
  EXPECT_GT(b->bodyRect().width(), before.width());
  // The scale is global, so it goes back to 1.0 for the tests that measure text later.
  UiEnvironment::instance().setTextScale(1.0);
}

}  // namespace
