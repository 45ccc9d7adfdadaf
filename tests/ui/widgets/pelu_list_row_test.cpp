/*
 * Checks the settings-style list row: its heights and part positions, hover tint, disabled look,
 * long values, keyboard use and accessibility text. Rows go into the fixture's column, and the
 * parts rectangles are read once the window is shown. They are in row coordinates, so pixel checks
 * map them to the window first.
 */
#include "ui/widgets/pelu_list_row.h"

#include <QAccessible>

#include "ui/widgets/pelu_focus_ring.h"
#include "widget_fixture.h"

using namespace pelu;

namespace {

class ListRowTest : public pelu::testing::WidgetFixture {};

TEST_F(ListRowTest, FirstRowIsRoundedLaterRowsAreFlatBelowADivider) {
  int taps = 0;
  auto* first = new PeluListRow(
      "Stats", [&] { ++taps; }, PeluIcons::stats);
  auto* second = new PeluListRow(
      "Settings", [&] { ++taps; }, PeluIcons::settings, std::nullopt, true);
  auto* block = new PeluListRow(
      "Scene", [&] { ++taps; }, std::nullopt, std::nullopt, false, "Meadow", true);
  column->setSpacing(0);
  column->addWidget(first);
  column->addWidget(second);
  column->addWidget(block);
  // The stretch takes the spare height, so the rows keep their natural heights, which are compared
  // below.
  column->addStretch(1);
  showAt(QSize(400, 300));
  EXPECT_EQ(first->height(), 52);
  EXPECT_EQ(second->height(), 52);  // 50 + the 2 px divider
  EXPECT_EQ(block->height(), 56);   // 4 above, 2 divider, 50
  // The rounded first row insets its content by 6 px, the flat block row by 2.
  EXPECT_EQ(first->parts().icon.left(), 6);
  EXPECT_EQ(block->parts().title.left(), 2);
  EXPECT_EQ(first->parts().chevron.right(), first->width() - 6);
  EXPECT_EQ(first->focusRing().radii(), CornerRadii::all(14));
  EXPECT_EQ(second->focusRing().radii(), CornerRadii::all(0));
  // Hover tints an enabled row: rounded for the first (its corner stays clear), square later.
  hover(first, QPoint(200, 26));
  ASSERT_TRUE(first->isHovered());
  const PeluTokens& t = PeluTokens::light();
  // The hover colour is translucent. Blending the page towards its opaque version by its alpha
  // gives the expected result; the tolerance of 2 below allows for rounding in the painter.
  const QColor tint = lerpColor(t.background, QColor(t.hover.red(), t.hover.green(), t.hover.blue()), t.hover.alphaF());
  EXPECT_NEAR(pixelAt(first, QPointF(100, 40)).red(), tint.red(), 2);
  EXPECT_EQ(pixelAt(first, QPointF(0, 0)), t.background);
  QTest::mouseClick(block, Qt::LeftButton, {}, QPoint(150, 30));
  // One tap from the single click on the block row; hovering the first row added none.
  EXPECT_EQ(taps, 1);
}

TEST_F(ListRowTest, DisabledRowIsMutedInertAndReportedDisabled) {
  auto* row = new PeluListRow("Pick apps", {}, PeluIcons::apps);
  column->addWidget(row);
  column->addStretch(1);
  showAt(QSize(400, 200));
  // A row with an empty action leaves the tab order and keeps the plain arrow, so nothing suggests
  // it can be used.
  EXPECT_EQ(row->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(row->cursor().shape(), Qt::ArrowCursor);
  // There is no counter to compare: getting past a click on a row without an action is the check.
  QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(100, 26));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(row);
  EXPECT_EQ(a->role(), QAccessible::Button);
  EXPECT_TRUE(a->state().disabled);
  // The chevron is drawn in inkMuted.
  const QImage img = shot();
  const QRectF chev = row->parts().chevron;
  bool muted = false;
  // Antialiasing blends the edges of the thin stroke, so the scan looks for a single pixel of the
  // exact colour and stops at the first match.
  for (int x = static_cast<int>(chev.left()); x < chev.right() && !muted; ++x)
    for (int y = static_cast<int>(chev.top()); y < chev.bottom() && !muted; ++y)
      muted = img.pixelColor(row->mapTo(window, QPoint(x, y))) == PeluTokens::light().inkMuted;
  EXPECT_TRUE(muted);
}

TEST_F(ListRowTest, LongValueTakesAtMostHalfTheRowAndIsReadAsTheValue) {
  auto* row = new PeluListRow(
      "Scene", [] {}, std::nullopt, "A quiet place", false,
      "A very long value that would never fit in half of the row");
  column->addWidget(row);
  column->addStretch(1);
  showAt(QSize(400, 200));
  const auto parts = row->parts();
  // The 12 px are the 6 px insets on both sides, so the limit is half of the content width: a 360
  // px row allows 174.
  EXPECT_LE(parts.value.width(), (row->width() - 12) / 2.0);
  EXPECT_EQ(parts.value.right(), parts.chevron.left() - 14);
  // 21 px is the height a single line may have, so anything taller means that the text wrapped.
  EXPECT_GT(parts.value.height(), 21);  // it wraps, end-aligned
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(row);
  // Title and subtitle are joined by a line break to form the name. The value is reported apart,
  // in full length.
  EXPECT_EQ(a->text(QAccessible::Name), "Scene\nA quiet place");
  EXPECT_EQ(a->text(QAccessible::Value), "A very long value that would never fit in half of the row");
}

TEST_F(ListRowTest, EnterAndSpaceActivateTheFocusedRow) {
  int taps = 0;
  auto* row = new PeluListRow("About and disclaimer", [&] { ++taps; });
  column->addWidget(row);
  column->addStretch(1);
  showAt(QSize(400, 200));
  // The window has to be active first, or setFocus would not give the row real keyboard focus.
  activate();
  row->setFocus(Qt::TabFocusReason);
  QTest::keyClick(row, Qt::Key_Return);
  QTest::keyClick(row, Qt::Key_Space);
  // One tap for each key: a press and its release must not count twice.
  EXPECT_EQ(taps, 2);
  EXPECT_TRUE(row->focusRing().isShown());
}

}  // namespace
