/*
 * Checks the switch and the rows, blocks and headers built around it. A switch reports the
 * opposite of its value through its callback and waits for setValue, so repeated input without an
 * answer repeats the same report. Rows pass clicks on their text to that same callback and appear
 * to accessibility as one item. The remaining tests cover how a block disables its rows but not
 * its header, and the sizes of the parts.
 */
#include "ui/widgets/setting_rows.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

#include "ui/widgets/pelu_label.h"
#include "ui/widgets/pelu_switch.h"
#include "ui/kernel/cubic_easing.h"
#include "ui/theme/pelu_tokens.h"
#include "widget_fixture.h"

using namespace pelu;

namespace {

TEST(PeluSwitchPainter, KnobSits5Point5FromEitherEnd) {
  EXPECT_EQ(PeluSwitchPainter::knobRect(0), QRectF(5.5, 5.5, 21, 21));
  // At full travel the knob starts at 5.5 + 22 = 27.5 and ends at 48.5, the same 5.5 from the
  // right end of the 54 px track. QRectF::right() is left + width, without the -1 of QRect.
  EXPECT_EQ(PeluSwitchPainter::knobRect(22).right(), 54 - 5.5);
}

class SwitchTest : public pelu::testing::WidgetFixture {};

TEST_F(SwitchTest, KnobAndTrackFollowTheirCurvesOver200Ms) {
  auto* sw = new PeluSwitch(
      false, [](bool) {}, "Sound cues");
  column->addWidget(sw);
  showAt(QSize(200, 120));
  const PeluTokens& t = PeluTokens::light();
  // Pairs a time in milliseconds with its share of the 200 ms run, for example 50 / 200 = 0.25.
  struct Case {
    qint64 at;
    double t;
  };
  EXPECT_EQ(sw->painter().knobOffset, 0);
  EXPECT_EQ(sw->painter().track, t.track);
  sw->setValue(true);
  qint64 now = 0;
  for (const Case& c : {Case{50, 0.25}, Case{100, 0.5}, Case{150, 0.75}, Case{200, 1.0}}) {
    // advance takes a step, not a point in time, so the time already spent is subtracted.
    advance(c.at - now);
    now = c.at;
    SCOPED_TRACE(c.at);
    EXPECT_NEAR(sw->painter().knobOffset, 22 * CubicEasing::easeOutCubic()(c.t), 1e-6);
    // Knob and track share one clock but use different curves, so each is compared with its own.
    EXPECT_EQ(sw->painter().track, lerpColor(t.track, t.accent, CubicEasing::ease()(c.t)));
  }
  EXPECT_EQ(PeluSwitchPainter::knobRect(sw->painter().knobOffset).left(), 27.5);
  UiEnvironment::instance().setReducedMotion(true);
  sw->setValue(false);
  // No time is advanced: reduced motion puts the knob at its end directly.
  EXPECT_EQ(sw->painter().knobOffset, 0);
}

TEST_F(SwitchTest, SwitchNeverChangesItselfAndTogglesOncePerInput) {
  std::vector<bool> calls;
  auto* sw = new PeluSwitch(
      false, [&](bool v) { calls.push_back(v); }, "Sound cues");
  // Starts switched on, to show that the first display does not slide the knob over from the off
  // side.
  auto* fresh = new PeluSwitch(true, [](bool) {});
  column->addWidget(sw);
  column->addWidget(fresh);
  showAt(QSize(200, 160));
  EXPECT_EQ(fresh->position(), 1.0);  // first build: no animation
  activate();
  sw->setFocus(Qt::TabFocusReason);
  QTest::keyClick(sw, Qt::Key_Space);
  QTest::keyClick(sw, Qt::Key_Return);
  // (27, 16) is the middle of the 54 px wide switch.
  QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(27, 16));
  // Three times true, because the value stays false between inputs. A switch that changed itself
  // would report true, false, true.
  EXPECT_EQ(calls, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(sw->value());
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(sw);
  EXPECT_EQ(a->text(QAccessible::Name), "Sound cues");
  EXPECT_TRUE(a->state().checkable);
  EXPECT_FALSE(a->state().checked);
  a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(calls.size(), 4u);
  sw->setValue(true);
  // The checked state follows setValue, which is the owner's answer, and not the input before it.
  EXPECT_TRUE(a->state().checked);
}

TEST_F(SwitchTest, SwitchRowTogglesOnceFromTitleOrSwitch) {
  std::vector<bool> calls;
  auto* row = new PeluSwitchRow(
      "Sound cues", "A soft sound at each step", false, [&](bool v) { calls.push_back(v); }, true);
  column->addWidget(row);
  column->addStretch(1);
  showAt(QSize(400, 200));
  QWidget* title = row->titleLabel();
  QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
  // The title is part of the hit area, so clicking it counts as using the switch.
  EXPECT_EQ(calls.size(), 1u);
  PeluSwitch* sw = row->switchControl();
  QTest::mouseClick(sw, Qt::LeftButton, {}, sw->rect().center());
  // The switch lies inside a row that reacts to clicks as well; exactly one more report shows that
  // the click is not handled twice.
  EXPECT_EQ(calls, (std::vector<bool>{true, true}));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(row);
  // The row reads title and subtitle as one name, joined by a line break.
  EXPECT_EQ(a->text(QAccessible::Name), "Sound cues\nA soft sound at each step");
  EXPECT_TRUE(a->state().checkable);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(sw)->state().invisible);  // merged into the row
  // Layout: divider, then 8 px, the title; the switch 14 px after the texts.
  EXPECT_EQ(title->mapTo(row, QPoint(0, 0)).y(), 2 + 8);
  // The switch ends flush with the row's right edge.
  EXPECT_EQ(sw->x() + sw->width(), row->width());
}

TEST_F(SwitchTest, DisabledSubBlockKeepsItsHeaderLive) {
  bool on = false;
  int rowTaps = 0;
  auto* headerSwitch = new PeluSwitch(
      on, [&](bool v) { on = v; }, "Rest breaks");
  auto* header = new PeluSubHeader("Rest breaks", headerSwitch);
  auto* inner = new PeluSwitchRow("Night rest", std::nullopt, false, [&](bool) { ++rowTaps; });
  // The block starts out disabled. Its header holds the switch that would bring it back, so that
  // part must stay usable.
  auto* block = new PeluSubBlock(header, {inner}, true, true);
  column->addWidget(block);
  column->addStretch(1);
  showAt(QSize(400, 300));
  QTest::mouseClick(headerSwitch, Qt::LeftButton, {}, headerSwitch->rect().center());
  // The callback only sets the local variable. The block stays disabled until setDisabled(false)
  // below, which is why the click on the inner row still does nothing.
  EXPECT_TRUE(on);
  QTest::mouseClick(inner->titleLabel(), Qt::LeftButton, {}, inner->titleLabel()->rect().center());
  EXPECT_EQ(rowTaps, 0);
  EXPECT_EQ(inner->switchControl()->focusPolicy() == Qt::NoFocus || !inner->switchControl()->isEnabled(), true);
  EXPECT_FALSE(inner->switchControl()->isEnabled());
  QAccessibleInterface* ia = QAccessible::queryAccessibleInterface(inner);
  EXPECT_TRUE(ia->state().disabled) << ia->role() << " " << ia->text(QAccessible::Name).toStdString()
                                    << " en=" << inner->isEnabled();
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(headerSwitch)->state().disabled);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(header->titleLabel())->role(), QAccessible::Heading);
  EXPECT_GE(header->height(), 48);
  // The divider opens the block after its gap.
  EXPECT_EQ(header->y(), 8 + 2 + 4);
  block->setDisabled(false);
  QTest::mouseClick(inner->titleLabel(), Qt::LeftButton, {}, inner->titleLabel()->rect().center());
  // The same click now gets through, so the handler was kept while the row was disabled.
  EXPECT_EQ(rowTaps, 1);
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(inner)->state().disabled);
}

TEST_F(SwitchTest, SectionHeaderShowsUpperCaseAndReadsAsGiven) {
  auto* h = new SectionHeader("Rest scenes", QMargins(4, 22, 4, 0));
  auto* tag = new PeluTag("Coming soon");
  column->addWidget(h);
  column->addWidget(tag, 0, Qt::AlignLeft);
  column->addStretch(1);
  showAt(QSize(300, 200));
  // Only the drawn text is in capitals. The accessible name keeps the given spelling, as some
  // screen readers spell out words in capitals.
  EXPECT_EQ(h->label()->text(), "REST SCENES");
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(h);
  EXPECT_EQ(a->role(), QAccessible::Heading);
  EXPECT_EQ(a->text(QAccessible::Name), "Rest scenes");
  EXPECT_EQ(h->label()->y(), 22);
  // A 12 px text line with 4 px of padding and a 2 px border above and below: 24.
  EXPECT_EQ(tag->height(), 12 + 2 * (4 + 2));
}

}  // namespace
