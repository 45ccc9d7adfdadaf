/*
 * Checks two separate pieces: the tooltip bubble that opens inside the window of its control, and
 * the box that sinks its child while pressed. Both are tested on a shown window through the
 * geometry they produce.
 */
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ui/kernel/ui_environment.h"
#include "ui/theme/pelu_tooltip.h"
#include "ui/widgets/pelu_buttons.h"
#include "ui/widgets/sticker_press.h"

using namespace pelu;

namespace {

TEST(PeluTooltipHost, ShowsTooltipsInsideTheWindowBelowTheirControl) {
  PeluTooltipHost::install();
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* button = new PeluIconButton(PeluIcons::shuffle, "Shuffle scene", [] {});
  column->addWidget(button, 0, Qt::AlignTop | Qt::AlignHCenter);
  window.resize(300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const QPoint at = button->rect().center();
  // Sending the help event directly skips the hover delay. It needs the position both in button
  // and in screen coordinates.
  QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
  QApplication::sendEvent(button, &help);
  PeluTooltipBubble* bubble = PeluTooltipHost::currentBubble();
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->parentWidget(), &window);  // a child, not a top-level pop-up
  EXPECT_EQ(bubble->text(), "Shuffle scene");
  const QRect anchor(button->mapTo(&window, QPoint(0, 0)), button->size());
  // QRect::bottom() is the last row inside the rectangle, y + height - 1, so a bubble that touches
  // the button still passes.
  EXPECT_GE(bubble->y(), anchor.bottom());
  EXPECT_NEAR(bubble->geometry().center().x(), anchor.center().x(), 1);

  QTest::mousePress(button, Qt::LeftButton, {}, at);
  EXPECT_EQ(PeluTooltipHost::currentBubble(), nullptr);
  QTest::mouseRelease(button, Qt::LeftButton, {}, at);
}

TEST(StickerPressBox, MovesItsChildAndReservesShadowRoom) {
  UiEnvironment::instance().setReducedMotion(true);
  auto* body = new QWidget;
  body->setFixedHeight(60);
  // Resting shadow 4 px down, pressed shadow 1 px, sink 3 px. The resting offset is the room
  // reserved below the child, so a 64 px box leaves it 60.
  StickerPressBox box(body, StickerPressConfig{QPointF(0, 4), QPointF(0, 1), 3, CornerRadii::all(20), false});
  box.resize(200, 64);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  EXPECT_EQ(box.sizeHint().height(), body->sizeHint().height() + 4);
  EXPECT_EQ(body->geometry(), QRect(0, 0, 200, 60));
  box.press().setPressed(true);
  // Only the position changes. The child keeps its 60 px and moves into the reserved room.
  EXPECT_EQ(body->geometry(), QRect(0, 3, 200, 60));
  box.press().setPressed(false);
  EXPECT_EQ(body->y(), 0);
  UiEnvironment::instance().setReducedMotion(false);
}

}  // namespace
